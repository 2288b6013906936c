// The main panel's document laid out as the application shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MainPanel.h"

using testpanel::MainPanel;

namespace {

constexpr float kLineHeight = 12.0f * 1.4f;

float Bottom(Rml::Element* element)
{
    return element->GetAbsoluteTop() + element->GetOffsetHeight();
}

std::string LongLine()
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "word&nbsp;";
    return text;
}

class MainPanelLayout : public ::testing::TestWithParam<float> {
protected:
    float Dp(float value) const { return value * GetParam(); }

    testpanel::NullRenderInterface render_interface;
    MainPanel panel{render_interface, {400, 250}, GetParam()};
};

TEST_P(MainPanelLayout, FooterTakesTwentyDpAndTheMainAreaTheRest)
{
    panel.AddEntry("one");
    Rml::Element* root = panel.document->GetElementById("root-area-id");
    Rml::Element* footer = panel.document->GetElementById("fotter_id");
    EXPECT_FLOAT_EQ(root->GetOffsetWidth(), 400.0f);
    EXPECT_FLOAT_EQ(root->GetOffsetHeight(), 250.0f);
    EXPECT_FLOAT_EQ(footer->GetOffsetHeight(), Dp(20.0f));
    // Inside the root's 2px border: the main area above, the footer at the bottom.
    EXPECT_FLOAT_EQ(panel.MainArea()->GetAbsoluteTop(), 2.0f);
    EXPECT_FLOAT_EQ(panel.MainArea()->GetOffsetHeight(), 250.0f - 4.0f - Dp(20.0f));
    EXPECT_FLOAT_EQ(Bottom(footer), 248.0f);
    // The bottom bar is 90% of the footer, inside a 2px margin.
    Rml::Element* bar = panel.document->GetElementById("bottom_area_id");
    EXPECT_FLOAT_EQ(bar->GetOffsetHeight(), Dp(20.0f) * 0.9f);
    EXPECT_FLOAT_EQ(bar->GetAbsoluteTop(), footer->GetAbsoluteTop() + 2.0f);
    EXPECT_FLOAT_EQ(panel.document->GetElementById("pin_svg_id")->GetOffsetWidth(), Dp(18.0f));
}

TEST_P(MainPanelLayout, EntriesStackTwoPixelsApartAcrossTheList)
{
    for (int i = 0; i < 4; ++i)
        panel.AddEntry("entry&nbsp;" + std::to_string(i));
    const float list_width = panel.List()->GetOffsetWidth();
    EXPECT_FLOAT_EQ(panel.List()->GetAbsoluteLeft(), 2.0f + 2.0f);
    for (int i = 0; i < 4; ++i) {
        Rml::Element* entry = panel.Entry(i);
        EXPECT_FLOAT_EQ(entry->GetOffsetWidth(), list_width);
        // 1px border, 5px padding around one line of text.
        EXPECT_NEAR(entry->GetOffsetHeight(), 2.0f + 10.0f + Dp(kLineHeight), 0.01f);
        if (i > 0) {
            EXPECT_FLOAT_EQ(entry->GetAbsoluteTop() - Bottom(panel.Entry(i - 1)), 2.0f);
        }
    }
}

TEST_P(MainPanelLayout, ThreeLineEntryIsCutAtThirtyTwoDp)
{
    Rml::Element* one_line = panel.AddEntry("just&nbsp;one&nbsp;line");
    Rml::Element* three_lines = panel.AddEntry("first<br/>second<br/>third");
    Rml::Element* one_line_text = MainPanel::EntryText(one_line);
    Rml::Element* three_line_text = MainPanel::EntryText(three_lines);

    EXPECT_NEAR(one_line_text->GetOffsetHeight(), Dp(kLineHeight), 0.01f);
    EXPECT_FLOAT_EQ(three_line_text->GetOffsetHeight(), Dp(32.0f));
    EXPECT_NEAR(three_line_text->GetScrollHeight(), 3.0f * Dp(kLineHeight), 0.01f);
    // The text is centred in its 5px-padded row.
    Rml::Element* row = one_line_text->GetParentNode();
    EXPECT_NEAR(one_line_text->GetAbsoluteTop() - row->GetAbsoluteTop(), 5.0f, 0.01f);
}

