// The script host as the program runs it: where the entry script comes from, the required
// functions, load_config, require from the embedded package only, and script errors, read from
// the program's log in a fresh working directory per run.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The log lines every failed start prints, in this order: the before_init failure, both check
// stages failing, then a full shutdown ending with quit code 1. The logger ends each with "\r\n",
// while messages the script supplies may end in a bare "\n".
const std::vector<std::string> failedStartLines = {
    "[error] [ScriptingMgr] [before_init] failed!\r\n",
    "[error] [CheckStage] Check stage BeforeInit failed. Status: false.\r\n",
    "[error] [CheckStage] Check stage Init failed. Status: false.\r\n",
    "[info] [App] [main] Start shutdown...\r\n",
    "[info] [ScriptingMgr] [shutdown] successfully!\r\n",
    "[info] [App] [main] Quit with code: 1\r\n",
};

// Runs the program to its end in dir and returns everything it printed; it ends with
// expectedStatus.
std::string runProgram(const testsupport::TempDir& dir, int expectedStatus = 0)
{
    // No config is written here; each test writes its own into dir before the run.
    testsupport::ChildOptions options;
    options.captureOutput = true;
    options.workingDir = dir.path().string();
    options.env = {{"LANG", "C.UTF-8"}};
    testsupport::ChildProcess child({SCRIPT_HOST_PROGRAM}, options);
    // wait gives no status while the program still runs after 60 s; it is then stopped so the test
    // cannot hang, and its output so far goes into the failure.
    const auto status = child.wait(60s);
    if (!status) {
        child.stop();
        ADD_FAILURE() << "the program did not end:\n" << child.output();
    } else {
        // WIFEXITED is false for a program ended by a signal, so a crash fails this even when
        // expectedStatus is 0.
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == expectedStatus) << child.output();
    }
    return child.output();
}

void useEntry(const testsupport::TempDir& dir, const std::string& entry)
{
    // The config holds only the [script] section, so the entry path is the one setting the test
    // chooses.
    dir.write("config/config.toml", "[script]\nentry = \"" + entry + "\"\n");
}

void expectInOrder(const std::string& output, const std::vector<std::string>& texts)
{
    // Each text must be found after the end of the previous match, so a text listed twice, such as
    // the repeated require line, must appear twice. ASSERT_NE returns from this helper only, so
    // the calling test goes on after a miss.
    std::size_t from = 0;
    for (const std::string& text : texts) {
        const std::size_t at = output.find(text, from);
        ASSERT_NE(at, std::string::npos) << "missing after offset " << from << ": " << text << "\n" << output;
        from = at + text.size();
    }
}

TEST(ScriptHost, TheEmbeddedEntryWinsOverAFileOfTheSamePathAndRunsTheLifecycle)
{
    testsupport::TempDir dir;
    // No config is written, so the default entry script/init.lua is used; the embedded copy runs
    // and this disk file never prints.
    dir.write("script/init.lua", "print('disk entry') return {}");
    const std::string output = runProgram(dir);
    EXPECT_EQ(output.find("disk entry"), std::string::npos) << output;
    // No [CheckStage] line means no start stage failed.
    EXPECT_EQ(output.find("[CheckStage]"), std::string::npos) << output;
    // canonical resolves symbolic links in the temp path, so it matches the path the script prints
    // for package.path.
    const std::string workingDir = fs::canonical(dir.path()).string();
    expectInOrder(output, {
        "[info] [ZORN] init zorn lua module successfully!\r\n",
        "[info] [LuaScriptMgr] [loadBindings] load modules successfully.\r\n",
        "[debug] [LuaScriptMgr] load lua entiry from | Embed |\r\n",
        "[info] [Script] loaded entry file: script/init.lua\r\n",
        "embedded entry: load_config",
        // Keys in order: the JSON object keeps them sorted.
        "[info] [LuaScriptMgr] script config: {\"app_name\":\"Fixture\",\"startup\":true,\"tray_exit\":\"Quit\","
        "\"version\":\"1.0\"}\r\n",
        "[info] [LuaScriptMgr] [before_init] successfully!\r\n",
        "[info] [ScriptingMgr] [before_init] successfully!\r\n",
        "init ran; zorn 0.1.0 0.1.0 alpha",
        "package.path begins with " + workingDir + "/script/?.lua;",
        "[info] [ScriptingMgr] [init] successfully!\r\n",
        "update asked to stop; running false",
        "[info] [App] [main] Start shutdown...\r\n",
        "shutdown ran after 3 frames",
        "[debug] [Script] LuaScriptMgr shutdown\r\n",
        "[info] [ScriptingMgr] [shutdown] successfully!\r\n",
        "[info] [App] [main] Start post-shutdown...\r\n",
        "[info] [ScriptingMgr] [post shutdown] successfully!\r\n",
    });
}

