// Lua documents: loading through a context, their scripts and environments, their calls.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BindingTest.h"

namespace {

using bindingtest::BindingTest;

// Serves files from the disk like the library's own interface, remembering what was opened.
class CountingFileInterface : public Rml::FileInterface {
public:
    Rml::FileHandle Open(const Rml::String& path) override
    {
        // Every requested path is recorded in order, even one that fopen then fails to open.
        opened.push_back(path);
        return Rml::FileHandle(std::fopen(path.c_str(), "rb"));
    }
    void Close(Rml::FileHandle file) override { std::fclose(reinterpret_cast<FILE*>(file)); }
    size_t Read(void* buffer, size_t size, Rml::FileHandle file) override
    {
        return std::fread(buffer, 1, size, reinterpret_cast<FILE*>(file));
    }
    bool Seek(Rml::FileHandle file, long offset, int origin) override
    {
        return std::fseek(reinterpret_cast<FILE*>(file), offset, origin) == 0;
    }
    size_t Tell(Rml::FileHandle file) override { return size_t(std::ftell(reinterpret_cast<FILE*>(file))); }

    std::vector<std::string> opened;
};

std::string DocumentWithScripts(const std::string& head_scripts, const std::string& body)
{
    // The title is always Window, head_scripts go inside head and body inside body, so either may
    // be empty.
    return "<rml><head><title>Window</title>" + head_scripts + "</head><body>" + body + "</body></rml>";
}

class DocumentTest : public BindingTest {
protected:
    // Loads the document through zui into the global `name`.
    void LoadAs(const std::string& name, const std::string& path)
    {
        // The path is pasted between single quotes without escaping, so it must contain no quote
        // or backslash.
        Execute(name + " = zui.GetContext('main'):LoadDocument('" + path + "')");
    }
};

TEST_F(DocumentTest, ScriptFilesRunInTheDocumentsOwnEnvironment)
{
    CountingFileInterface files;
    Rml::SetFileInterface(&files);
    // first.lua defines answer in its own environment, reads marker through the fallback to _G,
    // and publishes a closure on _G that still sees its own answer. second.lua checks that answer
    // is not visible from another document.
    WriteFile("first.lua", "answer = 42\n_G.first_read_global = marker\n_G.first_answer = function() return answer end\n");
    WriteFile("second.lua", "_G.second_saw = answer\nanswer = 'second'\n");
    const std::string first = WriteFile("first.rml", DocumentWithScripts(
        R"(<script src="first.lua"/><script>inline_ran = true</script>)", R"(<div/><script>inline_ran = true</script>)"));
    const std::string second = WriteFile("second.rml", DocumentWithScripts(R"(<script src="second.lua"/>)", ""));

    Execute("marker = 'from globals'");
    LoadAs("first", first);
    LoadAs("second", second);

    ASSERT_EQ(context->GetNumDocuments(), 2);
    // Globals a script defines stay in its document's environment, whose reads fall back to _G.
    EXPECT_EQ(run<int>("return first_answer()"), 42);
    EXPECT_EQ(run<std::string>("return first_read_global"), "from globals");
    EXPECT_TRUE(run<bool>("return answer == nil and second_saw == nil"));
    // Lua inside a document never runs.
    EXPECT_TRUE(run<bool>("return inline_ran == nil"));
    // Script files come straight from the disk, never through the file interface.
    EXPECT_EQ(files.opened, (std::vector<std::string>{first, second}));
    EXPECT_TRUE(system_interface.Starting("[LUA][ERROR]").empty());
    // files is destroyed at the end of the test, so the library must stop using it first.
    Rml::SetFileInterface(nullptr);
}

TEST_F(DocumentTest, AFailingScriptIsLoggedAndTheDocumentStillLoads)
{
    WriteFile("syntax.lua", "this is not lua");
    WriteFile("raises.lua", "error('raised by the script')");
    const std::string path = WriteFile("doc.rml", DocumentWithScripts(
        R"(<script src="syntax.lua"/><script src="raises.lua"/><script src="missing.lua"/>)", R"(<div id="d"/>)"));
    LoadAs("doc", path);

    EXPECT_TRUE(run<bool>("return doc:GetElementById('d') ~= nil"));
    // The trailing space in the prefix is part of the match.
    const auto errors = system_interface.Starting("[LUA][ERROR] ");
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& line : errors)
        EXPECT_EQ(line.type, Rml::Log::LT_ERROR);
    // Errors are logged in the order of the script tags.
    EXPECT_NE(errors[0].text.find("syntax.lua"), std::string::npos);
    EXPECT_NE(errors[1].text.find("raised by the script"), std::string::npos);
    EXPECT_NE(errors[2].text.find("missing.lua"), std::string::npos);
}

TEST_F(DocumentTest, DocumentCallsAndProperties)
{
    const std::string path = WriteFile("doc.rml", DocumentWithScripts("", R"(<div id="d"/>)"));
    LoadAs("doc", path);
    Rml::ElementDocument* document = context->GetDocument(0);
    ASSERT_NE(document, nullptr);

    // A document prints as a plain userdata address.
    EXPECT_TRUE(run<bool>("return tostring(doc):match('^userdata: 0x%x+$') ~= nil"));
    EXPECT_EQ(run<std::string>("return doc.title"), "Window");
    EXPECT_EQ(run<std::string>("return doc.url"), path);
    // The document element itself is the body, so its tag name is body.
    EXPECT_EQ(run<std::string>("return doc.tag_name"), "body");
    EXPECT_TRUE(run<bool>("return doc.context == zui.GetContext('main')"));
    EXPECT_TRUE(run<bool>("return doc:GetElementById('d').owner_document == doc"));

    Execute("doc:Show()");
    EXPECT_EQ(document->GetLocalProperty("visibility")->ToString(), "visible");
    Execute("doc:Hide()");
    EXPECT_EQ(document->GetLocalProperty("visibility")->ToString(), "hidden");
    Execute("doc:UpdateDocument() doc:ReloadStyleSheet()");

    // Close removes the document from the context, yet the Lua handle and its elements stay
    // usable.
    Execute("doc:Close()");
    EXPECT_EQ(context->GetNumDocuments(), 0);
    EXPECT_TRUE(run<bool>("return doc.context == nil and doc:GetElementById('d') ~= nil"));
    // A file that does not exist gives nil rather than raising an error.
    EXPECT_TRUE(run<bool>("return zui.GetContext('main'):LoadDocument('/no/such.rml') == nil"));
}

// A program that ends without shutting the library down releases its open documents from the
// library's own process-long state, after every other static object may be gone.
TEST_F(DocumentTest, ADocumentStillOpenWhenTheProcessEndsIsReleasedCleanly)
{
    const std::string path = WriteFile("doc.rml", DocumentWithScripts("", R"(<div id="d"/>)"));
    // The block runs in a child process that exits without calling Rml::Shutdown, so the open
    // document is released by the library's static teardown; a crash there, or the code 2 used
    // when loading fails, fails the test.
    EXPECT_EXIT(
        {
            if (!context->LoadDocument(path))
                std::exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