TEST_P(MainPanelLayout, LongSingleLineWrapsAnywhereOnlyWithBreakWord)
{
    Rml::Element* wrapped = MainPanel::EntryText(panel.AddEntry(LongLine()));
    Rml::Element* unwrapped = MainPanel::EntryText(panel.AddEntry(LongLine() + "<br/>second"));
    const float row_width = wrapped->GetParentNode()->GetClientWidth() - 10.0f;

    EXPECT_LE(wrapped->GetOffsetWidth(), row_width);
    EXPECT_FLOAT_EQ(wrapped->GetOffsetHeight(), Dp(32.0f));
    EXPECT_GT(wrapped->GetScrollHeight(), 2.0f * Dp(kLineHeight));
    // Without break-word the line stays whole and runs out of the entry (clipped there).
    EXPECT_NEAR(unwrapped->GetScrollHeight(), 2.0f * Dp(kLineHeight), 0.01f);
    EXPECT_GT(unwrapped->GetScrollWidth(), row_width);
}

TEST_P(MainPanelLayout, ScrollbarAppearsOnlyWhenTheListOverflows)
{
    for (int i = 0; i < 3; ++i)
        panel.AddEntry("short");
    Rml::Element* main_area = panel.MainArea();
    const float padding_width = main_area->GetOffsetWidth();
    EXPECT_FLOAT_EQ(main_area->GetClientWidth(), padding_width);
    const float narrow_list = panel.List()->GetOffsetWidth();

    for (int i = 0; i < 20; ++i)
        panel.AddEntry("more");
    EXPECT_FLOAT_EQ(main_area->GetClientWidth(), padding_width - 5.0f);
    EXPECT_FLOAT_EQ(panel.List()->GetOffsetWidth(), narrow_list - 5.0f);
    Rml::Element* scrollbar = main_area->GetChild(main_area->GetNumChildren());
    ASSERT_NE(scrollbar, nullptr);
    EXPECT_EQ(scrollbar->GetTagName(), "scrollbarvertical");
    EXPECT_FLOAT_EQ(scrollbar->GetOffsetWidth(), 5.0f);
    EXPECT_FLOAT_EQ(scrollbar->GetAbsoluteLeft() + 5.0f, main_area->GetAbsoluteLeft() + padding_width);

    // The slider's share of the track is the visible share of the list, within 40..200px.
    Rml::Element* slider = scrollbar->GetChild(1);
    EXPECT_EQ(slider->GetTagName(), "sliderbar");
    const float expected = main_area->GetClientHeight() * main_area->GetClientHeight() / main_area->GetScrollHeight();
    EXPECT_NEAR(slider->GetOffsetHeight(), std::clamp(expected, 40.0f, 200.0f), 0.01f);
    EXPECT_FLOAT_EQ(slider->GetOffsetWidth(), 4.0f);
}

TEST_P(MainPanelLayout, ScrollIntoViewUsesTheLayoutOfChangesJustMade)
{
    for (int i = 0; i < 30; ++i)
        panel.AddEntry("entry&nbsp;" + std::to_string(i));
    Rml::Element* main_area = panel.MainArea();
    // No update ran since the entries were added.
    panel.Entry(29)->ScrollIntoView(false);
    EXPECT_GT(main_area->GetScrollTop(), 0.0f);
    EXPECT_NEAR(Bottom(panel.Entry(29)), main_area->GetAbsoluteTop() + main_area->GetClientHeight(), 0.01f);

    panel.Entry(10)->ScrollIntoView(true);
    EXPECT_NEAR(panel.Entry(10)->GetAbsoluteTop(), main_area->GetAbsoluteTop(), 0.01f);
    // The list's own top padding stays just above the view.
    panel.Entry(0)->ScrollIntoView();
    EXPECT_FLOAT_EQ(main_area->GetScrollTop(), 2.0f);
    // Scrolling stops at the ends.
    main_area->SetScrollTop(-50.0f);
    EXPECT_FLOAT_EQ(main_area->GetScrollTop(), 0.0f);
    main_area->SetScrollTop(1e6f);
    EXPECT_FLOAT_EQ(main_area->GetScrollTop(), main_area->GetScrollHeight() - main_area->GetClientHeight());
}

