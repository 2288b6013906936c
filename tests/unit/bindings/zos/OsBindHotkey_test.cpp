// zos.hotkey without a window: the Hotkey record as scripts use it, the fixed tables, and the
// argument checks of registration.
#include "ZosTestState.h"

namespace {

// The fixture adds nothing to ZosTestState. No primary window exists here, and the registration
// test relies on that.
class HotkeyTableTest : public zostest::ZosTestState {};

// Dot and colon calls give the same id, and swapping mods and code gives a different id. The id
// does not follow later changes to code. The id field can be written: -1 reads back as 4294967295,
// its unsigned 32-bit wrap. Each new call gives a distinct userdata, so == is identity.
TEST_F(HotkeyTableTest, HotkeysAreMadeWithTheirIds)
{
    struct Case {
        const char* expression;
        const char* value;
    };
    const Case cases[] = {
        {"zos.hotkey.Hotkey.new(zos.input.Modifier.LeftMeta, zos.input.Key.Tilde).id", "2364697736"},
        {"zos.hotkey.Hotkey:new(64, 27).id", "2364697736"},
        {"zos.hotkey.Hotkey.new(27, 64).id", "656349548"},
        {"zos.hotkey.Hotkey.new(64, 27).mods", "64"},
        {"zos.hotkey.Hotkey.new(64, 27).code", "27"},
        {"(function() local h = zos.hotkey.Hotkey.new(64, 27) h.code = 28 return h.id end)()", "2364697736"},
        {"(function() local h = zos.hotkey.Hotkey.new(64, 27) h.id = -1 return h.id end)()", "4294967295"},
        {"(function() local h = zos.hotkey.Hotkey.new(64, 27) return h == h end)()", "true"},
        {"zos.hotkey.Hotkey.new(64, 27) == zos.hotkey.Hotkey.new(64, 27)", "false"},
        {"tostring(zos.hotkey.Hotkey.new(64, 27)):sub(1, 10)", "userdata: "},
        {"zos.hotkey.Hotkey.new(64, 27).foo", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run<std::string>(std::string("return tostring(") + c.expression + ")"), c.value) << c.expression;
}

TEST_F(HotkeyTableTest, MisuseOfHotkeysRaisesTheBindingErrors)
{
    const std::string noMatch = "sol: no matching function call takes this number of arguments and the specified types";
    struct Case {
        const char* code;
        std::string message;
    };
    // With dot calls, the first argument sits at stack index 2 and the second at 3. The colon form
    // pushes Hotkey first, so a bad second argument shows up at index 4. Non-integer numbers and
    // numeric strings are both rejected.
    const Case cases[] = {
        {"zos.hotkey.Hotkey.new(64)", noMatch},
        {"zos.hotkey.Hotkey.new(64, 27, 1)", noMatch},
        {"zos.hotkey.Hotkey.new(64.5, 27)", "stack index 2, expected number, received number: not a numeric type or "
                                            "numeric string (bad argument into 'void(int, int)')"},
        {"zos.hotkey.Hotkey.new('64', 27)",
         "stack index 2, expected number, received string: not a numeric type (bad argument into 'void(int, int)')"},
        {"zos.hotkey.Hotkey:new(64, '27')",
         "stack index 4, expected number, received string: not a numeric type (bad argument into 'void(int, int)')"},
        {"zos.hotkey.Hotkey.new(64, 27).code = 'x'",
         "stack index 3, expected number, received string: not a numeric type (bad argument into 'void(int)')"},
        {"zos.hotkey.Hotkey.new(64, 27).id = 0.5", "stack index 3, expected number, received number: not a numeric "
                                                   "type or numeric string (bad argument into 'void(unsigned int)')"},
        {"zos.hotkey.Hotkey.new(64, 27).foo = 1",
         "sol: cannot set (new_index) into this object: no defined new_index operation on usertype"},
        {"return zos.hotkey.Hotkey.code", "sol: 'self' argument is lua_nil (bad '.' access?)"},
        {"for _ in pairs(zos.hotkey.Hotkey.new(64, 27)) do end",
         "sol: cannot call '__pairs/pairs' on type 'Hotkey': it is not recognized as a container"},
        {"for _ in pairs(zos.hotkey.Hotkey) do end",
         "sol: cannot call '__pairs/pairs' on type 'Hotkey': it is not recognized as a container"},
    };
    // The whole message must match, including the binding signature in parentheses.
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.code), c.message) << c.code;
}

