#include "OsBindPlatform.h"

#include <cstdint>
#include <tuple>

#include "platform/OsPlatform_win32.h"
#include "scripting/LuaJsonBridge.h"

namespace {

OsPlatform_win32* platform()
{
    return OsPlatform_win32::instance();
}

std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t> caretPosInfo()
{
    const CaretPosInfo caret = platform()->getCaretPosInfo();
    return {caret.x, caret.y, caret.width, caret.height};
}

} // namespace

void os_bind_platform(sol::state_view& state, sol::table& zos)
{
    sol::table table = state.create_table();
    zos.set("platform", table);
    table.set_function("get_taskbar_height", [] { return platform()->getTaskbarHeight(); });
    table.set_function("get_caret_pos_info", &caretPosInfo);
    table.set_function("request_admin_permission", [] { return platform()->requestAdminPermission(); });
    table.set_function("enable_hooks", [] { platform()->enableHooks(); });
    table.set_function("disable_hooks", [] { platform()->disableHooks(); });
    table.set_function("register_raw_input", [] { platform()->registerRawInput(); });
    table.set_function("unregister_raw_input", [] { platform()->unregisterRawInput(); });
    // Any value but nil; one that is no JSON object fails in the toast's option lookup.
    table.set_function("show_sys_toast", [](const sol::object& options) { platform()->showToast(luaToJson(options)); });
    table.set_function("get_system_language", [] { return platform()->getSystemLanguage(); });
}
