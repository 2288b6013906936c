// Library start and stop, contexts, the default system and file interfaces, and the log.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MainPanel.h"

namespace {

// Keeps every log message with its type so tests can check what the library logged; it returns
// true for every message.
class RecordingSystemInterface : public Rml::SystemInterface {
public:
    bool LogMessage(Rml::Log::Type type, const Rml::String& message) override
    {
        messages.emplace_back(type, message);
        return true;
    }
    // Substring match over every message logged so far, whatever its type.
    bool Logged(const std::string& text) const
    {
        for (const auto& [type, message] : messages)
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::pair<Rml::Log::Type, Rml::String>> messages;
};

// Sets both interfaces but does not initialise the library, so each test calls Initialise itself.
// Shutdown clears both interfaces again, as the shutdown test checks.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Rml::SetSystemInterface(&system_interface);
        Rml::SetRenderInterface(&render_interface);
    }
    void TearDown() override { Rml::Shutdown(); }

    RecordingSystemInterface system_interface;
    testpanel::NullRenderInterface render_interface;
};

TEST_F(CoreTest, ContextsNeedTheLibraryARenderInterfaceAndAFreeName)
{
    // Before Initialise, creating a context fails even though a render interface is set.
    EXPECT_EQ(Rml::CreateContext("main", {10, 10}), nullptr);
    ASSERT_TRUE(Rml::Initialise());
    Rml::Context* main = Rml::CreateContext("main", {400, 250});
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetDimensions(), Rml::Vector2i(400, 250));
    EXPECT_FLOAT_EQ(main->GetDensityIndependentPixelRatio(), 1.0f);
    EXPECT_EQ(Rml::GetContext("main"), main);
    EXPECT_EQ(Rml::GetContext(0), main);

    // Reusing an existing name fails, and the failure is logged.
    EXPECT_EQ(Rml::CreateContext("main", {10, 10}), nullptr);
    EXPECT_TRUE(system_interface.Logged("Failed to create context 'main', context already exists."));

    // With no global render interface, a context can only be made when one is passed in, and it
    // then uses that one.
    Rml::SetRenderInterface(nullptr);
    EXPECT_EQ(Rml::CreateContext("other", {10, 10}), nullptr);
    testpanel::NullRenderInterface own;
    Rml::Context* other = Rml::CreateContext("other", {10, 10}, &own);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetRenderInterface(), &own);
    EXPECT_EQ(Rml::GetNumContexts(), 2);
}

TEST_F(CoreTest, ShutdownForgetsEverythingAndIsSafeTwice)
{
    ASSERT_TRUE(Rml::Initialise());
    ASSERT_NE(Rml::CreateContext("main", {10, 10}), nullptr);
    // Shutdown drops the contexts and both interfaces, so the render interface must be set again
    // before the next Initialise.
    Rml::Shutdown();
    EXPECT_EQ(Rml::GetContext("main"), nullptr);
    EXPECT_EQ(Rml::GetRenderInterface(), nullptr);
    EXPECT_EQ(Rml::GetSystemInterface(), nullptr);
    Rml::Shutdown();
    // A second life works like the first.
    Rml::SetRenderInterface(&render_interface);
    ASSERT_TRUE(Rml::Initialise());
    EXPECT_NE(Rml::CreateContext("main", {10, 10}), nullptr);
}

// The plugin is registered only after the context exists. Across two Shutdown calls it hears of
// shutdown once, and by then no contexts are left.
TEST_F(CoreTest, PluginsHearOfShutdownOnceAfterTheContextsAreGone)
{
    struct CountingPlugin : Rml::Plugin {
        void OnShutdown() override
        {
            ++shutdowns;
            contexts_left = Rml::GetNumContexts();
        }
        int shutdowns = 0;
        int contexts_left = -1;
    } plugin;
    ASSERT_TRUE(Rml::Initialise());
    ASSERT_NE(Rml::CreateContext("main", {10, 10}), nullptr);
    Rml::RegisterPlugin(&plugin);
    Rml::Shutdown();
    Rml::Shutdown();
    EXPECT_EQ(plugin.shutdowns, 1);
    EXPECT_EQ(plugin.contexts_left, 0);
}

