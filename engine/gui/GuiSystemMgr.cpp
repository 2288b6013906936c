/*
 * Runs the UI library for the engine. init brings up the back-end on the primary GLFW window,
 * installs its system, render and file interfaces, starts the library and then its Lua bindings,
 * and makes the single context at the framebuffer size. Each frame, update resizes the context to
 * the window and render draws it once the back-end's frame has begun. During each event pump, the
 * input callbacks forward GLFW events to whichever context the back-end reports as current, and
 * the back-end is given processKeyDownShortcuts for key-downs. shutdown collects Lua garbage
 * before tearing down the library and the back-end.
 */
#include "GuiSystemMgr.h"

#include <algorithm>

#include <GLFW/glfw3.h>
#include <RmlSolLua/RmlSolLua.h>
#include <RmlUi/Core.h>
#include <RmlUi/Debugger.h>

#include "GuiBackend.h"
#include "core/ConfigMgr.h"
#include "core/EngineLogger.h"
#include "platform/OsMgr.h"
#include "platform/OsWindow.h"
#include "scripting/LuaScriptMgr.h"

namespace {

// Zoom bounds and step for Ctrl+minus/plus. Each press divides or multiplies the ratio by 1.2 and
// then clamps it. Going down from 1.0 gives 0.833, 0.694 and 0.579, and a fourth press gives
// 0.482, which is clamped to 0.5. Going up gives 1.2, 1.44, 1.728, 2.074 and 2.488, and the next
// press gives 2.986, which is clamped to 2.5.
constexpr float minimumPixelRatio = 0.5f;
constexpr float maximumPixelRatio = 2.5f;
constexpr float pixelRatioStep = 1.2f;

// Null when there is no primary window; init then passes null on to the back-end.
GLFWwindow* primaryGlfwWindow()
{
    OsWindow* window = OsMgr::instance()->getPrimaryWindow();
    return window != nullptr ? window->getGlfwWindow() : nullptr;
}

// Null when the script manager has no state. In that case init hands null to the bindings and
// shutdown skips its collection.
lua_State* scriptState()
{
    sol::state* state = LuaScriptMgr::instance()->get_lua_state();
    return state != nullptr ? state->lua_state() : nullptr;
}

bool endsWithRml(const Rml::String& url)
{
    // At least one character must come before the suffix, so a URL of exactly ".rml" does not
    // match; the comparison is case-sensitive.
    return url.size() > 4 && url.compare(url.size() - 4, 4, ".rml") == 0;
}

void reloadStyleSheets(Rml::Context* context)
{
    // Only documents whose source URL ends in .rml get their style sheets reloaded and logged.
    for (int i = 0; i < context->GetNumDocuments(); ++i) {
        Rml::ElementDocument* document = context->GetDocument(i);
        if (!endsWithRml(document->GetSourceURL()))
            continue;
        document->ReloadStyleSheet();
        EngineLogger::instance()->debug("[GUI] Reload StyleSheet: {}", document->GetSourceURL());
    }
}

// True when the key is not a shortcut of the pass and travels on.
bool priorityShortcut(Rml::Context* context, Rml::Input::KeyIdentifier key, bool ctrl, float nativeRatio)
{
    using namespace Rml::Input;
    // F8 is swallowed in every case, even when the config switch is off and no debugger was
    // initialised, so it never reaches the context.
    if (key == KI_F8) {
        if (ConfigMgr::instance()->get_debug_ui_debug())
            Rml::Debugger::SetVisible(!Rml::Debugger::IsVisible());
        return false;
    }
    // Without Ctrl, every key other than F8 passes on.
    if (!ctrl)
        return true;
    const float ratio = context->GetDensityIndependentPixelRatio();
    switch (key) {
    // Ctrl+0 restores the ratio that the caller reports as native, while Ctrl+1 forces 1.0
    // whatever the native ratio is.
    case KI_0: context->SetDensityIndependentPixelRatio(nativeRatio); return false;
    case KI_1: context->SetDensityIndependentPixelRatio(1.0f); return false;
    case KI_OEM_MINUS:
    // Both the main-row keys and the keypad keys zoom; the clamp holds repeated presses at the
    // bound.
    case KI_SUBTRACT: context->SetDensityIndependentPixelRatio(std::max(ratio / pixelRatioStep, minimumPixelRatio)); return false;
    case KI_OEM_PLUS:
    case KI_ADD: context->SetDensityIndependentPixelRatio(std::min(ratio * pixelRatioStep, maximumPixelRatio)); return false;
    // Any other Ctrl combination goes on to the context.
    default: return true;
    }
}

} // namespace

// The three interfaces are set before Rml::Initialise, and the host log is set before the bindings
// are initialised.
bool GuiSystemMgr::init()
{
    GLFWwindow* window = primaryGlfwWindow();
    if (!GuiBackend::initialize(window)) {
        EngineLogger::instance()->error("[GuiSystemMgr] [init] GUI backend init failed!");
        return false;
    }
    Rml::SetSystemInterface(GuiBackend::getSystemInterface());
    Rml::SetRenderInterface(GuiBackend::getRenderInterface());
    Rml::SetFileInterface(GuiBackend::getFileInterface());
    Rml::Initialise();
    Rml::SolLua::SetHostLog(&hostLog);
    Rml::SolLua::Initialise(scriptState());

    int width = 0;
    int height = 0;
    // The context starts at the framebuffer size; from then on, update sets it to the window size.
    glfwGetFramebufferSize(window, &width, &height);
    context = Rml::CreateContext("main", {width, height});
    // If context creation fails, the library is shut down again and the context stays null, so
    // update and render do nothing.
    if (context == nullptr) {
        Rml::Shutdown();
        EngineLogger::instance()->error("[GuiSystemMgr] [init] Create GUI context failed!");
        return false;
    }
    // The debugger exists only when the config switch is on, and it starts hidden until F8 is
    // pressed.
    if (ConfigMgr::instance()->get_debug_ui_debug()) {
        Rml::Debugger::Initialise(context);
        Rml::Debugger::SetVisible(false);
    }
    EngineLogger::instance()->info("[GuiSystemMgr] [init] successfully!");
    return true;
}

