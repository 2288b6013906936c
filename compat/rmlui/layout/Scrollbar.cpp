/*
 * Builds and places the generated vertical scrollbar of an element. PrepareVerticalScrollbar
 * creates the scrollbar and its four parts once, restyles the document so they have computed
 * values, and returns the margin-box width the content must give up. Once the element's box is
 * final, LayoutVerticalScrollbar stacks the decrement arrow, track and increment arrow down the
 * right edge of the padding box and then places the slider inside the track by scroll position.
 * SetScrollPosition clamps and stores an offset and moves the slider again; parts are sized here
 * directly rather than through LayoutElement.
 */
#include "layout/Scrollbar.h"

#include <algorithm>

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Factory.h"
#include "layout/LayoutEngine.h"
#include "style/StyleEngine.h"

namespace Rml {

namespace {

// Values are child indices and must match the order in which PrepareVerticalScrollbar appends the
// parts.
enum Part { kTrack, kBar, kArrowDec, kArrowInc };

Element* GetPart(Element& scrollbar, Part part)
{
    return scrollbar.GetChild(int(part));
}

// Gives a part its box: the given border-box size unless its own width or height is set.
void PlacePart(Element& part, Vector2f margin_origin, float available_width, float border_height)
{
    ElementState& state = part.GetState();
    const ComputedValues& values = state.Computed();
    Box box;
    BuildEdges(box, values, available_width);
    const float margins = box.GetEdge(BoxArea::Margin, BoxEdge::Left) + box.GetEdge(BoxArea::Margin, BoxEdge::Right);
    const float specified_width = values.width.Resolve(available_width, -1.0f);
    // A width the part sets itself is used; otherwise it fills the available width less its
    // margins and edges.
    const float width = specified_width >= 0.0f ? ToContentSize(specified_width, HorizontalEdges(box), values)
                                                : std::max(0.0f, available_width - margins - HorizontalEdges(box));
    // The height always comes from border_height, with the part's vertical edges taken off and
    // never below zero.
    box.SetContent({width, std::max(0.0f, border_height - VerticalEdges(box))});
    state.box = box;
    // The offset is chosen so that the part's margin box starts at margin_origin.
    state.offset = margin_origin - box.GetPosition(BoxArea::Margin);
    state.has_layout = true;
    state.layout_dirty = false;
    state.geometry_dirty = true;
    DirtyBounds(part);
}

// A part's own height as a border box (0 when auto), clamped by its min and max.
float PartHeight(Element& part, float available_height)
{
    const ComputedValues& values = part.GetState().Computed();
    Box box;
    BuildEdges(box, values, 0.0f);
    // Auto height resolves to 0, so an arrow without a height takes no room.
    const float specified = values.height.Resolve(available_height, 0.0f);
    return ClampContentHeight(ToContentSize(specified, VerticalEdges(box), values), values, box, available_height) +
           VerticalEdges(box);
}

void PlaceSlider(Element& element)
{
    ElementState& state = element.GetState();
    Element* scrollbar = state.Scrollbar();
    if (!scrollbar || state.ScrollbarWidth() <= 0.0f)
        return;
    const Box& bar_box = scrollbar->GetState().box;
    const Vector2f content_origin = bar_box.GetPosition(BoxArea::Content);
    const float width = bar_box.GetSize(BoxArea::Content).x;
    Element& track = *GetPart(*scrollbar, kTrack);
    const float track_top = track.GetState().offset.y;
    const float track_height = track.GetState().box.GetSize(BoxArea::Border).y;

    const float client_height = state.GetClientSize().y;
    // At least 1, so the ratio below never divides by zero.
    const float scroll_height = std::max(state.ScrollSize().y, 1.0f);
    Element& slider = *GetPart(*scrollbar, kBar);
    const ComputedValues& values = slider.GetState().Computed();
    Box box;
    BuildEdges(box, values, width);
    // The slider's share of the track matches the client's share of the content: track 100, client
    // 200, scroll height 400 give 50, then min and max height apply to the content part.
    const float length = ClampContentHeight(track_height * client_height / scroll_height - VerticalEdges(box), values,
                                            box, track_height) + VerticalEdges(box);
    // The slider is never longer than the track.
    const float slider_height = std::min(length, track_height);
    const float range = state.ScrollSize().y - client_height;
    // Example: offset 100 of a range 200 gives 0.5; a 50 high slider in a 100 high track then
    // starts 25 below the track top.
    const float fraction = range > 0.0f ? state.ScrollOffset().y / range : 0.0f;
    PlacePart(slider, {content_origin.x, track_top + (track_height - slider_height) * fraction}, width, slider_height);
}

} // namespace

float PrepareVerticalScrollbar(Element& element)
{
    ElementState& state = element.GetState();
    // The scrollbar is made only once and reused by later layouts.
    if (!state.Scrollbar()) {
        ElementPtr scrollbar = Factory::InstanceElement("scrollbarvertical");
        // The scrollbar is drawn over the content it scrolls, outside that content's clip.
        scrollbar->SetProperty("clip", "1");
        for (const char* tag : {"slidertrack", "sliderbar", "sliderarrowdec", "sliderarrowinc"})
            scrollbar->AppendChild(Factory::InstanceElement(tag));
        GetPart(*scrollbar, kBar)->SetProperty("drag", "drag");
        state.Extras().scrollbar = element.AppendChild(std::move(scrollbar), false);
        ElementDocument* document = element.GetOwnerDocument();
        // Styles are updated now so the computed values read below exist for the new parts.
        if (document && document->GetDocumentContext())
            UpdateStyles(*document, *document->GetDocumentContext());
    }
    const ComputedValues& values = state.Scrollbar()->GetState().Computed();
    Box box;
    BuildEdges(box, values, 0.0f);
    // Percentages resolve against 0 and auto width counts as 0.
    const float width = ToContentSize(values.width.Resolve(0.0f, 0.0f), HorizontalEdges(box), values);
    box.SetContent({width, 0.0f});
    // The content must give up margins, borders and padding as well as the scrollbar's content
    // width.
    return box.GetSize(BoxArea::Margin).x;
}

void LayoutVerticalScrollbar(Element& element)
{
    ElementState& state = element.GetState();
    // Runs before the check below, so the offset is clamped to the new scroll size even when no
    // scrollbar is shown.
    SetScrollPosition(element, state.ScrollOffset());
    Element* scrollbar = state.Scrollbar();
    const float scrollbar_width = state.ScrollbarWidth();
    if (!scrollbar || scrollbar_width <= 0.0f)
        return;

    const Vector2f padding_origin = state.box.GetPosition(BoxArea::Padding);
    const Vector2f padding_size = state.box.GetSize(BoxArea::Padding);
    Box edges;
    BuildEdges(edges, scrollbar->GetState().Computed(), scrollbar_width);
    const float vertical_margins = edges.GetEdge(BoxArea::Margin, BoxEdge::Top) + edges.GetEdge(BoxArea::Margin, BoxEdge::Bottom);
    // Example: padding box at x 10 and 200 wide with a 12 wide scrollbar puts the scrollbar at x
    // 198, as tall as the padding box less its vertical margins.
    PlacePart(*scrollbar, {padding_origin.x + padding_size.x - scrollbar_width, padding_origin.y}, scrollbar_width,
              padding_size.y - vertical_margins);
    const Box& bar_box = scrollbar->GetState().box;
    const Vector2f origin = bar_box.GetPosition(BoxArea::Content);
    const Vector2f size = bar_box.GetSize(BoxArea::Content);
    const float dec_height = PartHeight(*GetPart(*scrollbar, kArrowDec), size.y);
    const float inc_height = PartHeight(*GetPart(*scrollbar, kArrowInc), size.y);
    // The track takes whatever the arrows leave, never less than zero.
    const float track_height = std::max(0.0f, size.y - dec_height - inc_height);
    PlacePart(*GetPart(*scrollbar, kArrowDec), origin, size.x, dec_height);
    PlacePart(*GetPart(*scrollbar, kTrack), {origin.x, origin.y + dec_height}, size.x, track_height);
    PlacePart(*GetPart(*scrollbar, kArrowInc), {origin.x, origin.y + dec_height + track_height}, size.x, inc_height);
    // Placed last, because the slider reads the track's offset and box set just above.
    PlaceSlider(element);
}

void SetScrollPosition(Element& element, Vector2f position)
{
    ElementState& state = element.GetState();
    const Vector2f client = state.GetClientSize();
    const Vector2f scroll_size = state.ScrollSize();
    // Example: scroll height 500 and client height 200 allow offsets 0 to 300; content that fits
    // allows only 0.
    position.x = std::clamp(position.x, 0.0f, std::max(0.0f, scroll_size.x - client.x));
    position.y = std::clamp(position.y, 0.0f, std::max(0.0f, scroll_size.y - client.y));
    // An unchanged position dirties nothing.
    if (position == state.ScrollOffset())
        return;
    state.Extras().scroll_offset = position;
    // What was cut away for the unscrolled view may come into sight.
    if (state.content_cut)
        element.DirtyLayout();
    PlaceSlider(element);
    DirtyBounds(element);
    NoteGeometryChange();
}

} // namespace Rml