TEST_F(CoreTest, MissingOrMalformedDocumentsLoadAsNothing)
{
    ASSERT_TRUE(Rml::Initialise());
    Rml::Context* context = Rml::CreateContext("main", {10, 10});
    EXPECT_EQ(context->LoadDocument("/no/such/document.rml"), nullptr);
    EXPECT_TRUE(system_interface.Logged("Unable to open file /no/such/document.rml."));
    // The div is never closed, so parsing fails; the log names the document by the second
    // argument.
    EXPECT_EQ(context->LoadDocumentFromMemory("<rml><body><div></body></rml>", "broken.rml"), nullptr);
    EXPECT_TRUE(system_interface.Logged("Failed to parse document broken.rml"));
    EXPECT_EQ(context->GetNumDocuments(), 0);
}

// levels nested divs around a text.
std::string NestedDivs(int levels)
{
    std::string rml;
    for (int i = 0; i < levels; ++i)
        rml += "<div>";
    rml += "x";
    for (int i = 0; i < levels; ++i)
        rml += "</div>";
    return rml;
}

// The deepest element below root along first children, and its depth.
std::pair<Rml::Element*, int> Deepest(Rml::Element& root)
{
    Rml::Element* deepest = &root;
    int depth = 0;
    // Depth grows by one for each child stepped into, so root alone gives 0 and root with one
    // child and one grandchild gives 2.
    for (Rml::Element* child = root.GetFirstChild(); child; child = child->GetFirstChild(), ++depth)
        deepest = child;
    return {deepest, depth};
}

TEST_F(CoreTest, ContentNestedBeyondTheDepthLimitIsDroppedWithOneWarningPerLoad)
{
    ASSERT_TRUE(Rml::Initialise());
    Rml::Context* context = Rml::CreateContext("main", {10, 10});
    const auto warnings = [this] {
        return std::count_if(system_interface.messages.begin(), system_interface.messages.end(), [](const auto& entry) {
            return entry.first == Rml::Log::LT_WARNING && entry.second.find("nested deeper than 256 levels") != std::string::npos;
        });
    };
    // 100000 levels is far past the limit. The load still succeeds with the content cut at depth
    // 256, counted from the document, and it logs one warning for the load, not one per dropped
    // element.
    const std::string far_too_deep = NestedDivs(100000);
    Rml::ElementDocument* document =
        context->LoadDocumentFromMemory("<rml><body>" + far_too_deep + "</body></rml>", "deep.rml");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Deepest(*document).second, 256);
    EXPECT_EQ(warnings(), 1);
    document->Show();
    context->Update();
    context->Render();

    // A fragment counts its depth from the root of the tree it joins.
    Rml::Element* first = document->GetFirstChild();
    // The fragment joins at the document's first child, so it is cut at 256 again, counted from
    // the document, and the load adds one warning.
    first->SetInnerRML(far_too_deep);
    EXPECT_EQ(Deepest(*document).second, 256);
    EXPECT_EQ(warnings(), 2);
    Rml::Element* deepest = Deepest(*document).first;
    // The deepest element already sits at the limit, so neither the div nor the text child is
    // kept, and each load warns once, bringing the count to 4.
    deepest->SetInnerRML("<div/>");
    deepest->SetInnerRML("text");
    EXPECT_EQ(deepest->GetNumChildren(), 0);
    EXPECT_EQ(warnings(), 4);

    // Content that reaches the limit exactly is kept whole.
    first->SetInnerRML(NestedDivs(254));
    const auto [innermost, depth] = Deepest(*document);
    EXPECT_EQ(depth, 256);
    ASSERT_NE(dynamic_cast<Rml::ElementText*>(innermost), nullptr);
    EXPECT_EQ(static_cast<Rml::ElementText*>(innermost)->GetText(), "x");
    EXPECT_EQ(warnings(), 4);
    context->Update();
    context->Render();
}