void GuiSystemMgr::update(float /*dt*/)
{
    OsWindow* window = OsMgr::instance()->getPrimaryWindow();
    // Nothing is updated before init, after shutdown, without a primary window, or while the
    // window is minimised.
    if (context == nullptr || window == nullptr || window->isIconified())
        return;
    int width = 0;
    int height = 0;
    glfwGetWindowSize(window->getGlfwWindow(), &width, &height);
    context->SetDimensions({width, height});
    context->Update();
}

void GuiSystemMgr::render()
{
    if (context == nullptr)
        return;
    // The back-end's frame setup must come before the context draws.
    GuiBackend::beginFrame();
    context->Render();
}

void GuiSystemMgr::shutdown()
{
    // Lua objects that hold UI references go first.
    if (lua_State* L = scriptState())
        lua_gc(L, LUA_GCCOLLECT, 0);
    // The library goes down before the back-end that supplied its interfaces. The context pointer
    // is cleared afterwards, which turns update and render into no-ops.
    Rml::Shutdown();
    GuiBackend::shutdown();
    context = nullptr;
}

void GuiSystemMgr::beginProcessEvents()
{
    // The context may still be null here; the back-end receives it together with the shortcut
    // handler for this pump.
    GuiBackend::beginProcessEvents(primaryGlfwWindow(), context, &GuiSystemMgr::processKeyDownShortcuts);
}

void GuiSystemMgr::endProcessEvents()
{
    GuiBackend::endProcessEvents();
}

bool GuiSystemMgr::onKey(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    // The back-end handles keys, and every key is reported as travelling on.
    GuiBackend::onKey(window, key, scancode, action, mods);
    return true;
}

bool GuiSystemMgr::onChar(GLFWwindow* /*window*/, unsigned codepoint)
{
    Rml::Context* current = GuiBackend::getCurrentContext();
    // With no current context the event travels on; otherwise the context's own return value
    // decides.
    return current == nullptr || current->ProcessTextInput(static_cast<Rml::Character>(codepoint));
}

bool GuiSystemMgr::onCursorEnter(GLFWwindow* /*window*/, int entered)
{
    Rml::Context* current = GuiBackend::getCurrentContext();
    // Only leaving (entered == 0) is passed to the context; entering always travels on.
    return current == nullptr || entered != 0 || current->ProcessMouseLeave();
}

bool GuiSystemMgr::onCursorPos(GLFWwindow* /*window*/, double x, double y)
{
    Rml::Context* current = GuiBackend::getCurrentContext();
    // GLFW's cursor callback carries no modifiers, so the ones last stored with the back-end are
    // used (onMouseButton stores them). The coordinates are truncated to whole pixels.
    const int modifiers = GuiBackend::convertKeyModifiers(GuiBackend::getActiveModifiers());
    return current == nullptr || current->ProcessMouseMove(static_cast<int>(x), static_cast<int>(y), modifiers);
}

bool GuiSystemMgr::onMouseButton(GLFWwindow* /*window*/, int button, int action, int mods)
{
    // The modifiers are stored first so that later moves and scrolls see them.
    GuiBackend::setActiveModifiers(mods);
    return GuiBackend::processMouseButton(GuiBackend::getCurrentContext(), button, action, mods);
}

bool GuiSystemMgr::onScroll(GLFWwindow* /*window*/, double /*xOffset*/, double yOffset)
{
    Rml::Context* current = GuiBackend::getCurrentContext();
    const int modifiers = GuiBackend::convertKeyModifiers(GuiBackend::getActiveModifiers());
    // Only the vertical offset is used, with its sign flipped before it goes to the context; the
    // horizontal offset is ignored.
    return current == nullptr || current->ProcessMouseWheel(-static_cast<float>(yOffset), modifiers);
}

bool GuiSystemMgr::onFramebufferSize(GLFWwindow* window, int width, int height)
{
    GuiBackend::onFramebufferSize(window, width, height);
    return true;
}

bool GuiSystemMgr::onContentScale(GLFWwindow* /*window*/, float xScale, float /*yScale*/)
{
    // The horizontal scale alone sets the ratio, and only when a context is current.
    if (Rml::Context* current = GuiBackend::getCurrentContext())
        current->SetDensityIndependentPixelRatio(xScale);
    return true;
}

bool GuiSystemMgr::processKeyDownShortcuts(Rml::Context* context, Rml::Input::KeyIdentifier key, int modifiers,
                                           float nativeRatio, bool priority)
{
    // Without a context, the key travels on untouched.
    if (context == nullptr)
        return true;
    const bool ctrl = (modifiers & Rml::Input::KM_CTRL) != 0;
    // The priority pass handles F8 and zoom; the other pass handles Ctrl+R only.
    if (priority)
        return priorityShortcut(context, key, ctrl, nativeRatio);
    if (ctrl && key == Rml::Input::KI_R) {
        reloadStyleSheets(context);
        return false;
    }
    return true;
}
