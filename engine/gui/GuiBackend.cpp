/*
 * Owns one record holding the UI library's three interfaces, the primary window and the state of
 * the current event pump; initialize makes it and shutdown frees it. Without a record, each call
 * does nothing or returns null, true or zero. Between beginProcessEvents and endProcessEvents the
 * record names the context and the key-down callback, so GLFW key callbacks arriving then reach
 * that context. The library's answer decides whether a key gets the callback's second pass. Keys
 * and modifier bits are translated from GLFW's numbering into the library's.
 */
#include "GuiBackend.h"

#include <memory>

#include <GLFW/glfw3.h>
#include <RmlUi/Core/Context.h>
#include <RmlUi/Core/Log.h>

#include "GuiBackendData.h"
#include "platform/OsMgr.h"
#include "platform/OsWindow.h"

namespace {

using namespace Rml::Input;

// Null before initialize and after shutdown; each static member checks it before use.
std::unique_ptr<GuiBackendData> data;

bool isIconified(GLFWwindow* window)
{
    const OsWindow* osWindow = OsMgr::instance()->findWindowByGlfw(window);
    // A window the OS manager does not know counts as not iconified.
    return osWindow != nullptr && osWindow->isIconified();
}

float contentScaleX(GLFWwindow* window)
{
    // Only the horizontal scale is read, and callers use it as the pixel ratio.
    float x = 1.0f;
    glfwGetWindowContentScale(window, &x, nullptr);
    return x;
}

// GLFW keys whose identifiers follow one another in both numberings.
struct KeyRun {
    int first;
    int last;
    KeyIdentifier identifier;
};

// Example: GLFW_KEY_C lies two after GLFW_KEY_A, so convertKey returns KI_A + 2, which is KI_C.
constexpr KeyRun keyRuns[] = {
    {GLFW_KEY_0, GLFW_KEY_9, KI_0},
    {GLFW_KEY_A, GLFW_KEY_Z, KI_A},
    {GLFW_KEY_F1, GLFW_KEY_F24, KI_F1},
    {GLFW_KEY_KP_0, GLFW_KEY_KP_9, KI_NUMPAD0},
};

} // namespace

bool GuiBackend::initialize(GLFWwindow* window)
{
    // The error callback is set first, so errors from the GLFW calls below reach the UI library's
    // log.
    glfwSetErrorCallback(&GuiBackend::logGlfwError);
    // The record is made even without a window, so shutdown and the getters still work; with a
    // null window the interfaces stay null.
    data = std::make_unique<GuiBackendData>();
    if (window == nullptr)
        return false;
    data->renderInterface = std::make_shared<RenderInterfaceSokol>();
    data->systemInterface = std::make_shared<SystemInterface_GLFW>();
    data->fileInterface = std::make_shared<FileInterface_Shell>("./");
    data->window = window;
    data->systemInterface->SetWindow(window);
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    // The viewport starts at the framebuffer size, and onFramebufferSize keeps it current after
    // that.
    data->renderInterface->SetViewport(width, height);
    // Key and button events then carry the Caps Lock and Num Lock bits.
    glfwSetInputMode(window, GLFW_LOCK_KEY_MODS, GLFW_TRUE);
    return true;
}

void GuiBackend::shutdown()
{
    data.reset();
}

void GuiBackend::beginFrame()
{
    if (data && data->renderInterface)
        data->renderInterface->BeginFrame();
}

bool GuiBackend::beginProcessEvents(GLFWwindow* window, Rml::Context* context, KeyDownCallback callback)
{
    if (!data)
        return true;
    // The size and pixel ratio are applied once a context is given and the window is not
    // iconified. Until then the flag stays set and the next pump tries again.
    if (context != nullptr && data->dimensionsDirty && data->window != nullptr && !isIconified(window)) {
        data->dimensionsDirty = false;
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(data->window, &width, &height);
        context->SetDimensions({width, height});
        context->SetDensityIndependentPixelRatio(contentScaleX(data->window));
    }
    // Both stay set until endProcessEvents, and key callbacks delivered in between use them.
    data->currentContext = context;
    data->keyDownCallback = callback;
    return true;
}