TEST_F(CoreTest, LogKeepsAtMost1022Characters)
{
    // No Initialise here: Log::Message still reaches the system interface. The 2002-character
    // result is cut to 1022 characters, keeping the start.
    const std::string long_text(2000, 'x');
    Rml::Log::Message(Rml::Log::LT_ERROR, "[%s]", long_text.c_str());
    ASSERT_EQ(system_interface.messages.size(), 1u);
    EXPECT_EQ(system_interface.messages[0].first, Rml::Log::LT_ERROR);
    EXPECT_EQ(system_interface.messages[0].second.size(), 1022u);
    EXPECT_EQ(system_interface.messages[0].second.substr(0, 3), "[xx");
}

// The path of the document, a path found in it, and the expected join.
struct JoinCase {
    std::string document;
    std::string path;
    std::string joined;
};

class JoinPathTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, JoinsRelativeToTheDocumentsDirectory)
{
    // JoinPath of the base SystemInterface is called on its own, with no library state.
    Rml::SystemInterface system;
    Rml::String joined;
    system.JoinPath(joined, GetParam().document, GetParam().path);
    EXPECT_EQ(joined, GetParam().joined);
}

// Paths resolve against the document's directory, and backslashes in it become slashes. ".."
// removes a directory when there is one and is kept otherwise. A leading slash is dropped, a
// drive-letter path stays as it is, and a document with no directory leaves the path unchanged.
INSTANTIATE_TEST_SUITE_P(
    Paths, JoinPathTest,
    ::testing::Values(JoinCase{"res/ui/main_ui/main_ui.rml", "main_ui.rcss", "res/ui/main_ui/main_ui.rcss"},
                      JoinCase{"res/ui/main_ui/main_ui.rml", "pin_inactive.svg", "res/ui/main_ui/pin_inactive.svg"},
                      JoinCase{"res\\ui\\doc.rml", "a.rcss", "res/ui/a.rcss"},
                      JoinCase{"res/ui/main_ui/main_ui.rml", "../common/x.rcss", "res/ui/common/x.rcss"},
                      JoinCase{"doc.rml", "../x.rcss", "../x.rcss"},
                      JoinCase{"res/ui/doc.rml", "/abs/x.rcss", "abs/x.rcss"},
                      JoinCase{"res/ui/doc.rml", "C:\\Windows\\Fonts\\a.ttf", "C:\\Windows\\Fonts\\a.ttf"},
                      JoinCase{"doc.rml", "x.svg", "x.svg"}));

// A file interface whose files claim to be longer than they are.
class ShortFileInterface : public Rml::FileInterface {
public:
    // Only "short" opens, as handle 1; any other path gives 0, which LoadFile treats as failure.
    Rml::FileHandle Open(const Rml::String& path) override { return path == "short" ? 1 : 0; }
    void Close(Rml::FileHandle) override {}
    // Each read yields at most 3 bytes while Tell reports 10, so the file claims more bytes than
    // can be read from it.
    size_t Read(void* buffer, size_t size, Rml::FileHandle) override
    {
        const size_t count = std::min<size_t>(size, 3);
        std::fill_n(static_cast<char*>(buffer), count, 'a');
        return count;
    }
    bool Seek(Rml::FileHandle, long, int) override { return true; }
    size_t Tell(Rml::FileHandle) override { return 10; }
};

// LoadFile here is the base FileInterface's. It keeps the 3 bytes read, logs the shortfall, and
// still returns true.
TEST_F(CoreTest, ShortReadIsLoggedAndKeepsWhatWasRead)
{
    ShortFileInterface files;
    Rml::String data;
    EXPECT_TRUE(files.LoadFile("short", data));
    EXPECT_EQ(data, "aaa");
    EXPECT_TRUE(system_interface.Logged("Could only read 3 of 10 bytes from file short"));
    EXPECT_FALSE(files.LoadFile("missing", data));
}

} // namespace
