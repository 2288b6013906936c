// Cascade, box model, flexbox and inline text on small documents.
#include <gtest/gtest.h>

#include <RmlUi/Core/FontEngine.h>

#include <cmath>
#include <string>
#include <vector>

#include "MainPanel.h"

namespace {

// Fixture giving each test a fresh RmlUi instance: the render interface from MainPanel.h, one
// Consolas face loaded from a Windows font path, and a 400x300 context. ASSERT_TRUE ends SetUp
// early if the font file cannot be loaded, so no test body runs without the face that the text
// tests measure.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RmlUi requires the render interface before Initialise, so these two calls cannot swap.
        Rml::SetRenderInterface(&render_interface_);
        Rml::Initialise();
        ASSERT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\consola.ttf"));
        // context_ is owned by RmlUi and is only valid until TearDown's Shutdown.
        context_ = Rml::CreateContext("test", {400, 300});
    }
    // Shutdown destroys the context and every document in it, so nothing loaded in one test is
    // left for the next.
    void TearDown() override { Rml::Shutdown(); }

    // Wraps a style sheet and body markup into a full RML document in context_. The document is
    // never shown or updated here; the tests read offsets straight after loading and after each
    // change, relying on those getters to bring layout up to date.
    Rml::ElementDocument* Load(const std::string& style, const std::string& body)
    {
        Rml::ElementDocument* document = context_->LoadDocumentFromMemory(
            "<rml><head><style>" + style + "</style></head><body>" + body + "</body></rml>");
        EXPECT_NE(document, nullptr);
        return document;
    }

    testpanel::NullRenderInterface render_interface_;
    Rml::Context* context_ = nullptr;
};

// The cases run in order on one element, so each iteration first undoes what the previous case
// set. With both pseudo-classes on, .b:checked and .b:hover match with equal specificity and the
// later rule (30px) wins. The two .c rules are identical selectors, so the later one gives 60px.
TEST_F(LayoutTest, CascadeOrdersBySpecificityThenSourceOrderThenInline)
{
    Rml::ElementDocument* document = Load(
        "div { display: block; width: 10px; } .a { width: 20px; } div.a { width: 25px; }"
        ".b:checked { width: 40px; } .b:hover { width: 30px; } .c { width: 50px; } .c { width: 60px; }",
        "<div id='e'/>");
    Rml::Element* element = document->GetElementById("e");
    struct Case {
        std::vector<std::string> classes;
        std::vector<std::string> pseudo_classes;
        std::string inline_width;
        float width;
    };
    const std::vector<Case> cases = {
        {{}, {}, "", 10.0f},
        {{"a"}, {}, "", 25.0f},            // tag + class beats class
        {{"b"}, {"hover"}, "", 30.0f},     // equal specificity: the later rule
        {{"b"}, {"hover", "checked"}, "", 30.0f},
        {{"b"}, {"checked"}, "", 40.0f},
        {{"c"}, {}, "", 60.0f},
        {{"a"}, {}, "15px", 15.0f},        // inline beats every rule
    };
    for (const Case& test : cases) {
        // Clearing every class and both pseudo-classes keeps a case from inheriting matches from
        // the one before, e.g. "checked" left on after the fourth case would still match in later
        // cases.
        element->SetClassNames("");
        for (const std::string& name : test.classes)
            element->SetClass(name, true);
        for (const char* name : {"hover", "checked"})
            element->SetPseudoClass(name, false);
        for (const std::string& name : test.pseudo_classes)
            element->SetPseudoClass(name, true);
        // The last case adds an inline width. Removing it first keeps the cases order-independent.
        element->RemoveProperty("width");
        if (!test.inline_width.empty())
            element->SetProperty("width", test.inline_width);
        // The class names are streamed so a failure shows which case it was.
        EXPECT_FLOAT_EQ(element->GetOffsetWidth(), test.width) << element->GetClassNames();
    }
}