void GuiBackend::endProcessEvents()
{
    if (!data)
        return;
    data->currentContext = nullptr;
    data->keyDownCallback = nullptr;
}

void GuiBackend::onFramebufferSize(GLFWwindow* window, int width, int height)
{
    if (!data || !data->renderInterface)
        return;
    data->renderInterface->SetViewport(width, height);
    processFramebufferSize(window, data->currentContext, width, height);
}

void GuiBackend::onKey(GLFWwindow* /*window*/, int key, int /*scancode*/, int action, int mods)
{
    if (!data || data->currentContext == nullptr)
        return;
    Rml::Context* context = data->currentContext;
    // Saved before the action is checked, so releases also update the modifiers.
    data->activeModifiers = mods;
    // A release goes straight to the library; the callback sees only presses and repeats.
    if (action == GLFW_RELEASE) {
        processKey(context, key, action, mods);
        return;
    }
    if (action != GLFW_PRESS && action != GLFW_REPEAT)
        return;
    const KeyIdentifier identifier = convertKey(key);
    const int modifiers = convertKeyModifiers(mods);
    const float nativeRatio = contentScaleX(data->window);
    const KeyDownCallback callback = data->keyDownCallback;
    // Priority pass: the callback runs first with true, and a false result swallows the key before
    // the library sees it.
    if (callback != nullptr && !callback(context, identifier, modifiers, nativeRatio, true))
        return;
    // When the library consumes the key (returns false), the callback's second pass is skipped.
    if (!processKey(context, key, action, mods))
        return;
    // The second pass runs with false, after the library has let the key travel on.
    if (callback != nullptr)
        callback(context, identifier, modifiers, nativeRatio, false);
}

bool GuiBackend::processKey(Rml::Context* context, int key, int action, int mods)
{
    if (context == nullptr)
        return true;
    const KeyIdentifier identifier = convertKey(key);
    const int modifiers = convertKeyModifiers(mods);
    if (action == GLFW_RELEASE)
        return context->ProcessKeyUp(identifier, modifiers);
    if (action != GLFW_PRESS && action != GLFW_REPEAT)
        return true;
    bool travelsOn = context->ProcessKeyDown(identifier, modifiers);
    // Enter also sends a newline as text input, even when key-down consumed it. The key travels on
    // only if both calls allow it.
    if (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER)
        travelsOn = context->ProcessTextInput('\n') && travelsOn;
    return travelsOn;
}

bool GuiBackend::processMouseButton(Rml::Context* context, int button, int action, int mods)
{
    if (context == nullptr)
        return true;
    // The GLFW button number is passed unchanged as the library's button index. Any action other
    // than press or release returns true.
    if (action == GLFW_PRESS)
        return context->ProcessMouseButtonDown(button, convertKeyModifiers(mods));
    if (action == GLFW_RELEASE)
        return context->ProcessMouseButtonUp(button, convertKeyModifiers(mods));
    return true;
}

void GuiBackend::processFramebufferSize(GLFWwindow* window, Rml::Context* context, int width, int height)
{
    // While the window is iconified, the size GLFW reports is not applied, and the context keeps
    // its last dimensions.
    if (context != nullptr && !isIconified(window))
        context->SetDimensions({width, height});
}

void GuiBackend::logGlfwError(int code, const char* description)
{
    Rml::Log::Message(Rml::Log::LT_ERROR, "GLFW error (0x%x): %s", code, description);
}

