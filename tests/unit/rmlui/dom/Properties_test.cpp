// Inline properties: shorthands set only the values they are given.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include <limits>
#include <map>
#include <string>

#include "MainPanel.h"
#include "dom/ElementState.h"

namespace {

// One shorthand declaration and the longhands it should leave.
struct ShorthandCase {
    std::string name;
    std::string value;
    // Longhand -> expected text; an empty text means the longhand stays unset.
    std::map<std::string, std::string> expected;
};

class ShorthandTest : public ::testing::TestWithParam<ShorthandCase> {};

TEST_P(ShorthandTest, SetsOnlyTheValuesGiven)
{
    Rml::Element element("div");
    // SetProperty returns true only for a declaration it accepts.
    ASSERT_TRUE(element.SetProperty(GetParam().name, GetParam().value));
    for (const auto& [longhand, text] : GetParam().expected) {
        const Rml::Property* property = element.GetLocalProperty(longhand);
        // A longhand that is not set locally compares as an empty string, which is how an empty
        // expected text means "unset".
        EXPECT_EQ(property ? property->ToString() : std::string(), text) << longhand;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shorthands, ShorthandTest,
    ::testing::Values(
        ShorthandCase{"border", "2px", {{"border-top-width", "2px"}, {"border-left-width", "2px"}, {"border-top-color", ""}}},
        ShorthandCase{"border", "1px #c9d2da", {{"border-bottom-width", "1px"}, {"border-right-color", "#c9d2daff"}}},
        ShorthandCase{"border-color", "#232323cc", {{"border-top-color", "#232323cc"}, {"border-top-width", ""}}},
        ShorthandCase{"padding", "0 4px",
                      {{"padding-top", "0px"}, {"padding-right", "4px"}, {"padding-bottom", "0px"}, {"padding-left", "4px"}}},
        ShorthandCase{"margin", "1px 2px 3px", {{"margin-top", "1px"}, {"margin-left", "2px"}, {"margin-bottom", "3px"}}},
        ShorthandCase{"border-radius", "4px", {{"border-top-left-radius", "4px"}, {"border-bottom-right-radius", "4px"}}},
        ShorthandCase{"background", "#232323", {{"background-color", "#232323ff"}}},
        ShorthandCase{"overflow", "hidden", {{"overflow-x", "hidden"}, {"overflow-y", "hidden"}}},
        ShorthandCase{"font-size", "12dp", {{"font-size", "12dp"}}}));

TEST(InlineProperties, LaterShorthandKeepsWhatItDoesNotName)
{
    Rml::Element element("div");
    // The colour set first survives a later "border" shorthand that gives only a width.
    element.SetProperty("border-color", "#3a3a3a");
    element.SetProperty("border", "3px");
    EXPECT_EQ(element.GetLocalProperty("border-top-color")->ToString(), "#3a3a3aff");
    EXPECT_EQ(element.GetLocalProperty("border-top-width")->ToString(), "3px");
}

TEST(InlineProperties, InvalidDeclarationsChangeNothing)
{
    Rml::Element element("div");
    element.SetProperty("width", "5px");
    // Each of these is refused: an unknown keyword, three values for "border", an unknown name,
    // five padding values, and a five-digit colour.
    for (const auto& [name, value] : {std::pair{"width", "wide"}, {"border", "1px 2px 3px"}, {"no-such", "1px"},
                                      {"padding", "1px 2px 3px 4px 5px"}, {"color", "#12345"}}) {
        EXPECT_FALSE(element.SetProperty(name, value)) << name << ": " << value;
    }
    // Refused declarations leave the earlier width and set none of the border longhands, so no
    // part of a refused shorthand is applied.
    EXPECT_EQ(element.GetLocalProperty("width")->ToString(), "5px");
    EXPECT_EQ(element.GetLocalProperty("border-top-width"), nullptr);
}

// Numbers that no length, factor or colour can be built from are refused like a typo.
TEST(InlineProperties, NonFiniteNumbersAreRefused)
{
    Rml::Element element("div");
    const std::pair<const char*, const char*> declarations[] = {
        {"width", "nanpx"},          {"width", "-INFpx"},    {"height", "1e999px"},
        {"flex-grow", "nan"},        {"flex-shrink", "inf"}, {"font-weight", "infinity"},
        {"color", "rgb(nan, 0, 0)"}, {"background-color", "rgba(0, 0, 0, inf)"},
        {"margin", "1px nanpx"},
    };
    // Each refusal leaves the property unset. For "margin", the valid first value is not applied
    // either.
    for (const auto& [name, value] : declarations) {
        EXPECT_FALSE(element.SetProperty(name, value)) << name << ": " << value;
        EXPECT_EQ(element.GetLocalProperty(name), nullptr) << name << ": " << value;
    }
    EXPECT_EQ(element.GetLocalProperty("margin-top"), nullptr);
}

// Whole numbers taken from huge or negative values stay within what they can mean.
TEST(InlineProperties, WholeNumberValuesAreClampedToTheirRange)
{
    struct Case {
        const char* name;
        const char* value;
        // A pointer to an int member of ComputedValues, so one loop can check different computed
        // fields.
        int Rml::ComputedValues::*field;
        int expected;
    };
    // Expected ranges: font-weight is clamped to 0 to 1000, and clip to 0 to the largest int.
    const Case cases[] = {
        {"font-weight", "1e11", &Rml::ComputedValues::font_weight, 1000},
        {"font-weight", "-1e11", &Rml::ComputedValues::font_weight, 0},
        {"font-weight", "600", &Rml::ComputedValues::font_weight, 600},
        {"clip", "1e30", &Rml::ComputedValues::clip_levels, std::numeric_limits<int>::max()},
        {"clip", "-1e30", &Rml::ComputedValues::clip_levels, 0},
        {"clip", "2", &Rml::ComputedValues::clip_levels, 2},
    };
    testpanel::NullRenderInterface render_interface;
    testpanel::MainPanel panel(render_interface);
    // An element inside the panel's document is used because computed values are only worked out
    // by the context's Update.
    Rml::Element* root = panel.document->GetElementById("root-area-id");
    for (const Case& test : cases) {
        ASSERT_TRUE(root->SetProperty(test.name, test.value)) << test.name << ": " << test.value;
        panel.context->Update();
        EXPECT_EQ(root->GetState().Computed().*test.field, test.expected) << test.name << ": " << test.value;
        // The property is removed after each case, so the next case starts without it.
        root->RemoveProperty(test.name);
    }
}

TEST(InlineProperties, StyleAttributeAndRemoval)
{
    Rml::Element element("div");
    element.SetAttribute("style", "margin: 2px; visibility: hidden");
    EXPECT_EQ(element.GetLocalProperty("margin-left")->ToString(), "2px");
    EXPECT_EQ(element.GetLocalProperty("visibility")->ToString(), "hidden");
    element.RemoveProperty("margin");
    EXPECT_EQ(element.GetLocalProperty("margin-left"), nullptr);
    EXPECT_NE(element.GetLocalProperty("visibility"), nullptr);
}

// Whether the next update has any style to compute in the element's document.
bool StyleOutOfDate(Rml::ElementDocument& document)
{
    // True when the document itself or anything below it is flagged for a style recomputation.
    return document.GetState().style_dirty || document.GetState().child_style_dirty;
}

TEST(InlineProperties, ValueSetAgainAsItIsLeavesTheDocumentClean)
{
    struct Case {
        std::string name;
        std::string first;
        std::string again;
        bool changes;
    };
    // A value given again unchanged leaves nothing to do. So does a different spelling that
    // expands to the same values: "0 2px" is the same as four explicit values, and "1px" the same
    // as "1px 1px" for border-radius. A new width or another unit ("2px" to "2dp") does mark the
    // style.
    const Case cases[] = {
        {"border", "1px", "1px", false},
        {"border", "1px", "2px", true},
        {"padding", "0 2px", "0px 2px 0px 2px", false},
        {"margin-bottom", "2px", "2dp", true},
        {"visibility", "hidden", "hidden", false},
        {"border-radius", "1px", "1px 1px", false},
    };
    testpanel::NullRenderInterface render_interface;
    testpanel::MainPanel panel(render_interface);
    Rml::Element* root = panel.document->GetElementById("root-area-id");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name + ": " + test.first + " then " + test.again);
        ASSERT_TRUE(root->SetProperty(test.name, test.first));
        // Update clears the flags first, so the check after the second SetProperty reflects that
        // call alone.
        panel.context->Update();
        ASSERT_FALSE(StyleOutOfDate(*panel.document));
        ASSERT_TRUE(root->SetProperty(test.name, test.again));
        EXPECT_EQ(StyleOutOfDate(*panel.document), test.changes);
        panel.context->Update();
        root->RemoveProperty(test.name);
    }
    // A document shown again, and a style attribute given again.
    panel.context->Update();
    panel.document->Show();
    root->SetAttribute("style", "width: 100%");
    panel.context->Update();
    // The same style attribute set a second time is expected to leave the document clean.
    root->SetAttribute("style", "width: 100%");
    EXPECT_FALSE(StyleOutOfDate(*panel.document));
}

} // namespace
