#pragma once
// The engine's user interface: brings up the UI back-end on the primary window, hands the UI
// library its interfaces, registers the UI's Lua bindings into the script state, makes the one
// context "main", sizes, updates and draws it every frame, and feeds it the windows' input
// during the event pump. Documents and fonts are the scripts' to load.
#include <RmlUi/Core/Input.h>

#include "GuiHostLog.h"
#include "core/Singleton.h"

struct GLFWwindow;

namespace Rml {
class Context;
}

class GuiSystemMgr : public Singleton<GuiSystemMgr> {
public:
    bool init() override;
    void update(float dt) override;
    void render() override;
    void shutdown() override;

    // Frame the OS message pump: input reaches the context only in between.
    void beginProcessEvents();
    void endProcessEvents();

    // GLFW callbacks of any engine window; each is true when the event travels on.
    bool onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    bool onChar(GLFWwindow* window, unsigned codepoint);
    bool onCursorEnter(GLFWwindow* window, int entered);
    bool onCursorPos(GLFWwindow* window, double x, double y);
    bool onMouseButton(GLFWwindow* window, int button, int action, int mods);
    bool onScroll(GLFWwindow* window, double xOffset, double yOffset);
    bool onFramebufferSize(GLFWwindow* window, int width, int height);
    bool onContentScale(GLFWwindow* window, float xScale, float yScale);

    // F8 (the debugger), Ctrl+0/1/-/+ (the pixel ratio) before the context sees a key, and
    // Ctrl+R (style sheets reloaded) when it did not consume it; false stops the key.
    static bool processKeyDownShortcuts(Rml::Context* context, Rml::Input::KeyIdentifier key, int modifiers,
                                        float nativeRatio, bool priority);

    // Null until init succeeded.
    Rml::Context* getContext() const { return context; }

private:
    Rml::Context* context = nullptr;
    GuiHostLog hostLog;
};
