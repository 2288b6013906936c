// Runs the tests of the script modules that use the engine's script globals (host/*_test.lua)
// on the engine's own script host: zos, zdb, znet and zorn as the program registers them, data
// files in a fresh working directory per test, and network answers from a loopback server.
// Each test starts with the application's modules unloaded, so singletons and settings are new.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "HttpTestServer.h"
#include "LuaTestFiles.h"
#include "ScriptHostTestSupport.h"

namespace {

using luatest::LuaTest;
using testsupport::HttpTestServer;

// The script's print writes to standard output; the runner reads it back from a file.
class StdoutToFile {
public:
    explicit StdoutToFile(const std::filesystem::path& file) : path_(file)
    {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
    ~StdoutToFile()
    {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    StdoutToFile(const StdoutToFile&) = delete;
    StdoutToFile& operator=(const StdoutToFile&) = delete;

    // The printed lines so far, without the engine log's own lines (thread and time first).
    std::vector<std::string> printed() const
    {
        std::fflush(stdout);
        const std::regex logLine(R"(^\[T:\d+ *\] \[\d{4}-\d\d-\d\d )");
        std::istringstream text(testsupport::readFile(path_));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) {
            if (!std::regex_search(line, logLine))
                lines.push_back(line);
        }
        return lines;
    }

private:
    std::filesystem::path path_;
    int saved_ = -1;
};

class ScriptHost : public servicestest::ScriptHostTest, public ::testing::WithParamInterface<LuaTest> {
protected:
    static void SetUpTestSuite()
    {
        ScriptHostTest::SetUpTestSuite();
        script("package.path = '" SCRIPT_DIR "/?.lua;" LUA_TEST_DIR "/?.lua;" LUA_CHECK_DIR "/?.lua;' .. package.path\n"
               // The program embeds script/ at build time; here the same files are read from the tree.
               "table.insert(package.loaders, 1, function(name)\n"
               "  local path = package.searchpath(name, package.path)\n"
               "  return path and assert(loadfile(path)) or ('no file for ' .. name)\n"
               "end)\n"
               "local base = {}\n"
               "for name in pairs(package.loaded) do base[name] = true end\n"
               "function forget_modules()\n"
               "  for name in pairs(package.loaded) do if not base[name] then package.loaded[name] = nil end end\n"
               "end\n");
        bindHarness();
    }

    void SetUp() override
    {
        ScriptHostTest::SetUp();
        work = std::make_unique<testsupport::TempDir>();
        std::filesystem::current_path(work->path());
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_US.UTF-8", 1);
        script("forget_modules()");
        output = std::make_unique<StdoutToFile>(work->path() / "printed.txt");
    }

    void TearDown() override
    {
        output.reset();
        server.reset();
        std::filesystem::current_path(dir->path());
        work.reset();
        ScriptHostTest::TearDown();
    }

    // What the tests reach through the global table "harness".
    static void bindHarness()
    {
        sol::table harness = lua().create_named_table("harness");
        harness.set_function("printed", [] {
            sol::table lines = lua().create_table();
            int index = 0;
            for (const std::string& line : current->output->printed())
                lines.set(++index, line);
            return lines;
        });
        harness.set_function("logged", [](const std::string& text) { return current->log->find(text).size(); });
        harness.set_function("set_locale", [](const std::string& name) { setenv("LANG", name.c_str(), 1); });
        // serve({{path, status, body}, ...}) -> the server's address; other paths echo the request.
        // A number as the body answers a JSON string of that many bytes.
        harness.set_function("serve", [](sol::table answers) {
            std::vector<testsupport::FixedAnswer> fixed;
            for (std::size_t i = 1; i <= answers.size(); ++i) {
                sol::table answer = answers[i];
                testsupport::FixedAnswer next{answer.get<std::string>(1), answer.get<int>(2)};
                if (answer.get<sol::object>(3).get_type() == sol::type::number)
                    next.bodySize = answer.get<std::size_t>(3);
                else
                    next.body = answer.get<std::string>(3);
                fixed.push_back(next);
            }
            current->server = std::make_unique<HttpTestServer>(std::nullopt, fixed);
            return current->server->url("");
        });
        // requests(path, count): the first count requests to path, waiting up to ten seconds for them.
        harness.set_function("requests", [](const std::string& path, std::size_t count) {
            sol::table found;
            int matching = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            do {
                found = lua().create_table();
                matching = 0;
                for (const auto& request : current->server->requests()) {
                    if (request.path == path)
                        found.set(++matching, lua().create_table().set("method", request.method, "query", request.query,
                                                                        "body", request.body));
                }
                if (static_cast<std::size_t>(matching) >= count)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } while (std::chrono::steady_clock::now() < deadline);
            return found;
        });
        // pump_until(condition): runs frames until condition() is true; false after ten seconds.
        harness.set_function("pump_until", [](sol::protected_function condition) {
            for (int frame = 0; frame < 2000; ++frame) {
                BaseApp::instance()->pumpResponses();
                auto result = condition();
                if (result.valid() && result.get<bool>())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        });
    }

    // Runs one test function; returns the error text, empty when it passes.
    std::string run(const LuaTest& test)
    {
        current = this;
        const std::string file = std::string(LUA_TEST_DIR) + "/" + test.file + ".lua";
        auto result = lua().safe_script("return xpcall(dofile('" + file + "')." + test.name + ", debug.traceback)");
        current = nullptr;
        if (!result.valid())
            return result.get<std::string>();
        if (result.get<bool>(0))
            return {};
        return result.get<std::string>(1);
    }

    std::unique_ptr<testsupport::TempDir> work;
    std::unique_ptr<StdoutToFile> output;
    std::unique_ptr<HttpTestServer> server;
    static inline ScriptHost* current = nullptr;
};

TEST_P(ScriptHost, Passes)
{
    const std::string error = run(GetParam());
    output.reset();
    EXPECT_EQ(error, "");
}

INSTANTIATE_TEST_SUITE_P(Lua, ScriptHost, ::testing::ValuesIn(luatest::testsIn(LUA_TEST_DIR)), luatest::testName);

} // namespace
