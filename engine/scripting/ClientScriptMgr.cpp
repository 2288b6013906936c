/*
 * Forwards engine window and key events to Lua functions of the same name through one helper that
 * looks the function up on every call. Most handlers ignore the script's answer and return false,
 * so those events are never reported as handled here. Only the focus handler passes the script's
 * answer back. The cursor, mouse, scroll and content-scale handlers call nothing.
 */
#include "ClientScriptMgr.h"

#include <utility>

#include "LuaScriptMgr.h"
#include "platform/OsWindow.h"

namespace {

// Calls the entry module's function name when it has one; true only when it ran and returned
// the boolean true.
template <typename... Args>
bool callScript(const char* name, Args&&... args)
{
    // A function the entry module lacks gives an invalid handle, and the call is skipped with
    // false.
    sol::protected_function fn = LuaScriptMgr::instance()->get_lua_func(name);
    if (!fn.valid())
        return false;
    try {
        auto result = fn(std::forward<Args>(args)...);
        // A script error gives an invalid result, and any return other than the boolean true (nil,
        // a number, a string) counts as false.
        return result.valid() && result.get_type() == sol::type::boolean && result.template get<bool>();
    } catch (const sol::error&) {
        // An argument that cannot reach Lua (the window type not bound) drops the event too.
        return false;
    }
}

} // namespace

bool ClientScriptMgr::on_key_event(OsWindow*, int key, int scancode, int action, int mods)
{
    callScript("on_key_event", key, scancode, action, mods);
    // The script's answer is dropped, so a key event is never reported as handled.
    return false;
}

bool ClientScriptMgr::on_char_event(OsWindow*, unsigned codepoint)
{
    callScript("on_char_event", codepoint);
    return false;
}

bool ClientScriptMgr::on_window_size_event(OsWindow* window, int width, int height)
{
    callScript("on_window_size_event", window, width, height);
    return false;
}

bool ClientScriptMgr::on_window_close_event(OsWindow* window)
{
    callScript("on_window_close_event", window);
    return false;
}

bool ClientScriptMgr::on_window_focus_event(OsWindow* window, bool focused)
{
    // The focus handler is the only one whose script answer reaches the caller.
    return callScript("on_window_focus_event", window, focused);
}

void ClientScriptMgr::on_hotkey_refused(std::uint32_t id)
{
    callScript("on_hotkey_refused", id);
}

bool ClientScriptMgr::on_cursor_enter_event(OsWindow*, bool)
{
    return false;
}

bool ClientScriptMgr::on_cursor_pos_event(OsWindow*, double, double)
{
    return false;
}

bool ClientScriptMgr::on_mouse_button_event(OsWindow*, int, int, int)
{
    return false;
}

bool ClientScriptMgr::on_scroll_event(OsWindow*, double, double)
{
    return false;
}

bool ClientScriptMgr::on_content_scale_event(OsWindow*, float, float)
{
    return false;
}