// Each case loads its own document, so changes never accumulate across cases. The target sits two
// levels below #top, so the change must restyle grandchildren. The em case: 2em reads 24 before,
// so the inherited size is 12px, and after #top gets 20px it is 2 x 20 = 40. The rem case follows
// the document instead: 3 x 12 = 36, then 3 x 10 = 30.
TEST_F(LayoutTest, RestyleReachesEveryDescendantThatDependsOnTheChange)
{
    struct Case {
        const char* change;
        // Captureless lambdas convert to this plain function pointer.
        void (*apply)(Rml::ElementDocument&);
        const char* target;
        float before;
        float after;
    };
    const std::vector<Case> cases = {
        {"ancestor hovered", [](Rml::ElementDocument& d) { d.GetElementById("top")->SetPseudoClass("hover", true); }, "b", 10.0f, 30.0f},
        {"ancestor's class", [](Rml::ElementDocument& d) { d.GetElementById("top")->SetClass("on", true); }, "c", 10.0f, 40.0f},
        {"ancestor's id", [](Rml::ElementDocument& d) { d.GetElementById("top")->SetId("x"); }, "d", 10.0f, 50.0f},
        {"ancestor's font size", [](Rml::ElementDocument& d) { d.GetElementById("top")->SetProperty("font-size", "20px"); }, "e", 24.0f, 40.0f},
        {"document's font size", [](Rml::ElementDocument& d) { d.SetProperty("font-size", "10px"); }, "f", 36.0f, 30.0f},
        {"ancestor's unrelated class", [](Rml::ElementDocument& d) { d.GetElementById("top")->SetClass("off", true); }, "c", 10.0f, 10.0f},
    };
    for (const Case& test : cases) {
        Rml::ElementDocument* document = Load(
            "div { display: block; width: 10px; } .a:hover .b { width: 30px; } .on .c { width: 40px; } #x .d { width: 50px; }"
            ".e { width: 2em; } .f { width: 3rem; }",
            "<div id='top' class='a'><div><div id='b' class='b'/><div id='c' class='c'/><div id='d' class='d'/>"
            "<div id='e' class='e'/><div id='f' class='f'/></div></div>");
        Rml::Element* target = document->GetElementById(test.target);
        EXPECT_FLOAT_EQ(target->GetOffsetWidth(), test.before) << test.change;
        test.apply(*document);
        EXPECT_FLOAT_EQ(target->GetOffsetWidth(), test.after) << test.change;
        // Closes this case's document before the next iteration loads another with the same ids
        // into the same context.
        document->Close();
    }
}

