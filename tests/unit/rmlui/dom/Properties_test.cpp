// Inline properties: shorthands set only the values they are given.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include <map>
#include <string>

namespace {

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
    ASSERT_TRUE(element.SetProperty(GetParam().name, GetParam().value));
    for (const auto& [longhand, text] : GetParam().expected) {
        const Rml::Property* property = element.GetLocalProperty(longhand);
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
    element.SetProperty("border-color", "#3a3a3a");
    element.SetProperty("border", "3px");
    EXPECT_EQ(element.GetLocalProperty("border-top-color")->ToString(), "#3a3a3aff");
    EXPECT_EQ(element.GetLocalProperty("border-top-width")->ToString(), "3px");
}

TEST(InlineProperties, InvalidDeclarationsChangeNothing)
{
    Rml::Element element("div");
    element.SetProperty("width", "5px");
    for (const auto& [name, value] : {std::pair{"width", "wide"}, {"border", "1px 2px 3px"}, {"no-such", "1px"},
                                      {"padding", "1px 2px 3px 4px 5px"}, {"color", "#12345"}}) {
        EXPECT_FALSE(element.SetProperty(name, value)) << name << ": " << value;
    }
    EXPECT_EQ(element.GetLocalProperty("width")->ToString(), "5px");
    EXPECT_EQ(element.GetLocalProperty("border-top-width"), nullptr);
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

} // namespace