TEST(ScriptHost, AnEntryThatIsNotEmbeddedIsReadFromTheDisk)
{
    testsupport::TempDir dir;
    useEntry(dir, "main.lua");
    // init stops the program, but the stage's result decides: the frame loop still runs.
    dir.write("main.lua", "print('disk entry ran')\n"
                          "local stop = function() zorn.app.set_running(false) end\n"
                          "return { load_config = function() return {} end, init = stop,\n"
                          "  update = function() print('a frame ran') stop() end,\n"
                          "  shutdown = function() end, on_keyboard_hook = function() return false end }\n");
    // runProgram expects status 0 although init asked to stop; the expected lines show one frame
    // still ran before the shutdown.
    const std::string output = runProgram(dir);
    expectInOrder(output, {
        "[debug] [LuaScriptMgr] load lua entiry from  | File |\r\n",
        "disk entry ran",
        "[info] [Script] loaded entry file: main.lua\r\n",
        "[info] [LuaScriptMgr] script config: null\r\n",
        "[info] [ScriptingMgr] [init] successfully!\r\n",
        "a frame ran",
        "[info] [App] [main] Start shutdown...\r\n",
    });
}

TEST(ScriptHost, AConfigurationWithoutAJsonFormIsRefusedAndTheStartGoesOn)
{
    testsupport::TempDir dir;
    useEntry(dir, "script/entries/unconvertible_config.lua");
    // The entry's config has a number as a table key, which cannot become a JSON object; the
    // config is logged as null and the start continues.
    const std::string output = runProgram(dir);
    expectInOrder(output, {
        "[error] [LuaScriptMgr] script config refused: luaToJson: a table key must be a string, received number\r\n",
        "[info] [LuaScriptMgr] script config: null\r\n",
        "[info] [ScriptingMgr] [before_init] successfully!\r\n",
        "init ran",
        "[info] [ScriptingMgr] [init] successfully!\r\n",
    });
}

