/*
 * Registers zos.window with two usertypes and three functions. Scripts fill the OsWindowDesc
 * usertype and pass it to create_window. The OsWindow usertype exposes window properties and
 * methods. The functions create and destroy windows and fetch the primary window, all through
 * OsMgr. Scripts cannot construct an OsWindow themselves: they get one only from create_window or
 * get_primary_window. Lua numbers reach the position and size setters as floats, and toInt32 turns
 * each one into a defined int32 before OsWindow sees it.
 */
#include "OsBindWindow.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/OsMgr.h"
#include "platform/OsWindow.h"
#include "platform/OsWindowDesc.h"

namespace {

// Toward zero, like a float-to-int cast, but defined for every float: out of range clamps and
// NaN gives 0.
std::int32_t toInt32(float value)
{
    // NaN fails every comparison, so it must be caught here; otherwise it would pass both range
    // tests and reach the cast.
    if (std::isnan(value))
        return 0;
    // -2^31 is exactly representable as a float, so anything at or below it clamps to the minimum.
    constexpr float lowest = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    // 2^31 is the first float above the range.
    constexpr float beyond = 2147483648.0f;
    if (value <= lowest)
        return std::numeric_limits<std::int32_t>::min();
    // For example, 3e9f clamps to 2147483647, while 2147483520.0f, the largest float below 2^31,
    // casts exactly.
    if (value >= beyond)
        return std::numeric_limits<std::int32_t>::max();
    // Within range the cast truncates toward zero: 12.9f gives 12 and -12.9f gives -12.
    return static_cast<std::int32_t>(value);
}

void bindDesc(sol::table& window)
{
    // Only the default constructor is exposed, so scripts set fields after construction and any
    // field left unset keeps OsWindowDesc's own default.
    window.new_usertype<OsWindowDesc>(
        "OsWindowDesc", sol::constructors<OsWindowDesc()>(), "x", &OsWindowDesc::x, "y", &OsWindowDesc::y,
        "initCenter", &OsWindowDesc::initCenter, "title", &OsWindowDesc::title, "width", &OsWindowDesc::width,
        "height", &OsWindowDesc::height, "autoScale", &OsWindowDesc::autoScale, "frameless", &OsWindowDesc::frameless,
        "initVisible", &OsWindowDesc::initVisible, "transparent", &OsWindowDesc::transparent);
}

void bindWindow(sol::table& window)
{
    // With no_construction, OsWindow instances come only from OsMgr. visible, topmost, focus and
    // frameless can be changed both as properties and through their set_ methods, which call the
    // same setters.
    window.new_usertype<OsWindow>(
        "OsWindow", sol::no_construction(),
        "title", sol::property(&OsWindow::getTitle, &OsWindow::setTitle),
        "width", sol::property(&OsWindow::getWidth, &OsWindow::setWidth),
        "height", sol::property(&OsWindow::getHeight, &OsWindow::setHeight),
        "visible", sol::property(&OsWindow::isVisible, &OsWindow::setVisible),
        "topmost", sol::property(&OsWindow::isTopmost, &OsWindow::setTopmost),
        "focus", sol::property(&OsWindow::isFocused, &OsWindow::setFocus),
        "resizable", sol::property(&OsWindow::isResizable, &OsWindow::setResizable),
        "frameless", sol::property(&OsWindow::isFrameless, &OsWindow::setFrameless),
        "can_hide", sol::property(&OsWindow::canHide, &OsWindow::setCanHide),
        "hide", &OsWindow::hide,
        "show", &OsWindow::show,
        "move_to_center", &OsWindow::moveToCenter,
        "get_hide_when_no_focus", &OsWindow::getHideWhenNoFocus,
        "set_hide_when_no_focus", &OsWindow::setHideWhenNoFocus,
        "set_enable_title_min_max_menu", &OsWindow::setEnableTitleMinMaxMenu,
        "set_enable_sizebox", &OsWindow::setEnableSizebox,
        "set_taskbar_show", &OsWindow::setTaskbarShow,
        "set_frameless", &OsWindow::setFrameless,
        "set_visible", &OsWindow::setVisible,
        "set_topmost", &OsWindow::setTopmost,
        "set_focus", &OsWindow::setFocus,
        "set_focus_when_show", &OsWindow::setFocusWhenShow,
        "set_clipboard_listener", &OsWindow::setClipboardListener,
        "get_scale", [](OsWindow& w) { return w.getScale(); },
        "get_position", [](OsWindow& w) { return w.getPosition(); },
        "set_position", [](OsWindow& w, float x, float y) { w.setPosition({toInt32(x), toInt32(y)}); },
        "set_size", sol::overload(
            [](OsWindow& w, float width, float height) { w.setSize({toInt32(width), toInt32(height)}); },
            [](OsWindow& w, float width, float height, bool autoScale) {
                // The three-argument overload passes autoScale through; the two-argument one
                // leaves it to OsWindow's default.
                w.setSize({toInt32(width), toInt32(height)}, autoScale);
            }),
        "set_size_limit", [](OsWindow& w, float minWidth, float minHeight, float maxWidth, float maxHeight) {
            // Each limit is converted on its own; nothing here checks that a minimum is not larger
            // than its maximum.
            w.setSizeLimit(toInt32(minWidth), toInt32(minHeight), toInt32(maxWidth), toInt32(maxHeight));
        });
}

} // namespace

void os_bind_window(sol::state_view& state, sol::table& zos)
{
    sol::table window = state.create_table();
    zos.set("window", window);
    // The usertypes are registered into the window table, so Lua names them
    // zos.window.OsWindowDesc and zos.window.OsWindow.
    bindDesc(window);
    bindWindow(window);
    window.set_function("create_window", [](const OsWindowDesc& desc) { return OsMgr::instance()->createWindow(desc); });
    window.set_function("destroy_window", [](OsWindow* target) { OsMgr::instance()->destroyWindow(target); });
    window.set_function("get_primary_window", [] { return OsMgr::instance()->getPrimaryWindow(); });
}
