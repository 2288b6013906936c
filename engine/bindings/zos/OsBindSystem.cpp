/*
 * Builds the zos.system table of Lua functions. Most of them forward to the OsMgr or
 * OsPlatform_win32 singletons or to Poco's time zone name. timenow and post_paste_event are done
 * entirely here: one reads the wall clock as fractional seconds, the other sends a synthetic
 * keystroke sequence through uiohook. The uiohook logger is installed first, so the hook library's
 * messages go to the engine log at a matching severity.
 */
#include "OsBindSystem.h"

#include <chrono>
#include <cstdint>
#include <string>

#include <Poco/Timezone.h>
#include <uiohook.h>

#include "core/EngineLogger.h"
#include "platform/OsMgr.h"
#include "platform/OsPlatform_win32.h"

namespace {

double timenow()
{
    using ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // Counting in 100 ns ticks keeps the whole value in an integer, so the split below loses
    // nothing before the conversion to double.
    const std::int64_t t = std::chrono::duration_cast<ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Whole seconds and the sub-second remainder are converted separately; e.g. t = 15,000,000
    // gives 1 + 5,000,000 × 100 / 1e9 = 1.5 seconds.
    return static_cast<double>(t / 10'000'000) + static_cast<double>((t % 10'000'000) * 100) / 1e9;
}

void postKey(uiohook_event_type type, std::uint16_t keycode)
{
    // Zero-initialised so that fields other than type and keycode carry no leftover values into
    // the posted event.
    uiohook_event event{};
    event.type = type;
    event.keyboard.keycode = keycode;
    hook_post_event(&event);
}

// Shift+Insert pastes in terminals as well as in toolkit text fields.
void postPasteEvent()
{
    // The presses and releases nest with Shift outermost, so the target sees Insert only while
    // Shift is held.
    postKey(UIOHOOK_KEY_PRESSED, UIOHOOK_KEY_SHIFT_L);
    postKey(UIOHOOK_KEY_PRESSED, UIOHOOK_KEY_INSERT);
    postKey(UIOHOOK_KEY_RELEASED, UIOHOOK_KEY_INSERT);
    postKey(UIOHOOK_KEY_RELEASED, UIOHOOK_KEY_SHIFT_L);
}

void logKeyEventMessage(unsigned level, const char* message)
{
    // Any level at or above error maps to err; a level that is not warn or info falls through to
    // debug.
    const auto engineLevel = level >= UIOHOOK_LOG_ERROR ? spdlog::level::err
                             : level == UIOHOOK_LOG_WARN ? spdlog::level::warn
                             : level == UIOHOOK_LOG_INFO ? spdlog::level::info
                                                          : spdlog::level::debug;
    EngineLogger::instance()->log(engineLevel, "[uiohook] {}", message);
}

} // namespace

void os_bind_system(sol::state_view& state, sol::table& zos)
{
    hook_set_logger_proc(&logKeyEventMessage);
    sol::table system = state.create_table();
    zos.set("system", system);
    system.set_function("get_mouse_position_global", [] { return OsMgr::instance()->getMousePositionGlobal(); });
    system.set_function("get_primary_monitor_size", [] { return OsMgr::instance()->getPrimaryMonitorSize(); });
    system.set_function("get_monitor_work_area", [](std::int32_t x, std::int32_t y) {
        return OsMgr::instance()->getMonitorWorkArea(x, y);
    });
    system.set_function("record_prev_focus_window", [] { OsPlatform_win32::instance()->recordPrevFocusWindow(); });
    system.set_function("restore_prev_focus_window", [] { OsPlatform_win32::instance()->restorePrevFocusWindow(); });
    system.set_function("timenow", &timenow);
    system.set_function("post_paste_event", &postPasteEvent);
    system.set_function("timezone", [] { return Poco::Timezone::name(); });
    system.set_function("get_os_info", [] { return OsPlatform_win32::instance()->getOsInfo(); });
    system.set_function("open_url", [](const std::string& url) { OsPlatform_win32::instance()->openUrl(url); });
}
