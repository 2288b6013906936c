// Misused zos functions, usertypes and fields raise Lua errors in the binding layer's wording,
// before anything runs; scripts catch them with pcall.
#include <gmock/gmock.h>

#include "ZOsTestState.h"

namespace {

using ::testing::HasSubstr;
using zostest::ZOsTest;

// Each fragment is checked as a substring, so a row lists only the parts of the message it needs,
// in any order.
struct Misuse {
    const char* code;
    std::vector<const char*> fragments;
};

TEST_F(ZOsTest, MisusesRaiseTheBindingLayersErrors)
{
    const char* newIndex = "sol: cannot set (new_index) into this object: no defined new_index operation on usertype";
    const char* noMatch = "sol: no matching function call takes this number of arguments and the specified types";
    // The rows cover wrong or missing arguments, non-userdata or wrong-userdata descriptions, and
    // non-integer or string widths. They also cover nil for a boolean field, a field with no
    // setter, the non-constructible OsWindow, and methods called without a self.
    const Misuse cases[] = {
        {"zos.clipboard.set_clip_text(42)", {"stack index 1, expected string, received number", "(bad argument into '"}},
        {"zos.clipboard.set_clip_text()", {"stack index 1, expected string, received no value"}},
        {"zos.system.open_url(42)", {"stack index 1, expected string, received number", "(bad argument into '"}},
        {"zos.platform.show_sys_toast(nil)", {"stack index 1, expected anything, received nil"}},
        {"zos.platform.show_sys_toast()", {"stack index 1, expected anything, received no value"}},
        {"zos.window.create_window({title = 't'})",
         {"stack index 1, expected userdata, received table: value is not a valid userdata"}},
        {"zos.window.create_window(zos.window.OsWindowDesc)",
         {"stack index 1, expected userdata, received table: value is not a valid userdata"}},
        {"zos.window.destroy_window(zos.window.OsWindowDesc.new())",
         {"stack index 1, expected userdata, received OsWindowDesc: value at this index does not properly "
          "reflect the desired type"}},
        {"local d = zos.window.OsWindowDesc.new() d.width = 250.5",
         {"stack index 3, expected number, received number: not a numeric type or numeric string"}},
        {"local d = zos.window.OsWindowDesc.new() d.width = '250'",
         {"stack index 3, expected number, received string: not a numeric type"}},
        {"local d = zos.window.OsWindowDesc.new() d.initCenter = nil", {"stack index 3, expected boolean, received nil"}},
        {"local d = zos.window.OsWindowDesc.new() d.title = 7", {"stack index 3, expected string, received number"}},
        {"local d = zos.window.OsWindowDesc.new() d.focusOnShow = false", {newIndex}},
        {"zos.window.OsWindowDesc.new(1)", {noMatch}},
        {"zos.window.OsWindow.new()", {"sol: cannot call this constructor (tagged as non-constructible)"}},
        {"zos.window.OsWindow.set_visible(true)", {"sol: received nil for 'self' argument"}},
        {"zos.window.OsWindow.hide()", {"sol: received nil for 'self' argument"}},
        {"zos.window.OsWindow.get_position()", {"stack index 1, expected userdata, received no value: "
                                                "value is not a valid userdata"}},
        {"zos.window.OsWindow.set_size(nil, 300, 200)", {noMatch}},
    };
    for (const Misuse& misuse : cases) {
        const std::string message = errorOf(misuse.code);
        for (const char* fragment : misuse.fragments)
            EXPECT_THAT(message, HasSubstr(fragment)) << misuse.code;
    }
}

TEST_F(ZOsTest, DescriptionsStartWithTheirDefaultsAndStoreWhatTheyAreGiven)
{
    // A fresh description reads title "New Native Window", 100,100 at size 300x300. initCenter,
    // initVisible and autoScale start true, frameless and transparent false.
    EXPECT_EQ(run<std::string>("local d = zos.window.OsWindowDesc.new() "
                               "return table.concat({d.title, d.x, d.y, d.width, d.height, tostring(d.initCenter), "
                               "tostring(d.initVisible), tostring(d.autoScale), tostring(d.frameless), "
                               "tostring(d.transparent)}, ',')"),
              "New Native Window,100,100,300,300,true,true,true,false,false");
    // Negative positions wrap to the unsigned field and read back as such; unknown keys read nil.
    EXPECT_EQ(run<std::string>("local d = zos.window.OsWindowDesc:new() d.x = -20 d.width = 250 d.title = 'w' "
                               "d.frameless = true return table.concat({d.x, d.width, d.title, tostring(d.frameless), "
                               "tostring(d.focusOnShow)}, ',')"),
              "4294967276,250,w,true,nil");
    // Two fresh descriptions compare unequal, so == on them is identity.
    EXPECT_FALSE(run<bool>("return zos.window.OsWindowDesc.new() == zos.window.OsWindowDesc.new()"));
}

// The names in a table, sorted and joined.
std::string namesOf(const std::string& table)
{
    // The names from pairs are sorted before they are joined, so the result does not depend on
    // iteration order. The enumeration tables would give an empty string here, because pairs sees
    // nothing in them.
    return "local names = {} for name in pairs(" + table +
           ") do names[#names + 1] = name end table.sort(names) return table.concat(names, ',')";
}

TEST_F(ZOsTest, EveryTableOfTheModuleIsThere)
{
    EXPECT_EQ(run<std::string>("return type(zos.version) .. ' ' .. zos.version"), "string 0.1.0");
    // These lists must match exactly, so adding or removing any binding changes the expected
    // string.
    EXPECT_EQ(run<std::string>(namesOf("zos")), "clipboard,event,hotkey,input,platform,system,version,window");
    EXPECT_EQ(run<std::string>(namesOf("zos.window")),
              "OsWindow,OsWindowDesc,create_window,destroy_window,get_primary_window");
    EXPECT_EQ(run<std::string>(namesOf("zos.platform")),
              "disable_hooks,enable_hooks,get_caret_pos_info,get_system_language,get_taskbar_height,"
              "register_raw_input,request_admin_permission,show_sys_toast,unregister_raw_input");
    EXPECT_EQ(run<std::string>(namesOf("zos.system")),
              "get_monitor_work_area,get_mouse_position_global,get_os_info,get_primary_monitor_size,open_url,"
              "post_paste_event,record_prev_focus_window,restore_prev_focus_window,timenow,timezone");
    EXPECT_EQ(run<std::string>(namesOf("zos.clipboard")), "get_clip_text,has_image,has_text,set_clip_text");
}

} // namespace
