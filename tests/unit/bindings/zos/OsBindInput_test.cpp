// zos.input: the enumerations, getKeyName and the state records.
#include "ZosTestState.h"

namespace {

class InputTableTest : public zostest::ZosTestState {};

// Names are case-sensitive: NumPad0 exists, Numpad0 reads nil. Key, MouseButton and GamepadAxis
// have a Count entry, but Modifier does not, and GamepadAxis has no None.
TEST_F(InputTableTest, EnumerationsHoldTheEngineCodes)
{
    struct Case {
        const char* expression;
        const char* value;
    };
    const Case cases[] = {
        {"zos.input.Key.Tilde", "27"},         {"zos.input.Modifier.LeftMeta", "64"},
        {"zos.input.Key.None", "0"},           {"zos.input.Key.NumPad0", "40"},
        {"zos.input.Key.KeyA", "60"},          {"zos.input.Key.GamepadGuide", "100"},
        {"zos.input.Key.Count", "101"},        {"zos.input.MouseButton.Count", "4"},
        {"zos.input.GamepadAxis.LeftX", "1"},  {"zos.input.GamepadAxis.Count", "7"},
        {"zos.input.GamepadAxis.None", "nil"}, {"zos.input.Modifier.Count", "nil"},
        {"zos.input.Key.Numpad0", "nil"},      {"zos.input.Modifier.RightMeta", "128"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run<std::string>(std::string("return tostring(") + c.expression + ")"), c.value) << c.expression;
}

TEST_F(InputTableTest, EnumerationsAreReadOnlyAndIterateAsEmpty)
{
    for (const char* name : {"Key", "Modifier", "MouseButton", "GamepadAxis"}) {
        const std::string table = std::string("zos.input.") + name;
        EXPECT_EQ(errorOf(table + ".None = 5"), "sol: cannot modify the elements of an enumeration table") << name;
        EXPECT_EQ(errorOf(table + ".Added = 5"), "sol: cannot modify the elements of an enumeration table") << name;
        // The length operator and pairs both see nothing, so n stays 0 even after the attempted
        // writes.
        EXPECT_EQ(run<int>("local n = #" + table + " for _ in pairs(" + table + ") do n = n + 1 end return n"), 0)
            << name;
    }
    // Reading still works after the refused writes, and Added was not created.
    EXPECT_EQ(run<int>("return zos.input.Key.Tilde"), 27);
    EXPECT_EQ(run<std::string>("return tostring(zos.input.Key.Added)"), "nil");
}

TEST_F(InputTableTest, GetKeyNameAgreesWithKeyForEveryCode)
{
    // Every code from 0 to 100 maps to a string that indexes Key back to the same code. Count,
    // 101, is left out.
    EXPECT_EQ(run<int>("local bad = 0\n"
                       "for code = 0, 100 do\n"
                       "  local name = zos.input.getKeyName(code)\n"
                       "  if type(name) ~= 'string' or zos.input.Key[name] ~= code then bad = bad + 1 end\n"
                       "end return bad"),
              0);
    struct Case {
        const char* call;
        const char* result;
    };
    // Codes outside 0 to 100 give nil. 2.5 gives None, the name of code 0, and an extra argument
    // is ignored.
    const Case cases[] = {
        {"zos.input.getKeyName(0)", "None"},        {"zos.input.getKeyName(27)", "Tilde"},
        {"zos.input.getKeyName(100)", "GamepadGuide"}, {"zos.input.getKeyName(101)", "nil"},
        {"zos.input.getKeyName(-1)", "nil"},        {"zos.input.getKeyName(1000)", "nil"},
        {"zos.input.getKeyName(2.5)", "None"},      {"zos.input.getKeyName(27, 'extra')", "Tilde"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run<std::string>(std::string("return tostring(") + c.call + ")"), c.result) << c.call;
    EXPECT_EQ(errorOf("zos.input.getKeyName('27')"),
              "stack index 1, expected number, received string: (bad argument into 'const char*(Key::Enum)')");
    EXPECT_EQ(errorOf("zos.input.getKeyName()"),
              "stack index 1, expected number, received no value: (bad argument into 'const char*(Key::Enum)')");
}

TEST_F(InputTableTest, StateRecordsAreMadeEmptyByNewOnly)
{
    // Dot and colon forms both give non-nil records, and they are distinct objects.
    EXPECT_EQ(run<bool>("local a, b = zos.input.MouseState.new(), zos.input.MouseState:new()\n"
                        "return a ~= nil and b ~= nil and a ~= b"),
              true);
    EXPECT_EQ(run<bool>("return zos.input.GamepadState.new() ~= nil"), true);
    // Any argument to new is rejected.
    EXPECT_EQ(errorOf("zos.input.MouseState.new(1)"),
              "sol: no matching function call takes this number of arguments and the specified types");
}

} // namespace
