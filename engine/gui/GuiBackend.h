#pragma once
// Connects the UI library to GLFW and the engine: makes the three interfaces the library is
// given, translates GLFW keys, modifier bits and mouse buttons into the library's input, and
// frames each event pump with the context input goes to and the key-down callback. Outside a
// pump there is no current context, so input that GLFW delivers then is dropped.
#include <cstdint>

#include <RmlUi/Core/Input.h>

struct GLFWwindow;

namespace Rml {
class Context;
class FileInterface;
class RenderInterface;
class SystemInterface;
} // namespace Rml

class GuiBackend {
public:
    // (context, key identifier, modifier flags, native pixel ratio, priority pass): true when
    // the key is to travel on.
    using KeyDownCallback = bool (*)(Rml::Context*, Rml::Input::KeyIdentifier, int, float, bool);

    // False when there is no window to draw into.
    static bool initialize(GLFWwindow* window);
    static void shutdown();
    static void beginFrame();
    static bool beginProcessEvents(GLFWwindow* window, Rml::Context* context, KeyDownCallback callback);
    static void endProcessEvents();

    static void onFramebufferSize(GLFWwindow* window, int width, int height);
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);

    // Each is true when the event is to travel on, and true without effect for a null context.
    static bool processKey(Rml::Context* context, int key, int action, int mods);
    static bool processMouseButton(Rml::Context* context, int button, int action, int mods);
    static void processFramebufferSize(GLFWwindow* window, Rml::Context* context, int width, int height);

    static void logGlfwError(int code, const char* description);

    static Rml::Input::KeyIdentifier convertKey(int glfwKey);
    static int convertKeyModifiers(int glfwMods);

    // Null without a record.
    static Rml::SystemInterface* getSystemInterface();
    static Rml::RenderInterface* getRenderInterface();
    static Rml::FileInterface* getFileInterface();
    // Null outside an event pump.
    static Rml::Context* getCurrentContext();
    // GLFW modifier bits of the latest key or mouse-button event.
    static std::int32_t getActiveModifiers();
    static void setActiveModifiers(std::int32_t mods);
};
