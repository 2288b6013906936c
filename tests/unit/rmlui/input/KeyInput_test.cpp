// Keys and text go to the focus element and report whether a listener consumed them; the
// key identifiers and modifier flags carry the values and names scripts know.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"

using testinput::EventLog;
using testinput::TestDocument;
using testinput::TestListener;

namespace {

const char* const kFields = R"(<rml><body style="display: block; width: 400px; height: 300px;">
    <div id="field" style="display: block; height: 40px;"></div>
</body></rml>)";

// log is declared before doc, so it is destroyed after doc's destructor has shut the library down
// and the elements no longer refer to its listeners.
class KeyInput : public ::testing::Test {
protected:
    EventLog log;
    TestDocument doc{kFields};
};

TEST_F(KeyInput, KeysReachTheFocusElementWithTheirIdentifierAndModifiers)
{
    std::vector<Rml::Dictionary> seen;
    TestListener& recorder = log.Listener([&](Rml::Event& event) { seen.push_back(event.GetParameters()); });
    doc.document->AddEventListener("keydown", &recorder);
    doc.document->AddEventListener("keyup", &recorder);

    // The shown document holds the focus and receives the key. A true result means no listener
    // consumed it. The modifier flags are OR-ed bits, here ctrl and caps lock together.
    EXPECT_TRUE(doc.context->ProcessKeyDown(Rml::Input::KI_F8, Rml::Input::KM_CTRL | Rml::Input::KM_CAPSLOCK));
    EXPECT_TRUE(doc.context->ProcessKeyUp(Rml::Input::KI_OEM_MINUS, Rml::Input::KM_SHIFT));
    ASSERT_EQ(seen.size(), 2u);
    // The identifier arrives as its integer value; the KeyNames test checks that 114 is the
    // position named "F8".
    EXPECT_EQ(seen[0].at("key_identifier").Get<int>(), 114);
    // Each bit of the modifier mask becomes a separate 0/1 parameter, so caps lock is reported
    // alongside ctrl and every other flag reads 0.
    const std::vector<std::pair<const char*, int>> modifiers = {
        {"ctrl_key", 1}, {"shift_key", 0}, {"alt_key", 0}, {"meta_key", 0}, {"caps_lock_key", 1}, {"num_lock_key", 0}, {"scroll_lock_key", 0}};
    for (const auto& [name, value] : modifiers)
        EXPECT_EQ(seen[0].at(name).Get<int>(), value) << name;
    EXPECT_EQ(seen[1].at("key_identifier").Get<int>(), 41);
    EXPECT_EQ(seen[1].at("shift_key").Get<int>(), 1);
}

TEST_F(KeyInput, AKeyIsConsumedOnlyWhenAListenerStopsIt)
{
    TestListener& stopper = log.Listener([](Rml::Event& event) { event.StopPropagation(); });
    // The stopper exists but is not attached yet, so the key passes through and the call returns
    // true.
    EXPECT_TRUE(doc.context->ProcessKeyDown(Rml::Input::KI_RETURN, 0));
    doc.document->AddEventListener("keydown", &stopper);
    // Once the document's keydown listener stops propagation, the key counts as consumed and the
    // call returns false. The stopper listens only to keydown, so keyup still returns true.
    EXPECT_FALSE(doc.context->ProcessKeyDown(Rml::Input::KI_RETURN, 0));
    EXPECT_TRUE(doc.context->ProcessKeyUp(Rml::Input::KI_RETURN, 0));

    // Without a focus element nothing receives it, and it travels on.
    doc.document->Hide();
    // A hidden document leaves no focus element, so the stopper is not called again and its count
    // stays at the one earlier call.
    EXPECT_TRUE(doc.context->ProcessKeyDown(Rml::Input::KI_RETURN, 0));
    EXPECT_EQ(stopper.calls, 1);
}

