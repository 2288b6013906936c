/*
 * Keeps the library's global state in one function-local static that every function here reaches
 * through State(). The setters only store the host's interface pointers; the library does not own
 * them. Initialise only sets a flag, and CreateContext refuses to run until it is set. Shutdown
 * destroys the contexts and the shared resources, then notifies each registered plugin and clears
 * the interfaces.
 */
#include "RmlUi/Core/Core.h"

#include <memory>
#include <utility>
#include <vector>

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/FontEngine.h"
#include "RmlUi/Core/Log.h"
#include "RmlUi/Core/Plugin.h"
#include "RmlUi/Debugger.h"
#include "core/CoreState.h"
#include "core/FileInterfaceDefault.h"
#include "input/EventTypes.h"
#include "render/ContentGeometry.h"
#include "render/RenderResources.h"

namespace Rml {

namespace {

// Contexts are owned through unique_ptr; plugins are only pointed to and are never deleted here.
struct CoreState {
    SystemInterface* system_interface = nullptr;
    RenderInterface* render_interface = nullptr;
    FileInterface* file_interface = nullptr;
    bool initialised = false;
    std::vector<std::unique_ptr<Context>> contexts;
    std::vector<Plugin*> plugins;
};

// A function-local static is built on first use, so it is ready even when another file's static
// initialiser calls in here first.
CoreState& State()
{
    static CoreState state;
    return state;
}

} // namespace

SystemInterface& ActiveSystemInterface()
{
    // Used while the host has set no interface, so logging and the other defaults still work
    // before Initialise and after Shutdown.
    static SystemInterface fallback;
    return State().system_interface ? *State().system_interface : fallback;
}

FileInterface& ActiveFileInterface()
{
    static FileInterfaceDefault fallback;
    return State().file_interface ? *State().file_interface : fallback;
}

bool LoadFileLogged(const String& path, String& out_data)
{
    if (ActiveFileInterface().LoadFile(path, out_data))
        return true;
    // FileInterface::LoadFile logs only a short read, so this adds the warning for a file that
    // could not be opened.
    Log::Message(Log::LT_WARNING, "Unable to open file %s.", path.c_str());
    return false;
}

void SetSystemInterface(SystemInterface* system_interface)
{
    State().system_interface = system_interface;
}

SystemInterface* GetSystemInterface()
{
    return State().system_interface;
}

void SetRenderInterface(RenderInterface* render_interface)
{
    State().render_interface = render_interface;
}

RenderInterface* GetRenderInterface()
{
    return State().render_interface;
}

void SetFileInterface(FileInterface* file_interface)
{
    State().file_interface = file_interface;
}

FileInterface* GetFileInterface()
{
    return State().file_interface;
}

bool Initialise()
{
    State().initialised = true;
    return true;
}

void Shutdown()
{
    CoreState& state = State();
    // Without a prior Initialise, only the plugins and interfaces below are handled.
    if (state.initialised) {
        // The debugger is reset before the contexts are destroyed, so it never keeps a pointer to
        // a destroyed context.
        Debugger::Shutdown();
        state.contexts.clear();
        ResetEventTypes();
        ForgetFontPageTextures();
        ReleaseAllRenderResources();
        ReleaseFontResources();
        state.initialised = false;
    }
    // std::exchange empties the list before any callback runs, so a plugin that registers during
    // OnShutdown does not change the loop. Each plugin is notified once per Shutdown and must
    // register again afterwards.
    for (Plugin* plugin : std::exchange(state.plugins, {}))
        plugin->OnShutdown();
    // The interfaces are cleared only after the plugins, so log messages from OnShutdown still
    // reach the host's system interface.
    state.system_interface = nullptr;
    state.render_interface = nullptr;
    state.file_interface = nullptr;
}

String GetVersion()
{
    return "5.1";
}

void RegisterPlugin(Plugin* plugin)
{
    State().plugins.push_back(plugin);
}

Context* CreateContext(const String& name, const Vector2i& dimensions, RenderInterface* render_interface)
{
    CoreState& state = State();
    // Before Initialise this returns null without logging.
    if (!state.initialised)
        return nullptr;
    if (!render_interface)
        render_interface = state.render_interface;
    if (!render_interface) {
        Log::Message(Log::LT_WARNING, "Failed to create context '%s', no render interface specified and no default render interface exists.", name.c_str());
        return nullptr;
    }
    // Names are unique; GetContext finds them by a linear search.
    if (GetContext(name)) {
        Log::Message(Log::LT_WARNING, "Failed to create context '%s', context already exists.", name.c_str());
        return nullptr;
    }
    auto context = std::make_unique<Context>(name, render_interface);
    context->SetDimensions(dimensions);
    state.contexts.push_back(std::move(context));
    // The vector holds unique_ptrs, so growing it never moves a Context and the returned pointer
    // stays valid.
    return state.contexts.back().get();
}

Context* GetContext(const String& name)
{
    for (const auto& context : State().contexts)
        if (context->GetName() == name)
            return context.get();
    return nullptr;
}

Context* GetContext(int index)
{
    const auto& contexts = State().contexts;
    // A negative or too-large index gives null instead of indexing out of range.
    return index >= 0 && index < int(contexts.size()) ? contexts[size_t(index)].get() : nullptr;
}

int GetNumContexts()
{
    return int(State().contexts.size());
}

} // namespace Rml
