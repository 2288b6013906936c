// The mouse on the main panel: hover, click and double click, dragging the bottom bar, the
// wheel and the scrollbar, and the cursor the pointer takes.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include <cmath>
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "MainPanel.h"

using testinput::Centre;
using testinput::EventLog;
using testinput::TestDocument;
using testinput::TestListener;
using testinput::TestSystemInterface;
using testpanel::MainPanel;

namespace {

// Remembers where each mesh was drawn and the colour of its first vertex (for an element's
// box, its background).
class ColourRecorder : public testpanel::NullRenderInterface {
public:
    // Empty meshes are skipped, since they have no first vertex to read.
    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int*, int, Rml::TextureHandle, const Rml::Vector2f& translation) override
    {
        if (num_vertices > 0)
            draws.push_back({translation, vertices[0].colour});
    }

    struct Draw {
        Rml::Vector2f translation;
        Rml::Colourb colour;
    };
    std::vector<Draw> draws;
};

// Handed to the library before the panel initialises it.
struct InstalledSystemInterface : TestSystemInterface {
    // system_interface is PanelInput's first member, so this constructor runs before the panel
    // initialises the library.
    InstalledSystemInterface() { Rml::SetSystemInterface(this); }
};

Rml::Colourb Rgb(unsigned value)
{
    // Unpacks 0xRRGGBB into opaque colour bytes: 0x434343 gives red, green and blue of 0x43 each,
    // with alpha 255.
    return {Rml::byte(value >> 16), Rml::byte(value >> 8), Rml::byte(value), 255};
}

class PanelInput : public ::testing::Test {
protected:
    // The dp_ratio argument lets the parameterised fixtures build the panel at other pixel
    // densities.
    explicit PanelInput(float dp_ratio = 1.0f) : panel(render_interface, {400, 250}, dp_ratio) {}

    void AddEntries(int count)
    {
        for (int i = 0; i < count; ++i)
            panel.AddEntry("entry&nbsp;" + std::to_string(i));
        // The update lays out the new entries, so positions read afterwards through Centre match
        // what the pointer will hit.
        panel.context->Update();
    }
    void MoveTo(Rml::Vector2i point) { panel.context->ProcessMouseMove(point.x, point.y, 0); }
    void Click(int button = 0)
    {
        panel.context->ProcessMouseButtonDown(button, 0);
        panel.context->ProcessMouseButtonUp(button, 0);
    }
    // The background the element was drawn with in a fresh frame.
    Rml::Colourb DrawnBackground(Rml::Element* element)
    {
        // Drawing a fresh frame matches the element to the draw whose translation equals its
        // rounded top-left corner. The first draw found at that point is taken as its background.
        render_interface.draws.clear();
        panel.context->Update();
        panel.context->Render();
        const Rml::Vector2f origin{std::round(element->GetAbsoluteLeft()), std::round(element->GetAbsoluteTop())};
        for (const auto& draw : render_interface.draws)
            if (draw.translation == origin)
                return draw.colour;
        ADD_FAILURE() << "nothing drawn at " << origin.x << "," << origin.y;
        return {};
    }

    // Declaration order matters. The system interface must be installed before the panel
    // initialises the library, and the log is declared before the panel so its listeners outlive
    // the panel.
    InstalledSystemInterface system_interface;
    ColourRecorder render_interface;
    EventLog log;
    MainPanel panel;
};

TEST_F(PanelInput, HoverRestylesAnEntryAndLeavingRestoresIt)
{
    AddEntries(3);
    Rml::Element* first = panel.Entry(0);
    Rml::Element* second = panel.Entry(1);
    // The colour an entry has when it is neither hovered nor checked.
    EXPECT_EQ(DrawnBackground(first), Rgb(0x434343));

    MoveTo(Centre(first));
    EXPECT_TRUE(first->IsPseudoClassSet("hover"));
    // Hover applies to the whole ancestor chain, not only to the innermost element.
    EXPECT_TRUE(panel.List()->IsPseudoClassSet("hover")) << "ancestors are in the hover chain";
    EXPECT_EQ(DrawnBackground(first), Rgb(0x5a5a5a));

    MoveTo(Centre(second));
    EXPECT_FALSE(first->IsPseudoClassSet("hover"));
    EXPECT_EQ(DrawnBackground(first), Rgb(0x434343));
    EXPECT_EQ(DrawnBackground(second), Rgb(0x5a5a5a));

    // A selected entry keeps its mark while hovered: the later rule wins.
    second->SetPseudoClass("checked", true);
    // Checked and hovered at once, the checked colour wins.
    EXPECT_EQ(DrawnBackground(second), Rgb(0x232323));

    // A pointer leaving the context clears hover from every element and leaves no hover element.
    EXPECT_TRUE(panel.context->ProcessMouseLeave());
    EXPECT_FALSE(second->IsPseudoClassSet("hover"));
    EXPECT_FALSE(panel.document->IsPseudoClassSet("hover"));
    EXPECT_EQ(panel.context->GetHoverElement(), nullptr);
}