TEST_F(KeyInput, APressFocusesTheElementAndItsKeysBubbleToTheDocument)
{
    // Both listeners use the bubble phase, so the field, being the target, records the event
    // before the document does.
    log.Listen(doc.Get("field"), "keydown");
    log.Listen(doc.document, "keydown");
    const Rml::Vector2i centre = testinput::Centre(doc.Get("field"));
    doc.context->ProcessMouseMove(centre.x, centre.y, 0);
    // A press and release over the field is what moves the focus to it.
    doc.context->ProcessMouseButtonDown(0, 0);
    doc.context->ProcessMouseButtonUp(0, 0);
    EXPECT_EQ(doc.context->GetFocusElement(), doc.Get("field"));
    EXPECT_TRUE(doc.Get("field")->IsPseudoClassSet("focus"));

    doc.context->ProcessKeyDown(Rml::Input::KI_DOWN, 0);
    // The document has no id, so its entry is labelled by its tag.
    EXPECT_EQ(log.Summary(), (std::vector<std::string>{"keydown@field", "keydown@body"}));

    // Taking the element out of the document leaves no focus behind.
    doc.document->RemoveChild(doc.Get("field"));
    // Removing the focused element clears the context's focus instead of leaving a dangling
    // pointer.
    EXPECT_EQ(doc.context->GetFocusElement(), nullptr);
    EXPECT_TRUE(doc.context->ProcessKeyDown(Rml::Input::KI_DOWN, 0));
    // The key reached no listener: the log still holds only the two earlier events.
    EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(KeyInput, TextInputCarriesTheCharacterAsUtf8)
{
    std::vector<std::string> texts;
    TestListener& recorder = log.Listener([&](Rml::Event& event) { texts.push_back(event.GetParameter<std::string>("text", "")); });
    doc.document->AddEventListener("textinput", &recorder);
    const std::vector<std::pair<Rml::Character, std::string>> cases = {
        {U'\n', "\n"}, {U'a', "a"}, {U'\u00e9', "\xc3\xa9"}, {U'\u5e8a', "\xe5\xba\x8a"}, {U'\U0001F600', "\xf0\x9f\x98\x80"}};
    // Each valid character sends exactly one textinput, carrying its UTF-8 encoding as a string.
    for (const auto& [character, text] : cases)
        EXPECT_TRUE(doc.context->ProcessTextInput(character));
    // Not characters at all: nothing is sent.
    for (const Rml::Character invalid : {Rml::Character(0xD800), Rml::Character(0x110000)})
        EXPECT_TRUE(doc.context->ProcessTextInput(invalid));
    // The surrogate and the value above the code point range produced no events. They still
    // returned true, because nothing was sent that could be consumed.
    ASSERT_EQ(texts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(texts[i], cases[i].second);

    TestListener& stopper = log.Listener([](Rml::Event& event) { event.StopPropagation(); });
    doc.document->AddEventListener("textinput", &stopper);
    // With a stopper on the document, text input is consumed and the call returns false.
    EXPECT_FALSE(doc.context->ProcessTextInput(U'\n'));
}

TEST(KeyNames, IdentifiersAndModifiersHaveTheirScriptNamesInValueOrder)
{
    const auto keys = Rml::Input::GetKeyIdentifierNames();
    // The table is indexed by value, so every entry must sit at the position equal to its own
    // value.
    ASSERT_EQ(keys.size(), 175u);
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(size_t(keys[i].value), i) << keys[i].name;
    const std::vector<std::pair<std::string, int>> spot_checks = {
        {"UNKNOWN", 0}, {"SPACE", 1}, {"0", 2}, {"1", 3}, {"A", 12}, {"R", 29}, {"Z", 37}, {"OEM_PLUS", 39},
        {"OEM_MINUS", 41}, {"NUMPAD0", 51}, {"ADD", 63}, {"SUBTRACT", 65}, {"RETURN", 72}, {"ESCAPE", 81},
        {"F1", 107}, {"F8", 114}, {"F24", 130}, {"LMENU", 142}, {"OEM_CLEAR", 174}};
    for (const auto& [name, value] : spot_checks)
        EXPECT_EQ(keys[size_t(value)].name, name);

    const auto modifiers = Rml::Input::GetKeyModifierNames();
    // The modifiers are listed in ascending order and each is a single bit, which is why they can
    // be combined with |.
    ASSERT_EQ(modifiers.size(), 7u);
    const std::vector<std::pair<std::string, int>> expected = {{"CTRL", 1},     {"SHIFT", 2},   {"ALT", 4},        {"META", 8},
                                                               {"CAPSLOCK", 16}, {"NUMLOCK", 32}, {"SCROLLLOCK", 64}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(modifiers[i].name, expected[i].first);
        EXPECT_EQ(int(modifiers[i].value), expected[i].second);
    }
}

} // namespace