TEST_F(HotkeyTableTest, TheFixedTablesHoldTheirValues)
{
    // Pressed and Released concatenate to "01". GraveAccent reads 96 and ModSuper reads 8.
    EXPECT_EQ(run<std::string>("local t = zos.hotkey return t.HotkeyState.Pressed .. t.HotkeyState.Released .. ' ' .."
                               " t.RKey.GraveAccent .. ' ' .. t.RModify.ModSuper"),
              "01 96 8");
    EXPECT_EQ(errorOf("zos.hotkey.HotkeyState.Pressed = 1"), "sol: cannot modify the elements of an enumeration table");
    EXPECT_EQ(run<int>("local n = 0 for _ in pairs(zos.hotkey.HotkeyState) do n = n + 1 end return n"), 0);
    // RKey and RModify cannot be constructed, unlike Hotkey.
    EXPECT_EQ(errorOf("zos.hotkey.RKey.new()"), "sol: cannot call this constructor (tagged as non-constructible)");
    EXPECT_EQ(errorOf("zos.hotkey.RModify.new()"), "sol: cannot call this constructor (tagged as non-constructible)");
}

TEST_F(HotkeyTableTest, WithoutAPrimaryWindowRegistrationGivesAnEmptyIdAndUsesNoId)
{
    std::string result;
    const std::string log = logOf([&] {
        // before and after bracket the hotkey registration. sub(9) drops the 8-character
        // "handler_" prefix, so a difference of 1 shows that register_hotkey took no id from the
        // same sequence.
        result = run<std::string>(
            "local hotkey = zos.hotkey.Hotkey.new(64, 27)\n"
            "local before = zos.event.register_event(99, {}, print)\n"
            "local id = zos.hotkey.register_hotkey(hotkey, {}, print)\n"
            "local after = zos.event.register_event(99, {}, print)\n"
            "zos.event.unregister_event(99, before) zos.event.unregister_event(99, after)\n"
            "local gone = zos.hotkey.unregister_hotkey(hotkey, after)\n"
            "return '[' .. id .. '] ' .. (tonumber(after:sub(9)) - tonumber(before:sub(9))) .. ' ' .. tostring(gone)");
    });
    // The id is empty, so "[]" is printed. unregister_hotkey refuses an event id and returns
    // false.
    EXPECT_EQ(result, "[] 1 false");
    // The debug line with the hotkey's id is still written, even though registration produces no
    // id.
    EXPECT_NE(log.find("[debug] [Engine] register_hotkey 2364697736\r\n"), std::string::npos) << log;
}

TEST_F(HotkeyTableTest, RegistrationArgumentsAreCheckedBeforeAnythingHappens)
{
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"zos.hotkey.register_hotkey(5, {}, print)",
         "stack index 1, expected userdata, received number: value is not a valid userdata"},
        {"zos.hotkey.register_hotkey(zos.input.MouseState.new(), {}, print)",
         "stack index 1, expected userdata, received MouseState: value at this index does not properly reflect the "
         "desired type"},
        {"zos.hotkey.register_hotkey(zos.hotkey.Hotkey.new(64, 27), nil, print)",
         "stack index 2, expected anything, received nil"},
        {"zos.hotkey.register_hotkey(zos.hotkey.Hotkey.new(64, 27), {}, {})",
         "stack index 3, expected anything, received table"},
        {"zos.hotkey.unregister_hotkey(zos.hotkey.Hotkey.new(64, 27), 5)",
         "stack index 2, expected string, received number"},
    };
    for (const Case& c : cases) {
        std::string message;
        const std::string log = logOf([&] { message = errorOf(c.code); });
        // rfind(prefix, 0) == 0 is a starts-with test, because some messages carry more text after
        // the expected part.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.code << "\n" << message;
        // No register_hotkey log line appears, so a rejected call stops before registration
        // starts.
        EXPECT_EQ(log.find("register_hotkey"), std::string::npos) << c.code;
    }
}

} // namespace
