/*
 * Applies pointer actions to scroll positions. A slider or track is recognised by its place under
 * the scrollbar element that its owner reports: child 0 is the track and child 1 the slider.
 */
#include "input/ScrollInput.h"

#include "dom/ElementState.h"

namespace Rml {

namespace {

enum ScrollbarPart { kTrack = 0, kSlider = 1 };

// The element that `part` scrolls, when `part` is that part of its generated scrollbar.
Element* ScrolledBy(Element& part, ScrollbarPart kind)
{
    Element* scrollbar = part.GetParentNode();
    Element* owner = scrollbar ? scrollbar->GetParentNode() : nullptr;
    // Holds only when the scrollbar is the owner's own and the part sits at the expected child
    // index.
    if (!owner || owner->GetState().Scrollbar() != scrollbar || scrollbar->GetChild(int(kind)) != &part)
        return nullptr;
    return owner;
}

} // namespace

void ScrollByWheel(Element& element, float pixels)
{
    // Stops at the first vertical scroller; when there is none, nothing scrolls.
    for (Element* scroller = &element; scroller; scroller = scroller->GetParentNode())
        if (scroller->GetState().ScrollsVertically()) {
            scroller->SetScrollTop(scroller->GetScrollTop() + pixels);
            return;
        }
}

bool GrabSlider(Element& element, float mouse_y, float& grab)
{
    if (!ScrolledBy(element, kSlider))
        return false;
    grab = mouse_y - element.GetAbsoluteTop();
    return true;
}

void DragSlider(Element& slider, float mouse_y, float grab)
{
    Element* owner = ScrolledBy(slider, kSlider);
    if (!owner)
        return;
    Element& track = *slider.GetParentNode()->GetChild(kTrack);
    // The slider travels the track's length less its own; the content its scroll range.
    const float travel = track.GetOffsetHeight() - slider.GetOffsetHeight();
    const float range = owner->GetScrollHeight() - owner->GetClientHeight();
    if (travel <= 0.0f || range <= 0.0f)
        return;
    const float slider_top = mouse_y - grab - track.GetAbsoluteTop();
    // Track 200 and slider 50 give a travel of 150; scroll height 900 and client height 300 give a
    // range of 600. A slider top of 75 then sets the scroll top to 300.
    owner->SetScrollTop(slider_top / travel * range);
}

bool PageTrack(Element& element, float mouse_y)
{
    Element* owner = ScrolledBy(element, kTrack);
    if (!owner)
        return false;
    Element& slider = *element.GetParentNode()->GetChild(kSlider);
    // A press above the slider pages up; anywhere else pages down.
    const float direction = mouse_y < slider.GetAbsoluteTop() ? -1.0f : 1.0f;
    owner->SetScrollTop(owner->GetScrollTop() + direction * owner->GetClientHeight());
    return true;
}

} // namespace Rml
