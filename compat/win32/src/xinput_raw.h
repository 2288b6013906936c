#pragma once
// XInput2 raw events on the root window of our connection, shared by the topics that watch the
// whole desktop (raw input, the mouse hook, key releases for the keyboard hook). Raw events are
// never taken from anyone and arrive even while another client grabs the device.
#include <functional>

#include <X11/extensions/XInput2.h>

namespace win32::xinput {

using RawHandler = std::function<void(const XIRawEvent&)>;

// Starts delivering raw events of the type (XI_RawButtonPress ...) to the handler; returns an id
// for unsubscribe, or 0 when the server has no XInput 2.2.
int subscribe(int rawEventType, RawHandler handler);
void unsubscribe(int id);

} // namespace win32::xinput
