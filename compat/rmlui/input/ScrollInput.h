#pragma once
// What the mouse does to scrolling elements: the wheel, and the generated scrollbar's slider
// (dragged) and track (pressed to page).
#include "RmlUi/Core/Element.h"

namespace Rml {

// Scrolls the nearest element at or above `element` that scrolls vertically, by `pixels`.
void ScrollByWheel(Element& element, float pixels);
// When `element` is a scrollbar's slider: true, with where in it the pointer took hold.
bool GrabSlider(Element& element, float mouse_y, float& grab);
// Scrolls so that the slider's point `grab` follows the pointer.
void DragSlider(Element& slider, float mouse_y, float grab);
// When `element` is a scrollbar's track: scrolls one client height toward the pointer; true.
bool PageTrack(Element& element, float mouse_y);

} // namespace Rml