TEST_F(PanelInput, AnEntryThatAppearsUnderAStillPointerIsHoveredAtTheNextUpdate)
{
    AddEntries(1);
    Rml::Element* first = panel.Entry(0);
    // step is one entry height plus 2 px. Example: a 30 px entry gives a step of 32, so `below` is
    // 80 px under the first entry's top, inside the span the third entry will occupy (64 to 94).
    const float step = first->GetOffsetHeight() + 2.0f;
    const Rml::Vector2i below{Centre(first).x, int(first->GetAbsoluteTop() + 2.5f * step)};
    MoveTo(below);
    // Something, such as the empty list area, is already hovered before the new entries exist.
    ASSERT_NE(panel.context->GetHoverElement(), nullptr);

    panel.AddEntry("second");
    Rml::Element* third = panel.AddEntry("third");
    // Hover is recomputed only during Update, so the entry added under the still pointer is not
    // hovered yet.
    EXPECT_FALSE(third->IsPseudoClassSet("hover"));
    panel.context->Update();
    EXPECT_TRUE(third->IsPseudoClassSet("hover"));

    // An entry taken away while hovered loses the mark without an event.
    log.Listen(third, "mouseout");
    // RemoveChild returns ownership, which keeps the removed entry alive so its pseudo-class can
    // still be read.
    Rml::ElementPtr removed = panel.List()->RemoveChild(third);
    panel.context->Update();
    EXPECT_FALSE(removed->IsPseudoClassSet("hover"));
    // Losing hover through removal sends no mouseout.
    EXPECT_TRUE(log.events.empty());
}

TEST_F(PanelInput, AClickOnAnEntryReachesItsBubbleListener)
{
    AddEntries(2);
    Rml::Element* first = panel.Entry(0);
    std::vector<Rml::Dictionary> clicks;
    TestListener& on_click = log.Listener([&](Rml::Event& event) {
        EXPECT_EQ(event.GetCurrentElement(), first);
        // The press lands on the entry's text, so the text is the target, and the entry's listener
        // runs in the bubble phase.
        EXPECT_EQ(event.GetTargetElement(), MainPanel::EntryText(first));
        EXPECT_EQ(event.GetPhase(), Rml::EventPhase::Bubble);
        clicks.push_back(event.GetParameters());
    });
    first->AddEventListener("click", &on_click);

    const Rml::Vector2i point = Centre(MainPanel::EntryText(first));
    MoveTo(point);
    // A false result means the press landed on a document, so the host should not handle it
    // itself.
    EXPECT_FALSE(panel.context->ProcessMouseButtonDown(0, 0)) << "the mouse is on the document";
    EXPECT_TRUE(first->IsPseudoClassSet("active"));
    panel.context->ProcessMouseButtonUp(0, 0);
    EXPECT_FALSE(first->IsPseudoClassSet("active"));
    ASSERT_EQ(clicks.size(), 1u);
    // The click reports the pointer position in context pixels, the same point the pointer was
    // moved to.
    EXPECT_EQ(clicks[0].at("mouse_x").Get<int>(), point.x);
    EXPECT_EQ(clicks[0].at("mouse_y").Get<int>(), point.y);
    EXPECT_EQ(clicks[0].at("button").Get<int>(), 0);

    // Pressed on one entry and released on another: no click on either.
    panel.context->ProcessMouseButtonDown(0, 0);
    MoveTo(Centre(panel.Entry(1)));
    panel.context->ProcessMouseButtonUp(0, 0);
    // Other buttons do not click.
    MoveTo(point);
    // Button 1 is the second button, and only button 0 is checked to click here.
    Click(1);
    EXPECT_EQ(clicks.size(), 1u);
}