// A failed start ends with status 1 and, last, one plain line: the script's error where the
// script stopped the start, else a pointer to the log.
TEST(ScriptHost, StartUpFailuresFailTheStageAndStillShutDown)
{
    // The last line of a failed start when the script gave no error of its own.
    const std::string seeTheLog = ": did not start; the log above says why.\n";
    struct Case {
        const char* entry;
        std::vector<std::string> expected;
        std::string line;
    };
    // In each case the first expected text is checked before failedStartLines, the rest only for
    // being present anywhere; line is what the output must end with, and for failing_config it is
    // the script's own error.
    const Case cases[] = {
        {"missing.lua", {"[error] [Script] cannot find entry script to init gui!\n            Entry: missing.lua\r\n"},
         seeTheLog},
        {"broken.lua", {"[error] [Script] cannot find entry script to init gui!\n            Entry: broken.lua\r\n"},
         seeTheLog},
        {"script/entries/not_a_table.lua", {"[error] [Script] the entry script returned no table\r\n"}, seeTheLog},
        // The functions that were there stay bound, so the script's shutdown still runs.
        {"script/entries/no_hook.lua",
         {"[error] [Script] invalid load_config/init/update/shutdown/on_keyboard_hook func!\r\n", "shutdown ran"},
         seeTheLog},
        {"script/entries/not_callable.lua",
         {"[error] [Script] update of the entry module is not a function\r\n", "shutdown ran"}, seeTheLog},
        {"script/entries/failing_config.lua",
         {"[error] [Script] Call before_init failed, sol::error::what() is:\n", "configuration refused\nstack traceback:",
          "shutdown ran"},
         ": configuration refused\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case runs in a fresh directory with its own config.
        testsupport::TempDir dir;
        useEntry(dir, c.entry);
        // Written in every case but read only by the broken.lua entry; its unclosed table does not
        // compile, and the expected message is the same as for a missing file.
        dir.write("broken.lua", "return {");
        const std::string output = runProgram(dir, 1);
        std::vector<std::string> expected = c.expected;
        // The script's own lines come between the failure and the shutdown lines; the log
        // lines keep their order.
        expectInOrder(output, {expected.front()});
        // This search starts again at offset 0, so the failure line and failedStartLines are each
        // ordered within themselves, not against each other.
        expectInOrder(output, failedStartLines);
        EXPECT_TRUE(output.ends_with(c.line)) << output;
        // init must never run once a start stage failed.
        EXPECT_EQ(output.find("init ran"), std::string::npos) << output;
        // The texts after the first may appear anywhere in the output.
        for (std::size_t i = 1; i < expected.size(); ++i)
            EXPECT_NE(output.find(expected[i]), std::string::npos) << expected[i] << "\n" << output;
    }
}

TEST(ScriptHost, RequireReadsEmbeddedModulesOnlyAndCachesThem)
{
    testsupport::TempDir dir;
    useEntry(dir, "script/entries/requires.lua");
    // A disk file at com.extra's path, so the failed require shows that require does not read the
    // disk.
    dir.write("script/com/extra.lua", "return { answer = 'from disk' }");
    const std::string output = runProgram(dir);
    expectInOrder(output, {
        "[debug]   -> [LoadFileRequire] : com.const\r\n",
        "[debug]   -> [CustomRequire] use embed: com.const\r\n",
        "require com.const gave 42 named com.const",
        "require com.const gave 42 named com.const",
        "const chunk ran 1 time(s)",
        "[error]   -> [CustomRequire] load embed error: cannot find com.extra\r\n",
        "[debug]   -> [CustomRequire] use origin: com.extra\r\n",
        "require com.extra failed: module 'com.extra' not found:This is not the module you're looking for!",
        // The compile message names the module as its chunk.
        "require bad.syntax failed: module 'bad.syntax' not found:[string \"bad.syntax\"]:2: ",
        "near '<eof>'",
    });
}

TEST(ScriptHost, ScriptErrorsAreLoggedWithATracebackAndTheProgramGoesOn)
{
    testsupport::TempDir dir;
    useEntry(dir, "script/entries/raising.lua");
    const std::string output = runProgram(dir);
    expectInOrder(output, {
        "[info] [LuaScriptMgr] script config: [1,2,3]\r\n",
        "[error] [Script] Call update failed, sol::error::what() is:\n",
        "update broke on frame 1\nstack traceback:",
        "in function 'fail_in_update'",
        "[error] [Script] Call update failed, sol::error::what() is:\n",
        "update broke on frame 2\nstack traceback:",
        "[error] [Script] Call shutdown failed, sol::error::what() is:\n",
        "shutdown broke",
        "[debug] [Script] LuaScriptMgr shutdown\r\n",
        "[info] [App] [main] Quit with code: 0\r\n",
    });
    // Update fails on frames 1 and 2; no line anywhere may report a third frame's failure.
    EXPECT_EQ(output.find("update broke on frame 3"), std::string::npos) << output;
}

} // namespace