TEST_P(MainPanelLayout, HiddenBadgeKeepsItsPlace)
{
    Rml::Element* badge = panel.document->GetElementById("new-version-btn-id");
    const float left = badge->GetAbsoluteLeft();
    EXPECT_TRUE(badge->IsVisible());
    badge->SetProperty("visibility", "hidden");
    EXPECT_FALSE(badge->IsVisible());
    EXPECT_FLOAT_EQ(badge->GetAbsoluteLeft(), left);
    EXPECT_FLOAT_EQ(badge->GetOffsetWidth(), Dp(18.0f));
    // The spacer pushes the badge to the bar's right end, inside its 4px side padding.
    Rml::Element* bar = panel.document->GetElementById("bottom_area_id");
    EXPECT_FLOAT_EQ(left + badge->GetOffsetWidth(), bar->GetAbsoluteLeft() + bar->GetOffsetWidth() - 4.0f);
}

INSTANTIATE_TEST_SUITE_P(PixelRatios, MainPanelLayout, ::testing::Values(1.0f, 1.5f));

TEST(MainPanelScale, RatioChangeRelaysTheDocument)
{
    testpanel::NullRenderInterface render_interface;
    MainPanel panel(render_interface);
    Rml::Element* footer = panel.document->GetElementById("fotter_id");
    EXPECT_FLOAT_EQ(footer->GetOffsetHeight(), 20.0f);
    panel.context->SetDensityIndependentPixelRatio(2.0f);
    EXPECT_FLOAT_EQ(footer->GetOffsetHeight(), 40.0f);
    panel.context->SetDimensions({300, 500});
    EXPECT_FLOAT_EQ(panel.document->GetElementById("root-area-id")->GetOffsetHeight(), 500.0f);
    EXPECT_FLOAT_EQ(Bottom(footer), 498.0f);
}

} // namespace

namespace {

TEST(MainPanelHitTest, FindsTheDeepestShownElementInsideItsClip)
{
    testpanel::NullRenderInterface render_interface;
    MainPanel panel(render_interface);
    for (int i = 0; i < 30; ++i)
        panel.AddEntry("entry&nbsp;" + std::to_string(i));
    Rml::Element* entry = panel.Entry(0);
    Rml::Element* text = MainPanel::EntryText(entry);
    const auto centre = [](Rml::Element* element) {
        return Rml::Vector2f{element->GetAbsoluteLeft() + element->GetOffsetWidth() / 2.0f,
                             element->GetAbsoluteTop() + element->GetOffsetHeight() / 2.0f};
    };
    // Text is never the target: the element holding it is.
    EXPECT_EQ(panel.context->GetElementAtPoint(centre(text)), text);
    EXPECT_EQ(panel.context->GetElementAtPoint({entry->GetAbsoluteLeft() + 0.5f, centre(entry).y}), entry);
    // The scrollbar lies over the list; the slider is on top.
    Rml::Element* main_area = panel.MainArea();
    Rml::Element* slider = main_area->GetChild(main_area->GetNumChildren())->GetChild(1);
    EXPECT_EQ(panel.context->GetElementAtPoint(centre(slider)), slider);
    // Entries run on below the main area, but there they are clipped away: the root's bottom
    // border is what lies under the point.
    const Rml::Vector2f below{100.0f, 249.0f};
    EXPECT_GT(Bottom(panel.Entry(29)), below.y);
    EXPECT_EQ(panel.context->GetElementAtPoint(below), panel.document->GetElementById("root-area-id"));
    Rml::Element* footer_bar = panel.document->GetElementById("bottom_area_id");
    // Hidden elements are not hit, and neither is anything outside the documents.
    Rml::Element* badge = panel.document->GetElementById("new-version-btn-id");
    EXPECT_EQ(panel.context->GetElementAtPoint(centre(badge))->GetTagName(), "svg");
    badge->SetProperty("visibility", "hidden");
    EXPECT_EQ(panel.context->GetElementAtPoint(centre(badge)), footer_bar);
    EXPECT_EQ(panel.context->GetElementAtPoint({500.0f, 10.0f}), nullptr);
}

} // namespace
