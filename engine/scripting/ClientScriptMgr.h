#pragma once
// Window and key events of engine windows, and hotkeys lost, to the optional functions of the
// script's entry module, looked up anew at every event. Failures of the script functions are
// dropped.
#include <cstdint>

#include "core/Singleton.h"

class OsWindow;

class ClientScriptMgr : public Singleton<ClientScriptMgr> {
public:
    // The window is not passed on to the script.
    bool on_key_event(OsWindow* window, int key, int scancode, int action, int mods);
    bool on_char_event(OsWindow* window, unsigned codepoint);
    bool on_window_size_event(OsWindow* window, int width, int height);
    bool on_window_close_event(OsWindow* window);
    // True when the script handled the focus change itself.
    bool on_window_focus_event(OsWindow* window, bool focused);
    // A hotkey registered earlier (its id) was lost to another program.
    void on_hotkey_refused(std::uint32_t id);
    // The script has no functions for these: they do nothing and return false.
    bool on_cursor_enter_event(OsWindow* window, bool entered);
    bool on_cursor_pos_event(OsWindow* window, double x, double y);
    bool on_mouse_button_event(OsWindow* window, int button, int action, int mods);
    bool on_scroll_event(OsWindow* window, double xOffset, double yOffset);
    bool on_content_scale_event(OsWindow* window, float xScale, float yScale);
};