KeyIdentifier GuiBackend::convertKey(int glfwKey)
{
    // The contiguous runs are checked first and the switch after them; any key matched by neither
    // gives KI_UNKNOWN.
    for (const KeyRun& run : keyRuns)
        if (glfwKey >= run.first && glfwKey <= run.last)
            return KeyIdentifier(run.identifier + (glfwKey - run.first));
    switch (glfwKey) {
    case GLFW_KEY_SPACE: return KI_SPACE;
    case GLFW_KEY_ESCAPE: return KI_ESCAPE;
    case GLFW_KEY_ENTER: return KI_RETURN;
    case GLFW_KEY_TAB: return KI_TAB;
    case GLFW_KEY_BACKSPACE: return KI_BACK;
    case GLFW_KEY_INSERT: return KI_INSERT;
    case GLFW_KEY_DELETE: return KI_DELETE;
    case GLFW_KEY_RIGHT: return KI_RIGHT;
    case GLFW_KEY_LEFT: return KI_LEFT;
    case GLFW_KEY_DOWN: return KI_DOWN;
    case GLFW_KEY_UP: return KI_UP;
    case GLFW_KEY_PAGE_UP: return KI_PRIOR;
    case GLFW_KEY_PAGE_DOWN: return KI_NEXT;
    case GLFW_KEY_HOME: return KI_HOME;
    case GLFW_KEY_END: return KI_END;
    case GLFW_KEY_CAPS_LOCK: return KI_CAPITAL;
    case GLFW_KEY_SCROLL_LOCK: return KI_SCROLL;
    case GLFW_KEY_NUM_LOCK: return KI_NUMLOCK;
    case GLFW_KEY_PRINT_SCREEN: return KI_SNAPSHOT;
    case GLFW_KEY_PAUSE: return KI_PAUSE;
    case GLFW_KEY_KP_DECIMAL: return KI_DECIMAL;
    case GLFW_KEY_KP_DIVIDE: return KI_DIVIDE;
    case GLFW_KEY_KP_MULTIPLY: return KI_MULTIPLY;
    case GLFW_KEY_KP_SUBTRACT: return KI_SUBTRACT;
    case GLFW_KEY_KP_ADD: return KI_ADD;
    case GLFW_KEY_KP_ENTER: return KI_NUMPADENTER;
    case GLFW_KEY_KP_EQUAL: return KI_OEM_NEC_EQUAL;
    case GLFW_KEY_LEFT_SHIFT: return KI_LSHIFT;
    case GLFW_KEY_LEFT_CONTROL: return KI_LCONTROL;
    case GLFW_KEY_LEFT_SUPER: return KI_LWIN;
    case GLFW_KEY_RIGHT_SHIFT: return KI_RSHIFT;
    case GLFW_KEY_RIGHT_CONTROL: return KI_RCONTROL;
    case GLFW_KEY_RIGHT_SUPER: return KI_RWIN;
    case GLFW_KEY_MENU: return KI_LMENU;
    default: return KI_UNKNOWN;
    }
}

int GuiBackend::convertKeyModifiers(int glfwMods)
{
    // GLFW's Super bit has no case here and is dropped. The Caps Lock and Num Lock bits arrive
    // only because initialize turns on lock-key modifiers.
    int modifiers = 0;
    if (glfwMods & GLFW_MOD_SHIFT)
        modifiers |= KM_SHIFT;
    if (glfwMods & GLFW_MOD_CONTROL)
        modifiers |= KM_CTRL;
    if (glfwMods & GLFW_MOD_ALT)
        modifiers |= KM_ALT;
    if (glfwMods & GLFW_MOD_CAPS_LOCK)
        modifiers |= KM_CAPSLOCK;
    if (glfwMods & GLFW_MOD_NUM_LOCK)
        modifiers |= KM_NUMLOCK;
    return modifiers;
}

Rml::SystemInterface* GuiBackend::getSystemInterface()
{
    return data ? data->systemInterface.get() : nullptr;
}

Rml::RenderInterface* GuiBackend::getRenderInterface()
{
    return data ? data->renderInterface.get() : nullptr;
}

Rml::FileInterface* GuiBackend::getFileInterface()
{
    return data ? data->fileInterface.get() : nullptr;
}

Rml::Context* GuiBackend::getCurrentContext()
{
    return data ? data->currentContext : nullptr;
}

std::int32_t GuiBackend::getActiveModifiers()
{
    return data ? data->activeModifiers : 0;
}

void GuiBackend::setActiveModifiers(std::int32_t mods)
{
    if (data)
        data->activeModifiers = mods;
}