// Each case gives the time between the two clicks, how far right the second click lands, the pixel
// ratio, and whether a dblclick is expected.
struct DoubleClickCase {
    double seconds;
    int pixels;
    float dp_ratio;
    bool double_click;
};

// The ratio has to reach PanelInput's constructor, so it is read from GetParam() during
// construction.
class DoubleClick : public PanelInput, public ::testing::WithParamInterface<DoubleClickCase> {
protected:
    DoubleClick() : PanelInput(GetParam().dp_ratio) {}
};

TEST_P(DoubleClick, NeedsTheSecondPressSoonAndCloseOnTheSameEntry)
{
    const DoubleClickCase& c = GetParam();
    AddEntries(1);
    Rml::Element* entry = panel.Entry(0);
    log.Listen(entry, "dblclick", true);
    log.Listen(entry, "click");

    const Rml::Vector2i point = Centre(entry);
    MoveTo(point);
    Click();
    // The clock stands still between calls, so the gap between the clicks is exactly c.seconds.
    system_interface.now += c.seconds;
    MoveTo({point.x + c.pixels, point.y});
    Click();
    // The capture-phase dblclick listener records between the two bubble-phase clicks, because
    // dblclick is dispatched before the second release's click.
    if (c.double_click)
        EXPECT_EQ(log.Summary(), (std::vector<std::string>{"click@clip-item-id", "dblclick@clip-item-id", "click@clip-item-id"}));
    else
        EXPECT_EQ(log.Summary(), (std::vector<std::string>{"click@clip-item-id", "click@clip-item-id"}));
}

// The time limit falls between 0.49 and 0.5 s. At ratio 1, 3 px passes and 4 px does not; at ratio
// 1.5, 4 px passes and 5 px does not, so the distance allowance grows with the ratio.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleClick,
                         ::testing::Values(DoubleClickCase{0.3, 0, 1.0f, true}, DoubleClickCase{0.49, 3, 1.0f, true},
                                           DoubleClickCase{0.5, 0, 1.0f, false}, DoubleClickCase{0.3, 4, 1.0f, false},
                                           DoubleClickCase{0.3, 4, 1.5f, true}, DoubleClickCase{0.3, 5, 1.5f, false}));

