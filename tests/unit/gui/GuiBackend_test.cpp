// GLFW keys and modifier bits as the UI library's identifiers and flags, and what a key press
// becomes for a context.
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include "MainPanel.h"
#include "gui/GuiBackend.h"

namespace {

using namespace Rml::Input;

// Each run maps a block of consecutive GLFW codes to consecutive identifiers, so {GLFW_KEY_A,
// KI_A, 26} checks A..Z against KI_A+0..KI_A+25; the counts add up to 104 keys: 1+10+26, then 19
// single keys (80 with F1..F24), 10 keypad digits, and 14 more singles.
TEST(GuiBackend, ConvertsTheKeysOfItsTableAndNoOther)
{
    struct Run {
        int firstKey;
        KeyIdentifier firstIdentifier;
        int count;
    };
    const std::vector<Run> runs = {
        {GLFW_KEY_SPACE, KI_SPACE, 1},       {GLFW_KEY_0, KI_0, 10},
        {GLFW_KEY_A, KI_A, 26},              {GLFW_KEY_ESCAPE, KI_ESCAPE, 1},
        {GLFW_KEY_ENTER, KI_RETURN, 1},      {GLFW_KEY_TAB, KI_TAB, 1},
        {GLFW_KEY_BACKSPACE, KI_BACK, 1},    {GLFW_KEY_INSERT, KI_INSERT, 1},
        {GLFW_KEY_DELETE, KI_DELETE, 1},     {GLFW_KEY_RIGHT, KI_RIGHT, 1},
        {GLFW_KEY_LEFT, KI_LEFT, 1},         {GLFW_KEY_DOWN, KI_DOWN, 1},
        {GLFW_KEY_UP, KI_UP, 1},             {GLFW_KEY_PAGE_UP, KI_PRIOR, 1},
        {GLFW_KEY_PAGE_DOWN, KI_NEXT, 1},    {GLFW_KEY_HOME, KI_HOME, 1},
        {GLFW_KEY_END, KI_END, 1},           {GLFW_KEY_CAPS_LOCK, KI_CAPITAL, 1},
        {GLFW_KEY_SCROLL_LOCK, KI_SCROLL, 1}, {GLFW_KEY_NUM_LOCK, KI_NUMLOCK, 1},
        {GLFW_KEY_PRINT_SCREEN, KI_SNAPSHOT, 1}, {GLFW_KEY_PAUSE, KI_PAUSE, 1},
        {GLFW_KEY_F1, KI_F1, 24},            {GLFW_KEY_KP_0, KI_NUMPAD0, 10},
        {GLFW_KEY_KP_DECIMAL, KI_DECIMAL, 1}, {GLFW_KEY_KP_DIVIDE, KI_DIVIDE, 1},
        {GLFW_KEY_KP_MULTIPLY, KI_MULTIPLY, 1}, {GLFW_KEY_KP_SUBTRACT, KI_SUBTRACT, 1},
        {GLFW_KEY_KP_ADD, KI_ADD, 1},        {GLFW_KEY_KP_ENTER, KI_NUMPADENTER, 1},
        {GLFW_KEY_KP_EQUAL, KI_OEM_NEC_EQUAL, 1}, {GLFW_KEY_LEFT_SHIFT, KI_LSHIFT, 1},
        {GLFW_KEY_LEFT_CONTROL, KI_LCONTROL, 1}, {GLFW_KEY_LEFT_SUPER, KI_LWIN, 1},
        {GLFW_KEY_RIGHT_SHIFT, KI_RSHIFT, 1}, {GLFW_KEY_RIGHT_CONTROL, KI_RCONTROL, 1},
        {GLFW_KEY_RIGHT_SUPER, KI_RWIN, 1},  {GLFW_KEY_MENU, KI_LMENU, 1},
    };
    // known counts every key checked above, so it must equal the sum of the runs' counts.
    int known = 0;
    for (const Run& run : runs)
        for (int i = 0; i < run.count; ++i, ++known)
            EXPECT_EQ(GuiBackend::convertKey(run.firstKey + i), KeyIdentifier(run.firstIdentifier + i)) << run.firstKey + i;
    EXPECT_EQ(known, 104);

    // Sweeping every code from GLFW_KEY_UNKNOWN to GLFW_KEY_LAST and finding exactly 104 that
    // convert shows that no key outside the table maps to anything.
    int converted = 0;
    for (int key = GLFW_KEY_UNKNOWN; key <= GLFW_KEY_LAST; ++key)
        converted += GuiBackend::convertKey(key) != KI_UNKNOWN;
    EXPECT_EQ(converted, 104);
    // Punctuation, the two world keys, F25 and both Alt keys lie outside the table and give
    // KI_UNKNOWN.
    for (int key : {GLFW_KEY_APOSTROPHE, GLFW_KEY_COMMA, GLFW_KEY_MINUS, GLFW_KEY_PERIOD, GLFW_KEY_SLASH,
                    GLFW_KEY_SEMICOLON, GLFW_KEY_EQUAL, GLFW_KEY_LEFT_BRACKET, GLFW_KEY_BACKSLASH,
                    GLFW_KEY_RIGHT_BRACKET, GLFW_KEY_GRAVE_ACCENT, GLFW_KEY_WORLD_1, GLFW_KEY_WORLD_2, GLFW_KEY_F25,
                    GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT})
        EXPECT_EQ(GuiBackend::convertKey(key), KI_UNKNOWN) << key;
}

// 0x3f sets all six GLFW modifier bits (shift, control, alt, super, caps lock, num lock); super is
// dropped, so the result is the other five flags.
TEST(GuiBackend, ConvertsModifierBitsButNotSuper)
{
    const std::vector<std::pair<int, int>> cases = {
        {GLFW_MOD_SHIFT, KM_SHIFT},         {GLFW_MOD_CONTROL, KM_CTRL},
        {GLFW_MOD_ALT, KM_ALT},             {GLFW_MOD_SUPER, 0},
        {GLFW_MOD_CAPS_LOCK, KM_CAPSLOCK},  {GLFW_MOD_NUM_LOCK, KM_NUMLOCK},
        {0x3f, KM_SHIFT | KM_CTRL | KM_ALT | KM_CAPSLOCK | KM_NUMLOCK},
    };
    for (const auto& [bits, flags] : cases)
        EXPECT_EQ(GuiBackend::convertKeyModifiers(bits), flags) << bits;
}

// A shown document whose body has the focus, so keys and text go to it.
class KeyContextTest : public ::testing::Test {
protected:
    // The render interface is set before Initialise, and the document is shown and focused so that
    // keydown and textinput events target it.
    KeyContextTest()
    {
        Rml::SetRenderInterface(&render_interface);
        Rml::Initialise();
        context = Rml::CreateContext("main", {100, 100});
        document = context->LoadDocumentFromMemory("<rml><body/></rml>");
        document->Show();
        document->Focus();
    }
    // Shutting the library down after each test gives every test a fresh library and context.
    ~KeyContextTest() override { Rml::Shutdown(); }

