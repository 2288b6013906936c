// The global zui, the enumeration tables, Log.Message and print.
#include <string>
#include <vector>

#include "BindingTest.h"

namespace {

using bindingtest::BindingTest;
using bindingtest::LogLine;
using Rml::Log;

// Each case runs one script call, then expects exactly one line in the library log (via the system
// interface) and exactly one line in the host's script log. Each line carries "x" and its own
// level. print always gives info in the library log and debug in the script log. Log.Message maps
// its number to a type; 1.5 and 42 fall back to LT_ALWAYS with a debug script line, just as 0
// does.
TEST_F(BindingTest, PrintAndLogMessageWriteTheLibraryLogThenTheScriptLog)
{
    // One scripted call, with the level the library log must show and the level the script log
    // must show.
    struct Case {
        std::string call;
        Log::Type library_type;
        Log::Type script_level;
    };
    const std::vector<Case> cases = {
        {"print('x')", Log::LT_INFO, Log::LT_DEBUG},
        {"print('x', 'ignored', 3)", Log::LT_INFO, Log::LT_DEBUG},
        {"Log.Message(0, 'x')", Log::LT_ALWAYS, Log::LT_DEBUG},
        {"Log.Message(Log.logtype.error, 'x')", Log::LT_ERROR, Log::LT_ERROR},
        {"Log.Message(2, 'x')", Log::LT_ASSERT, Log::LT_DEBUG},
        {"Log.Message(3, 'x')", Log::LT_WARNING, Log::LT_WARNING},
        {"Log.Message(4, 'x')", Log::LT_INFO, Log::LT_INFO},
        {"Log.Message(5, 'x')", Log::LT_DEBUG, Log::LT_DEBUG},
        {"Log.Message(1.5, 'x')", Log::LT_ALWAYS, Log::LT_DEBUG},
        {"Log.Message(42, 'x')", Log::LT_ALWAYS, Log::LT_DEBUG},
    };
    // Both logs are cleared before each case, so each expectation sees only the output of that
    // call.
    for (const Case& c : cases) {
        system_interface.lines.clear();
        host_log.script.clear();
        Execute(c.call);
        // print ignores its extra arguments, so the case with 'ignored' and 3 still logs only "x".
        EXPECT_EQ(system_interface.lines, (std::vector<LogLine>{{c.library_type, "x"}})) << c.call;
        EXPECT_EQ(host_log.script, (std::vector<LogLine>{{c.script_level, "x"}})) << c.call;
    }
}

TEST_F(BindingTest, MessagesPassUnformattedAndTheLibraryLogKeeps1022Characters)
{
    const std::string long_text(2000, 'a');
    // The percent signs and specifiers come back verbatim, so message text is never treated as a
    // format string.
    Execute("print('100% %s %d')");
    Execute("Log.Message(4, string.rep('a', 2000))");
    ASSERT_EQ(system_interface.lines.size(), 2u);
    EXPECT_EQ(system_interface.lines[0].text, "100% %s %d");
    // The library copy keeps only the first 1022 of the 2000 characters. Index 1 of the script log
    // is the Log.Message line, because print wrote index 0.
    EXPECT_EQ(system_interface.lines[1].text, long_text.substr(0, 1022));
    // The script log keeps all 2000 characters.
    EXPECT_EQ(host_log.script[1].text, long_text);
}

TEST_F(BindingTest, PrintAndLogMessageRefuseArgumentsOfOtherTypes)
{
    // Each call is refused with a message that names the argument position and the expected and
    // received types. A missing argument counts as "no value".
    ExpectErrors({
        {"print(42)", "stack index 1, expected string, received number"},
        {"print()", "stack index 1, expected string, received no value"},
        {"Log.Message('1', 'x')", "stack index 1, expected number, received string"},
        {"Log.Message(1, 2)", "stack index 2, expected string, received number"},
        {"Log.Message(1)", "stack index 2, expected string, received no value"},
    });
    // A refused call leaves nothing in the script log.
    EXPECT_TRUE(host_log.script.empty());
}

TEST_F(BindingTest, EnumerationTablesAreReadOnly)
{
    const std::vector<std::pair<std::string, int>> entries = {
        {"RmlKeyIdentifier.UNKNOWN", 0}, {"RmlKeyIdentifier['0']", 2}, {"RmlKeyIdentifier.R", 29},
        {"RmlKeyIdentifier.OEM_MINUS", 41}, {"RmlKeyIdentifier.ADD", 63}, {"RmlKeyIdentifier.F8", 114},
        {"RmlKeyIdentifier.OEM_CLEAR", 174}, {"RmlKeyModifier.CTRL", 1}, {"RmlKeyModifier.SCROLLLOCK", 64},
        {"RmlFontWeight.Bold", 700}, {"RmlDefaultActionPhase.TargetAndBubble", 6}, {"RmlLogType.warning", 3},
    };
    // Entries are read by name and by bracketed key; for example, RmlKeyIdentifier['0'] reads 2.
    for (const auto& [entry, value] : entries)
        EXPECT_EQ(run<int>("return " + entry), value) << entry;
    // Log.logtype is the very same table as the global RmlLogType, not a copy.
    EXPECT_TRUE(run<bool>("return rawequal(Log.logtype, RmlLogType)"));
    for (const char* table : {"RmlKeyIdentifier", "RmlKeyModifier", "RmlFontWeight", "RmlDefaultActionPhase", "RmlLogType"}) {
        const std::string name = table;
        // Writing a key that does not exist yet is refused as well.
        EXPECT_NE(errorOf(name + ".error = 7").find("sol: cannot modify the elements of an enumeration table"),
                  std::string::npos)
            << name;
        // pairs visits nothing, although every lookup above succeeds.
        EXPECT_EQ(run<int>("local n = 0 for _ in pairs(" + name + ") do n = n + 1 end return n"), 0) << name;
    }
    // The refused write of 7 to error left RmlLogType.error at 1.
    EXPECT_EQ(run<int>("return RmlLogType.error"), 1);
}

TEST_F(BindingTest, ZuiPropertiesReadTheCurrentGlobals)
{
    // zui.version is a fixed string.
    EXPECT_EQ(run<std::string>("return zui.version"), "5.1");
    const std::vector<std::pair<std::string, std::string>> properties = {
        {"key_identifier", "RmlKeyIdentifier"}, {"key_modifier", "RmlKeyModifier"},
        {"font_weight", "RmlFontWeight"}, {"default_action_phase", "RmlDefaultActionPhase"},
    };
    for (const auto& [property, global] : properties) {
        // Each property first returns the global table of the same role.
        EXPECT_TRUE(run<bool>("return rawequal(zui." + property + ", " + global + ")")) << property;
        // After the global is rebound to a fresh table, the property returns that new table. The
        // property therefore reads the global at each access instead of keeping the first one it
        // saw.
        EXPECT_TRUE(run<bool>("local mine = {} " + global + " = mine return rawequal(zui." + property + ", mine)"))
            << property;
    }
    // zui exists only as a global object; scripts cannot construct a new one.
    EXPECT_NE(errorOf("zui.new()").find("sol: cannot call this constructor (tagged as non-constructible)"),
              std::string::npos);
}

TEST_F(BindingTest, RegisterEventTypeAddsATypeWithItsFlags)
{
    // The new type gets an id at or above the first custom event id.
    const int id = run<int>("return zui.RegisterEventType('paste', true, false)");
    EXPECT_GE(id, int(Rml::EventId::FirstCustomId));
    // Registering the same name again, with other flags and a default action phase, returns the
    // same id rather than a new one.
    EXPECT_EQ(run<int>("return zui.RegisterEventType('paste', false, true, RmlDefaultActionPhase.Target)"), id);
    // With only two arguments no overload matches, so both flags are required.
    EXPECT_NE(errorOf("zui.RegisterEventType('x', true)").find("sol: no matching function call"), std::string::npos);
}

TEST_F(BindingTest, ZuiFindsAndCreatesContexts)
{
    // Repeated lookups of one name compare equal as script values.
    EXPECT_TRUE(run<bool>("return zui.GetContext('main') ~= nil and zui.GetContext('main') == zui.GetContext('main')"));
    EXPECT_EQ(run<std::string>("return zui.GetContext('main').name"), "main");
    // An unknown name yields nil rather than an error.
    EXPECT_TRUE(run<bool>("return zui.GetContext('nowhere') == nil"));

    // A context created from script is visible to C++ through Rml::GetContext, with the size it
    // was given.
    Execute("second = zui.CreateContext('second', Vector2i.new(120, 80))");
    Rml::Context* second = Rml::GetContext("second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetDimensions(), Rml::Vector2i(120, 80));
    EXPECT_TRUE(run<bool>("return second == zui.GetContext('second')"));
    // A taken name makes no context.
    EXPECT_TRUE(run<bool>("return zui.CreateContext('main', Vector2i.new(1, 1)) == nil"));
    // A plain table is not accepted where the Vector2i userdata is expected.
    EXPECT_NE(errorOf("zui.CreateContext('third', {1, 2})").find("stack index 2, expected userdata"), std::string::npos);
}

TEST_F(BindingTest, LoadFontFaceTakesOneToThreeArguments)
{
    // A missing file returns false in each of the three call forms.
    EXPECT_FALSE(run<bool>("return zui.LoadFontFace('/no/such/font.ttf')"));
    EXPECT_FALSE(run<bool>("return zui.LoadFontFace('/no/such/font.ttf', true)"));
    EXPECT_FALSE(run<bool>("return zui.LoadFontFace('/no/such/font.ttf', false, RmlFontWeight.Bold)"));
    // This expectation depends on the font file at this path existing where the test runs. Once it
    // is loaded, a face of that family can be found at size 12.
    EXPECT_TRUE(run<bool>(R"(return zui.LoadFontFace('C:\\Windows\\Fonts\\consola.ttf'))"));
    EXPECT_NE(Rml::GetFontFaceHandle("Consolas", Rml::Style::FontStyle::Normal, Rml::Style::FontWeight::Normal, 12), 0u);
    // A number as the second argument matches no overload, because that argument must be a
    // boolean.
    EXPECT_NE(errorOf("zui.LoadFontFace('x', 1)").find("sol: no matching function call"), std::string::npos);
}

} // namespace