TEST_F(PanelInput, AThirdQuickPressStartsCountingAgain)
{
    AddEntries(1);
    log.Listen(panel.Entry(0), "dblclick", true);
    MoveTo(Centre(panel.Entry(0)));
    // Four presses 0.1 s apart: the 2nd makes a dblclick, the 3rd starts a new count, and the 4th
    // makes the second dblclick.
    for (int i = 0; i < 4; ++i) {
        Click();
        system_interface.now += 0.1;
    }
    EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(PanelInput, DraggingFromAnIconGivesTheBottomBarsCaptureListenersThePointer)
{
    AddEntries(1);
    Rml::Element* bar = panel.document->GetElementById("bottom_area_id");
    Rml::Element* pin = panel.document->GetElementById("pin-btn-id");
    std::vector<void*> drag_elements;
    // drag_element names the element being dragged in each drag event, whatever element's listener
    // receives it.
    TestListener& drag_element = log.Listener([&](Rml::Event& event) { drag_elements.push_back(event.GetParameter<void*>("drag_element", nullptr)); });
    for (const char* type : {"dragstart", "drag", "dragend"}) {
        log.Listen(bar, type, true);
        bar->AddEventListener(type, &drag_element, true);
    }

    // The press lands on the icon inside the pin button.
    const Rml::Vector2i press = Centre(panel.document->GetElementById("pin_svg_id"));
    MoveTo(press);
    panel.context->ProcessMouseButtonDown(0, 0);
    MoveTo({press.x + 5, press.y + 2});
    MoveTo({press.x + 10, press.y + 10});
    panel.context->ProcessMouseButtonUp(0, 0);

    EXPECT_EQ(log.Summary(), (std::vector<std::string>{"dragstart@bottom_area_id", "drag@bottom_area_id", "drag@bottom_area_id",
                                                       "dragend@bottom_area_id"}));
    // dragstart reports the press position rather than the first move. The first move produces
    // both dragstart and a drag, and dragend repeats the last position.
    const std::vector<std::pair<int, int>> positions = {{press.x, press.y}, {press.x + 5, press.y + 2}, {press.x + 10, press.y + 10}, {press.x + 10, press.y + 10}};
    for (size_t i = 0; i < log.events.size() && i < positions.size(); ++i) {
        EXPECT_EQ(log.events[i].mouse_x, positions[i].first) << i;
        EXPECT_EQ(log.events[i].mouse_y, positions[i].second) << i;
        // The svg does not drag; its div does.
        EXPECT_EQ(log.events[i].target, "pin-btn-id");
        EXPECT_EQ(log.events[i].phase, Rml::EventPhase::Capture);
    }
    // All four events name the pin button as the dragged element.
    EXPECT_EQ(drag_elements, std::vector<void*>(4, pin));

    // A press without a move, and a drag that starts on an entry, never reach the bar.
    log.events.clear();
    // A click without any movement starts no drag.
    Click();
    MoveTo(Centre(panel.Entry(0)));
    panel.context->ProcessMouseButtonDown(0, 0);
    // A press on an entry followed by a 20 px move sends nothing to the bar.
    MoveTo({Centre(panel.Entry(0)).x + 20, Centre(panel.Entry(0)).y});
    panel.context->ProcessMouseButtonUp(0, 0);
    EXPECT_TRUE(log.events.empty());
}

class Wheel : public PanelInput, public ::testing::WithParamInterface<float> {
protected:
    Wheel() : PanelInput(GetParam()) {}
};

TEST_P(Wheel, ScrollsTheListAtOnceByEightyDpAUnit)
{
    AddEntries(40);
    Rml::Element* area = panel.MainArea();
    // range is how far the list can scroll, from the top to showing its last pixel.
    const float range = area->GetScrollHeight() - area->GetClientHeight();
    // Both scrolls below need room to avoid the clamp: 80 dp units in each direction at this
    // ratio.
    ASSERT_GT(range, 200.0f * GetParam());
    MoveTo(Centre(panel.Entry(0)));

    panel.context->ProcessMouseWheel(1.0f, 0);
    // One wheel unit scrolls 80 × ratio without smoothing: 80 px at ratio 1, 120 px at 1.5.
    EXPECT_FLOAT_EQ(area->GetScrollTop(), 80.0f * GetParam());
    panel.context->ProcessMouseWheel(-2.0f, 0);
    // Two units back from 80 would reach -80, which is clamped to the top.
    EXPECT_FLOAT_EQ(area->GetScrollTop(), 0.0f);
    panel.context->ProcessMouseWheel(1000.0f, 0);
    // A huge delta is clamped at the bottom of the range.
    EXPECT_FLOAT_EQ(area->GetScrollTop(), range);
}

INSTANTIATE_TEST_SUITE_P(Ratios, Wheel, ::testing::Values(1.0f, 1.5f));

TEST_F(PanelInput, AStoppedMousescrollDoesNotScrollAndTheHoverFollowsTheScroll)
{
    AddEntries(40);
    Rml::Element* area = panel.MainArea();
    MoveTo(Centre(panel.Entry(0)));
    TestListener& stopper = log.Listener([](Rml::Event& event) {
        // Wheel deltas travel in the mousescroll event's parameters.
        EXPECT_FLOAT_EQ(event.GetParameter("wheel_delta_y", 0.0f), 1.0f);
        event.StopPropagation();
    });
    panel.List()->AddEventListener("mousescroll", &stopper);
    panel.context->ProcessMouseWheel(1.0f, 0);
    // Stopping mousescroll on the list prevents the scroll altogether.
    EXPECT_FLOAT_EQ(area->GetScrollTop(), 0.0f);

    panel.List()->RemoveEventListener("mousescroll", &stopper);
    panel.context->ProcessMouseWheel(1.0f, 0);
    // After the scroll, the pointer is over another entry, but hover is recomputed only at the
    // next update.
    EXPECT_TRUE(panel.Entry(0)->IsPseudoClassSet("hover")) << "until the next update";
    panel.context->Update();
    EXPECT_FALSE(panel.Entry(0)->IsPseudoClassSet("hover"));
    Rml::Element* hovered = panel.context->GetHoverElement();
    ASSERT_NE(hovered, nullptr);
    // The hovered element may be deep inside an entry, so the loop walks up to the list's direct
    // child.
    while (hovered && hovered->GetParentNode() != panel.List())
        hovered = hovered->GetParentNode();
    ASSERT_NE(hovered, nullptr);
    EXPECT_TRUE(hovered->IsPseudoClassSet("hover"));
}

TEST_F(PanelInput, TheSliderFollowsADragAndTheTrackPages)
{
    AddEntries(40);
    Rml::Element* area = panel.MainArea();
    // An index equal to the DOM child count reaches the scrollbar the library adds after the DOM
    // children.
    Rml::Element* scrollbar = area->GetChild(area->GetNumChildren());
    ASSERT_NE(scrollbar, nullptr);
    ASSERT_EQ(scrollbar->GetTagName(), "scrollbarvertical");
    Rml::Element* track = scrollbar->GetChild(0);
    Rml::Element* slider = scrollbar->GetChild(1);
    const float range = area->GetScrollHeight() - area->GetClientHeight();
    // travel is how far the slider can move inside the track.
    const float travel = track->GetOffsetHeight() - slider->GetOffsetHeight();
    ASSERT_GT(travel, 40.0f);

    const Rml::Vector2i grab = Centre(slider);
    MoveTo(grab);
    EXPECT_TRUE(slider->IsPseudoClassSet("hover"));
    panel.context->ProcessMouseButtonDown(0, 0);
    MoveTo({grab.x, grab.y + 20});
    // Scroll follows the slider proportionally: with a range of 900 and a travel of 150, a 20 px
    // drag scrolls 120 px.
    EXPECT_NEAR(area->GetScrollTop(), 20.0f * range / travel, 0.5f);
    EXPECT_NEAR(slider->GetAbsoluteTop() + slider->GetOffsetHeight() / 2, grab.y + 20, 1.0f) << "the slider stays under the pointer";
    MoveTo({grab.x + 30, grab.y + 1000});
    // Sideways movement is ignored, and dragging past the track clamps the scroll to the bottom.
    EXPECT_FLOAT_EQ(area->GetScrollTop(), range);
    MoveTo({grab.x, grab.y - 1000});
    // Dragging far above the track clamps the scroll to the top.
    EXPECT_FLOAT_EQ(area->GetScrollTop(), 0.0f);
    panel.context->ProcessMouseButtonUp(0, 0);

    // 2 px above the track's bottom, which is below the slider while the list sits at the top.
    const Rml::Vector2i below{Centre(track).x, int(track->GetAbsoluteTop() + track->GetOffsetHeight()) - 2};
    MoveTo(below);
    Click();
    // A click on the track pages by one client height.
    EXPECT_FLOAT_EQ(area->GetScrollTop(), area->GetClientHeight());
    MoveTo({below.x, int(track->GetAbsoluteTop()) + 1});
    Click();
    // A click above the slider pages back up, from one client height to zero.
    EXPECT_FLOAT_EQ(area->GetScrollTop(), 0.0f);
}

TEST(Cursor, TheHostHearsOfEachChangeOfTheHoveredCursor)
{
    TestSystemInterface system_interface;
    TestDocument doc{R"(<rml><body style="display: block; width: 400px; height: 300px;">
        <div id="link" style="display: block; height: 50px; cursor: pointer;">
            <div id="inside" style="display: block; height: 20px;"></div>
        </div>
        <div id="plain" style="display: block; height: 50px;"></div>
    </body></rml>)",
                     &system_interface};
    const auto move = [&](Rml::Element* element, int dy) {
        const Rml::Vector2i centre = Centre(element);
        doc.context->ProcessMouseMove(centre.x, centre.y + dy, 0);
    };
    move(doc.Get("plain"), 0);
    move(doc.Get("inside"), 0);
    move(doc.Get("link"), 20);
    move(doc.Get("plain"), 0);
    move(doc.Get("plain"), 5);
    // Only changes reach the host. The first move over plain reports nothing. inside takes link's
    // pointer cursor. Moving within link and within plain adds nothing. Returning to plain reports
    // an empty name.
    EXPECT_EQ(system_interface.cursors, (std::vector<std::string>{"pointer", ""}));
}

} // namespace
