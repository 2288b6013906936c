/*
 * Sets up the UI library and its Lua bindings for each test and tears them down in reverse, with
 * helpers that filter the recorded log, check error messages and write test files.
 */
#include "BindingTest.h"

namespace bindingtest {

std::vector<LogLine> RecordingSystemInterface::Starting(const std::string& prefix) const
{
    std::vector<LogLine> found;
    // rfind(prefix, 0) == 0 is a prefix test; matching lines keep the order they were logged in.
    for (const LogLine& line : lines)
        if (line.text.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

BindingTest::BindingTest()
{
    // The system and render interfaces must be in place before Initialise, and the host log before
    // the Lua bindings are set up.
    Rml::SetSystemInterface(&system_interface);
    Rml::SetRenderInterface(&render_interface);
    Rml::Initialise();
    Rml::SolLua::SetHostLog(&host_log);
    Rml::SolLua::Initialise(lua);
    context = Rml::CreateContext("main", {400, 300});
}

BindingTest::~BindingTest()
{
    // The library shuts down first, while the Lua state of the base class is still alive; the base
    // destructor runs only after this one.
    Rml::Shutdown();
    Rml::SolLua::SetHostLog(nullptr);
}

void BindingTest::ExpectErrors(const std::vector<std::pair<std::string, std::string>>& cases)
{
    for (const auto& [statement, fragment] : cases) {
        const std::string message = errorOf(statement);
        // A fragment counts as found anywhere in the message; on failure the statement and the
        // full message are printed.
        EXPECT_NE(message.find(fragment), std::string::npos) << statement << ": " << message;
    }
}

std::string BindingTest::WriteFile(const std::string& name, const std::string& content) const
{
    // dir.write places the file under the temporary directory, and the returned path joins the
    // same directory and name.
    dir.write(name, content);
    return (dir / name).string();
}

} // namespace bindingtest
