#pragma once
// Library start and stop, the three host interfaces, the registry of contexts and the
// registration of event types.
#include "Event.h"
#include "Types.h"

namespace Rml {

class Context;
class FileInterface;
class Plugin;
class RenderInterface;
class SystemInterface;

// Interfaces are kept, not owned, until Shutdown. Set them before Initialise.
void SetSystemInterface(SystemInterface* system_interface);
SystemInterface* GetSystemInterface();
void SetRenderInterface(RenderInterface* render_interface);
RenderInterface* GetRenderInterface();
void SetFileInterface(FileInterface* file_interface);
FileInterface* GetFileInterface();

// Without a system or file interface the library uses its own (steady clock, stderr, stdio).
bool Initialise();
// Destroys every context, releases every texture and compiled geometry and forgets the
// interfaces. Elements still held by the host stay valid but detached. Safe to call twice.
void Shutdown();

String GetVersion();

// Adds a type, or changes the flags of an existing one (its id stays). Types that are only
// ever dispatched by name are added on first use as interruptible, bubbling, with no default
// action.
EventId RegisterEventType(const String& type, bool interruptible, bool bubbles,
                          DefaultActionPhase default_action_phase = DefaultActionPhase::None);

// Kept, not owned; registered plugins are told of Shutdown in registration order.
void RegisterPlugin(Plugin* plugin);

// Null when the library is not initialised, there is no render interface, or the name is taken.
Context* CreateContext(const String& name, const Vector2i& dimensions, RenderInterface* render_interface = nullptr);
Context* GetContext(const String& name);
Context* GetContext(int index);
int GetNumContexts();

} // namespace Rml
