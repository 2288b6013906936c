#include "xinput_raw.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "x11_connection.h"

namespace win32::xinput {

namespace {

struct Subscription {
    int id;
    int type;
    RawHandler handler;
};

std::mutex g_mutex;
std::vector<Subscription> g_subscriptions;
int g_nextId = 1;
int g_opcode = -1; // -1: not asked yet; 0: no XInput 2.2

int opcode(Display* display)
{
    if (g_opcode >= 0)
        return g_opcode;
    int event = 0, error = 0, major = 2, minor = 2;
    g_opcode = 0;
    int extension = 0;
    if (XQueryExtension(display, "XInputExtension", &extension, &event, &error)
        && XIQueryVersion(display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2))) {
        g_opcode = extension;
        x11::addEventHandler(GenericEvent, [](XEvent& xevent) {
            if (xevent.xcookie.extension != g_opcode || !xevent.xcookie.data)
                return;
            const auto& raw = *static_cast<const XIRawEvent*>(xevent.xcookie.data);
            std::vector<RawHandler> handlers;
            {
                std::lock_guard lock(g_mutex);
                for (const auto& subscription : g_subscriptions)
                    if (subscription.type == xevent.xcookie.evtype)
                        handlers.push_back(subscription.handler);
            }
            for (const auto& handler : handlers)
                handler(raw);
        });
    }
    return g_opcode;
}

// One selection per client and window: it always carries every type someone wants.
void updateSelection(Display* display)
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (const auto& subscription : g_subscriptions)
        XISetMask(bits, subscription.type);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, x11::rootWindow(), &mask, 1);
    XFlush(display);
}

} // namespace

int subscribe(int rawEventType, RawHandler handler)
{
    Display* display = x11::display();
    if (!display)
        return 0;
    std::lock_guard lock(g_mutex);
    if (opcode(display) == 0)
        return 0;
    const int id = g_nextId++;
    g_subscriptions.push_back({id, rawEventType, std::move(handler)});
    updateSelection(display);
    return id;
}

void unsubscribe(int id)
{
    Display* display = x11::display();
    std::lock_guard lock(g_mutex);
    std::erase_if(g_subscriptions, [id](const Subscription& subscription) { return subscription.id == id; });
    if (display && g_opcode > 0)
        updateSelection(display);
}

} // namespace win32::xinput
