// Misused zos functions, usertypes and fields raise Lua errors in the binding layer's wording,
// before anything runs; scripts catch them with pcall.
#include <gmock/gmock.h>

#include "ZOsTestState.h"

namespace {

using ::testing::HasSubstr;
using zostest::ZOsTest;

struct Misuse {
    const char* code;
    std::vector<const char*> fragments;
};

TEST_F(ZOsTest, MisusesRaiseTheBindingLayersErrors)
{
    const char* newIndex = "sol: cannot set (new_index) into this object: no defined new_index operation on usertype";
    const char* noMatch = "sol: no matching function call takes this number of arguments and the specified types";
    const Misuse cases[] = {
        {"zos.clipboard.set_clip_text(42)", {"stack index 1, expected string, received number", "(bad argument into '"}},
        {"zos.clipboard.set_clip_text()", {"stack index 1, expected string, received no value"}},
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
    EXPECT_FALSE(run<bool>("return zos.window.OsWindowDesc.new() == zos.window.OsWindowDesc.new()"));
}

TEST_F(ZOsTest, EveryTableOfTheModuleIsThere)
{
    EXPECT_EQ(run<std::string>("local kinds = {} for _, name in ipairs({'window', 'system', 'clipboard'}) do "
                               "kinds[#kinds + 1] = type(zos[name]) end return table.concat(kinds, ',')"),
              "table,table,table");
    EXPECT_EQ(run<std::string>("local names = {} for name in pairs(zos.window) do names[#names + 1] = name end "
                               "table.sort(names) return table.concat(names, ',')"),
              "OsWindow,OsWindowDesc,create_window,destroy_window,get_primary_window");
}

} // namespace