// Content-box width is the content only: 100 + 2 x 10 padding + 2 x 2 border = 124, and height 50
// + 2 x 5 + 2 x 2 = 64. With border-box the 100px includes padding and border. The client width
// drops only the border (96), and the content box drops both (76).
TEST_F(LayoutTest, BoxSizingDecidesWhatWidthAndHeightMeasure)
{
    Rml::ElementDocument* document = Load(
        "div { display: block; width: 100px; height: 50px; padding: 5px 10px; border: 2px; margin: 3px; }"
        ".border { box-sizing: border-box; }",
        "<div id='content'/><div id='border' class='border'/>");
    Rml::Element* content = document->GetElementById("content");
    Rml::Element* border = document->GetElementById("border");
    EXPECT_FLOAT_EQ(content->GetOffsetWidth(), 100.0f + 20.0f + 4.0f);
    EXPECT_FLOAT_EQ(content->GetOffsetHeight(), 50.0f + 10.0f + 4.0f);
    EXPECT_FLOAT_EQ(border->GetOffsetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(border->GetClientWidth(), 100.0f - 4.0f);
    EXPECT_FLOAT_EQ(border->GetBox().GetSize().x, 100.0f - 24.0f);
    // Blocks stack without collapsing their margins.
    EXPECT_FLOAT_EQ(border->GetAbsoluteTop(), 3.0f + 64.0f + 3.0f + 3.0f);
    EXPECT_FLOAT_EQ(border->GetAbsoluteLeft(), 3.0f);
}

// First row: #a keeps 100px, and the 200px left over goes 1:2 to #b and #c, whose base width is
// zero. So #b is 66.67 and #c is 133.33, with #c starting at 100 + 66.67. Second row: 200 + 200
// overflows 300 by 100.
TEST_F(LayoutTest, FlexRowGrowsAndShrinksWithinLimits)
{
    Rml::ElementDocument* document = Load(
        "div { display: block; } .row { display: flex; width: 300px; }"
        ".fixed { width: 100px; } .grow { flex-grow: 1; } .grow2 { flex-grow: 2; }"
        ".wide { width: 200px; } .floor { width: 200px; min-width: 150px; }",
        "<div class='row'><div id='a' class='fixed'/><div id='b' class='grow'/><div id='c' class='grow2'/></div>"
        "<div class='row'><div id='d' class='wide'/><div id='e' class='floor'/></div>");
    EXPECT_FLOAT_EQ(document->GetElementById("a")->GetOffsetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(document->GetElementById("b")->GetOffsetWidth(), 200.0f / 3.0f);
    EXPECT_FLOAT_EQ(document->GetElementById("c")->GetOffsetWidth(), 400.0f / 3.0f);
    EXPECT_FLOAT_EQ(document->GetElementById("c")->GetAbsoluteLeft(), 100.0f + 200.0f / 3.0f);
    // 100px too wide: both shrink by their base size until the second reaches its minimum.
    EXPECT_FLOAT_EQ(document->GetElementById("e")->GetOffsetWidth(), 150.0f);
    // With equal base sizes #d loses the same 50px, ending at 150 too.
    EXPECT_FLOAT_EQ(document->GetElementById("d")->GetOffsetWidth(), 150.0f);
}

// Sizes whose sum or share is infinite or NaN: the layout ends with finite sizes.
TEST_F(LayoutTest, FlexLinesOfHugeSizesEndWithFiniteSizes)
{
    // Every style is applied to both items in one row, so the factors and sizes add up across two
    // items.
    const std::vector<std::string> item_styles = {
        "width: 3e38px",                      // the sum is infinite, the share NaN
        "width: 1e38px; flex-shrink: 1e10",   // the shrink factors add up to infinity
        "width: 0; flex-grow: 3e38",          // the grow factors add up to infinity
        "flex-basis: 3e38px; flex-grow: 1",
    };
    for (const std::string& style : item_styles) {
        Rml::ElementDocument* document = Load(
            "div { display: block; } .row { display: flex; width: 300px; height: 20px; }",
            "<div class='row'><div id='a' style='" + style + "'/><div id='b' style='" + style + "'/></div>");
        for (const char* id : {"a", "b"}) {
            Rml::Element* item = document->GetElementById(id);
            EXPECT_TRUE(std::isfinite(item->GetOffsetWidth())) << style;
            // #b's left depends on #a's size, so a non-finite width in #a would show up here too.
            EXPECT_TRUE(std::isfinite(item->GetAbsoluteLeft())) << style;
        }
        document->Close();
    }
}

// Two 40px items take 80 of the 200px height. Centring leaves 60 above, so #a is at 60 and #b at
// 60 + 40 = 100. Across, (200 - 50) / 2 = 75. These absolute values hold because the first column
// starts at the document's origin.
TEST_F(LayoutTest, FlexColumnCentresItsItems)
{
    Rml::ElementDocument* document = Load(
        "div { display: block; } .column { display: flex; flex-direction: column; height: 200px; width: 200px;"
        " justify-content: center; align-items: center; }"
        ".item { width: 50px; height: 40px; } .stretch { height: 20px; }",
        "<div class='column'><div id='a' class='item'/><div id='b' class='item'/></div>"
        "<div class='column' style='align-items: stretch'><div id='c' class='stretch'/></div>");
    EXPECT_FLOAT_EQ(document->GetElementById("a")->GetAbsoluteTop(), 60.0f);
    EXPECT_FLOAT_EQ(document->GetElementById("b")->GetAbsoluteTop(), 100.0f);
    EXPECT_FLOAT_EQ(document->GetElementById("a")->GetAbsoluteLeft(), 75.0f);
    // #c has no width, so stretch gives it the column's full 200px cross size.
    EXPECT_FLOAT_EQ(document->GetElementById("c")->GetOffsetWidth(), 200.0f);
}

TEST_F(LayoutTest, PercentHeightNeedsADefiniteContainingHeight)
{
    Rml::ElementDocument* document = Load(
        "div { display: block; } .half { height: 50%; }",
        "<div style='height: 80px'><div id='definite' class='half'/></div>"
        "<div><div id='indefinite' class='half'><div style='height: 7px'/></div></div>");
    // The parent's 80px height is definite, so 50% resolves to 40.
    EXPECT_FLOAT_EQ(document->GetElementById("definite")->GetOffsetHeight(), 40.0f);
    // The parent's height is auto, so 50% cannot resolve. The element's height then follows its
    // 7px child.
    EXPECT_FLOAT_EQ(document->GetElementById("indefinite")->GetOffsetHeight(), 7.0f);
}

TEST_F(LayoutTest, HiddenElementsKeepTheirSpaceAndNoneTakesNone)
{
    Rml::ElementDocument* document = Load(
        "div { display: block; height: 10px; }",
        "<div id='hidden' style='visibility: hidden'/><div id='none' style='display: none'/><div id='last'/>");
    // Only the hidden div occupies space (10px), so #last starts at 10, not 20.
    EXPECT_FLOAT_EQ(document->GetElementById("last")->GetAbsoluteTop(), 10.0f);
    EXPECT_FALSE(document->GetElementById("hidden")->IsVisible());
    EXPECT_FALSE(document->GetElementById("none")->IsVisible());
}

TEST_F(LayoutTest, InlineTextBreaksAtSpacesAndBrButNotAtNoBreakSpaces)
{
    const Rml::FontFaceHandle face =
        Rml::GetFontFaceHandle("Consolas", Rml::Style::FontStyle::Normal, Rml::Style::FontWeight::Normal, 12);
    // Widths are measured from the loaded face so the expectations hold whatever the font's
    // metrics are. The 1.2 factor below is the line height these expectations take for 12px text.
    const float advance = static_cast<float>(Rml::GetStringWidth(face, "a"));
    ASSERT_GT(advance, 0.0f);
    const float line = 12.0f * 1.2f;
    // Room for six characters per line.
    const std::string style = "div { display: block; font-family: Consolas; width: " + std::to_string(6.5f * advance) + "px; }";
    Rml::ElementDocument* document = Load(style,
                                          "<div id='spaces'>aaa   bbb\n\tccc</div>"
                                          "<div id='nbsp'>aaa&nbsp;bbb ccc</div>"
                                          "<div id='br'>a<br/><br/>b</div>"
                                          "<div id='empty'>   </div>");
    Rml::Element* spaces = document->GetElementById("spaces");
    // The run of spaces, the newline and the tab collapse to single spaces. "aaa bbb" is seven
    // characters, so each word goes on its own line: three lines. Nothing overflows, so the scroll
    // width equals the 6.5-advance box.
    EXPECT_FLOAT_EQ(spaces->GetOffsetHeight(), 3.0f * line);
    EXPECT_FLOAT_EQ(spaces->GetScrollWidth(), 6.5f * advance);
    // "aaa bbb" cannot break at the no-break space, so it overflows its line.
    Rml::Element* nbsp = document->GetElementById("nbsp");
    // "aaa bbb" is one unbreakable seven-character run on the first line, and "ccc" goes on the
    // second.
    EXPECT_FLOAT_EQ(nbsp->GetOffsetHeight(), 2.0f * line);
    EXPECT_FLOAT_EQ(nbsp->GetScrollWidth(), 7.0f * advance);
    // An empty line between two breaks still takes a line.
    EXPECT_FLOAT_EQ(document->GetElementById("br")->GetOffsetHeight(), 3.0f * line);
    // A div holding only collapsible whitespace produces no line at all.
    EXPECT_FLOAT_EQ(document->GetElementById("empty")->GetOffsetHeight(), 0.0f);
}

// #box has a 50px content height, and its vertical scrollbar is 10px wide, so the client width is
// 90 with a bar and 100 without. Cases: 30 + 30 = 60 overflows. 30 alone fits. A -40px margin
// brings 60 back to 20. A 60px grandchild overflows through an auto-height div. A max-height of 40
// caps that div, so its overflowing child does not count for #box.
TEST_F(LayoutTest, AScrollbarTakesItsRoomOnlyWhenTheContentOverflowsOnceAllIsLaidOut)
{
    struct Case {
        const char* content;
        bool scrollbar;
    };
    const std::vector<Case> cases = {
        {"<div style='height: 30px'/><div style='height: 30px'/>", true},
        {"<div style='height: 30px'/>", false},
        // A later margin pulls the content back within the box.
        {"<div style='height: 30px'/><div style='height: 30px'/><div style='margin-top: -40px'/>", false},
        // Deeper content counts through blocks whose height follows it, not through one that caps it.
        {"<div><div style='height: 60px'/></div>", true},
        {"<div style='max-height: 40px'><div style='height: 60px'/></div>", false},
    };
    for (const Case& test : cases) {
        Rml::ElementDocument* document = Load(
            "div { display: block; } scrollbarvertical { width: 10px; } #box { width: 100px; height: 50px; overflow-y: auto; }",
            std::string("<div id='box'>") + test.content + "</div>");
        EXPECT_FLOAT_EQ(document->GetElementById("box")->GetClientWidth(), test.scrollbar ? 90.0f : 100.0f) << test.content;
        document->Close();
    }
}

// #child sits 100px down inside a 20px-tall parent, entirely outside the parent's box. Hit testing
// must still find it there, and must follow it when the parent moves.
TEST_F(LayoutTest, ElementsOutsideTheirParentsBoxAreFoundWhereverTheyMove)
{
    Rml::ElementDocument* document = Load(
        "div { display: block; } #parent { width: 50px; height: 20px; } #child { width: 30px; height: 10px; margin-top: 100px; }"
        "#scroller { width: 50px; height: 20px; overflow-y: auto; } #escaped { height: 10px; margin-top: 60px; clip: none; }",
        "<div id='parent'><div id='child'/></div><div id='scroller'><div><div id='escaped'/></div></div>");
    // Shown so the context's hit tests below consider this document.
    document->Show();
    Rml::Element* parent = document->GetElementById("parent");
    Rml::Element* child = document->GetElementById("child");
    // The probe point is 5px in from the left edge and halfway down. That stays inside both the
    // 30px child and the escaped element.
    const auto middle = [](Rml::Element* element) {
        return Rml::Vector2f{element->GetAbsoluteLeft() + 5.0f, element->GetAbsoluteTop() + element->GetOffsetHeight() / 2.0f};
    };
    const Rml::Vector2f first = middle(child);
    EXPECT_GT(first.y, parent->GetAbsoluteTop() + parent->GetOffsetHeight());
    EXPECT_EQ(context_->GetElementAtPoint(first), child);
    parent->SetProperty("margin-top", "50px");
    EXPECT_EQ(context_->GetElementAtPoint(middle(child)), child);
    // After the 50px margin the old point lies above the child's new position.
    EXPECT_NE(context_->GetElementAtPoint(first), child);

    // Far below the scroller's clip, an element that is clipped by no ancestor is still found,
    // and no longer once it is clipped again.
    Rml::Element* escaped = document->GetElementById("escaped");
    Rml::Element* scroller = document->GetElementById("scroller");
    // #escaped is 60px down inside a 20px-tall scroller, so its middle is below the scroller's
    // clip box.
    EXPECT_GT(middle(escaped).y, scroller->GetAbsoluteTop() + scroller->GetOffsetHeight());
    EXPECT_EQ(context_->GetElementAtPoint(middle(escaped)), escaped);
    escaped->SetProperty("clip", "auto");
    EXPECT_NE(context_->GetElementAtPoint(middle(escaped)), escaped);
}

// 1e30px is far above any size the font engine renders. The test requires it to come out at the
// same width as 2048px, taken here as the largest size. Both W glyphs overflow the 10px box, so
// the scroll width measures the glyph.
TEST_F(LayoutTest, TextBeyondTheLargestFontSizeIsDrawnAtTheLargest)
{
    Rml::ElementDocument* document = Load("div { display: block; font-family: Consolas; width: 10px; }",
                                          "<div id='huge' style='font-size: 1e30px'>W</div>"
                                          "<div id='largest' style='font-size: 2048px'>W</div>");
    const float largest = document->GetElementById("largest")->GetScrollWidth();
    // Guards against the 2048px text having been shrunk too, which would make the equality
    // trivial.
    EXPECT_GT(largest, 1000.0f);
    EXPECT_FLOAT_EQ(document->GetElementById("huge")->GetScrollWidth(), largest);
}

TEST_F(LayoutTest, SvgSizeAttributesThatAreNoFiniteNumberAreIgnored)
{
    // Only "12" is a finite number. "1e999" overflows a float to infinity, so it falls with the
    // other non-finite values and leaves the width at 0.
    const std::pair<const char*, float> widths[] = {{"12", 12.0f}, {"inf", 0.0f}, {"-inf", 0.0f}, {"nan", 0.0f}, {"1e999", 0.0f}};
    for (const auto& [attribute, width] : widths) {
        Rml::ElementDocument* document =
            Load("div { display: block; }", std::string("<div><svg id='image' height='10' width='") + attribute + "'/></div>");
        EXPECT_FLOAT_EQ(document->GetElementById("image")->GetOffsetWidth(), width) << attribute;
        document->Close();
    }
}

// A family with no loaded face gives the text zero width, so the scroll width stays at the box's
// 10px instead of the text's length.
TEST_F(LayoutTest, TextOfAnUnknownFamilyTakesNoWidth)
{
    Rml::ElementDocument* document = Load("div { display: block; font-family: Nothing; }",
                                          "<div id='text' style='width: 10px'>wide text that never wraps</div>");
    EXPECT_FLOAT_EQ(document->GetElementById("text")->GetScrollWidth(), 10.0f);
}

} // namespace