    testpanel::NullRenderInterface render_interface;
    Rml::Context* context = nullptr;
    Rml::ElementDocument* document = nullptr;
};

// Records the key identifier and the text of each event, and stops the events when told to.
class Recorder : public Rml::EventListener {
public:
    // A parameter that an event lacks is recorded as -1 or an empty string.
    explicit Recorder(bool stop_) : stop(stop_) {}
    void ProcessEvent(Rml::Event& event) override
    {
        keys.push_back(event.GetParameter<int>("key_identifier", -1));
        texts.push_back(event.GetParameter<std::string>("text", ""));
        if (stop)
            event.StopPropagation();
    }
    bool stop;
    std::vector<int> keys;
    std::vector<std::string> texts;
};

// travels_on is processKey's return value and texts is the number of "\n" textinput events
// expected; Enter and keypad Enter send a keydown and then one newline, and stopping either makes
// processKey return false, while A sends no text, so only stopping its keydown matters.
TEST_F(KeyContextTest, EnterSendsTheKeyAndANewLineAndEitherMayConsumeIt)
{
    struct Case {
        int key;
        bool stop_key;
        bool stop_text;
        bool travels_on;
        std::size_t texts;
    };
    const std::vector<Case> cases = {
        {GLFW_KEY_ENTER, false, false, true, 1}, {GLFW_KEY_KP_ENTER, false, false, true, 1},
        {GLFW_KEY_ENTER, true, false, false, 1}, {GLFW_KEY_ENTER, false, true, false, 1},
        {GLFW_KEY_A, false, true, true, 0},      {GLFW_KEY_A, true, false, false, 0},
    };
    for (const Case& c : cases) {
        Recorder keys(c.stop_key);
        Recorder texts(c.stop_text);
        // The recorders are locals of the loop body, so they are removed again before they go out
        // of scope; left registered, they would dangle.
        document->AddEventListener("keydown", &keys);
        document->AddEventListener("textinput", &texts);
        EXPECT_EQ(GuiBackend::processKey(context, c.key, GLFW_PRESS, 0), c.travels_on) << c.key;
        EXPECT_EQ(keys.keys, std::vector<int>{GuiBackend::convertKey(c.key)}) << c.key;
        EXPECT_EQ(texts.texts, std::vector<std::string>(c.texts, "\n")) << c.key;
        document->RemoveEventListener("keydown", &keys);
        document->RemoveEventListener("textinput", &texts);
    }
    // With a null context both key and mouse input return true, meaning the input travels on.
    EXPECT_TRUE(GuiBackend::processKey(nullptr, GLFW_KEY_ENTER, GLFW_PRESS, 0));
    EXPECT_TRUE(GuiBackend::processMouseButton(nullptr, 0, GLFW_PRESS, 0));
}

} // namespace
