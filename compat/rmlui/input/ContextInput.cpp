/*
 * Turns a context's raw keyboard, text, pointer and wheel input into element events, and keeps the
 * state those events depend on. Pointer moves and leaves rebuild the hover chain in
 * UpdateHoverChain, which sends mouseout and mouseover for what changed and refreshes the cursor.
 * A left press sets the focus, the pressed element with its chain, the double-click record and the
 * drag candidate. Later moves start and continue the drag. The release clears :active, may send
 * click and ends the drag. Elements are kept as shared pointers and checked with InContext, so one
 * that left the context gets its pseudo-class cleared instead of an event.
 */
#include "input/ContextInput.h"

#include <cstdint>
#include <utility>

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementDocument.h"
#include "core/CoreState.h"
#include "dom/ElementState.h"
#include "input/ScrollInput.h"
#include "text/Utf8.h"

namespace Rml {

namespace {

// Two left presses on one element make a double click within this time and distance.
constexpr double kDoubleClickSeconds = 0.5;
// Scaled by the context's density ratio and compared squared: at ratio 2 the limit is 6 pixels, so
// a shift of (4,4) gives 32 <= 36 and still counts.
constexpr float kDoubleClickDistanceDp = 3.0f;
// How far one unit of wheel delta scrolls.
constexpr float kWheelStepDp = 80.0f;

// Each event's modifier parameters, with the bit of the modifier state that each one reads.
constexpr std::pair<const char*, int> kModifierParameters[] = {
    {"ctrl_key", Input::KM_CTRL},         {"shift_key", Input::KM_SHIFT},      {"alt_key", Input::KM_ALT},
    {"meta_key", Input::KM_META},         {"caps_lock_key", Input::KM_CAPSLOCK}, {"num_lock_key", Input::KM_NUMLOCK},
    {"scroll_lock_key", Input::KM_SCROLLLOCK},
};

void AddModifierParameters(Dictionary& parameters, int key_modifier_state)
{
    // Every name is always set, to 1 when its bit is in the state and 0 otherwise;
    // KM_CTRL|KM_SHIFT gives ctrl_key 1, shift_key 1 and all the others 0.
    for (const auto& [name, flag] : kModifierParameters)
        parameters[name] = int((key_modifier_state & flag) != 0);
}

// Null for null, and also for an element not owned by a shared pointer, since weak_from_this then
// yields an empty pointer.
ElementPtr Hold(Element* element)
{
    return element ? element->weak_from_this().lock() : nullptr;
}

// Matches by address, so the old and new hover chains are compared element by element.
bool Contains(const std::vector<ElementPtr>& chain, const Element* element)
{
    for (const ElementPtr& link : chain)
        if (link.get() == element)
            return true;
    return false;
}

// The element a left press on `element` drags: the nearest one at or above it whose drag
// property is not none, unless a "block" comes first.
ElementPtr FindDragElement(Element* element)
{
    // Walks parents from the pressed element; a null start gives null.
    for (; element; element = element->GetParentNode()) {
        const Drag drag = element->GetState().Computed().drag;
        if (drag == Drag::Block)
            return nullptr;
        if (drag != Drag::None)
            return Hold(element);
    }
    return nullptr;
}

bool IsScalarValue(Character character)
{
    const auto value = std::uint32_t(character);
    // Rejects values above U+10FFFF and the UTF-16 surrogates D800 to DFFF, which UTF-8 cannot
    // encode: 0xD83D is dropped and 0x41 passes.
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

} // namespace

bool ContextInput::InContext(const Element* element) const
{
    // Stored pointers may outlive their element's place in the documents; this is the test that
    // tells whether they still belong to this context.
    return element && element->GetContext() == &context_;
}

Element* ContextInput::GetHoverElement() const
{
    // The front of the chain is the innermost element; the result is null when the chain is empty
    // or that element has left the context.
    return !hover_chain_.empty() && InContext(hover_chain_.front().get()) ? hover_chain_.front().get() : nullptr;
}

Element* ContextInput::GetFocusElement() const
{
    return InContext(focus_.get()) ? focus_.get() : nullptr;
}

bool ContextInput::MouseIsIdle() const
{
    // A pressed element that has left the context no longer counts as pressed.
    return !GetHoverElement() && !InContext(active_.get());
}

bool ContextInput::SetFocus(Element* element)
{
    // An element of another context is refused. Asking for the current focus again returns true
    // without sending any event.
    if (element && !InContext(element))
        return false;
    if (element == GetFocusElement())
        return true;
    // The new focus is stored before any event goes out, so blur and focus listeners that query
    // the focus already see the new element.
    const ElementPtr old_focus = std::exchange(focus_, Hold(element));
    // An old focus that left the context gets no blur; its :focus is cleared directly instead.
    if (InContext(old_focus.get()))
        old_focus->DispatchEvent(EventId::Blur, {});
    else if (old_focus)
        old_focus->SetPseudoClass("focus", false);
    // Copied to a local, so the element stays alive even if a listener moves the focus again.
    if (const ElementPtr new_focus = focus_)
        new_focus->DispatchEvent(EventId::Focus, {});
    return true;
}

Dictionary ContextInput::MouseParameters(int key_modifier_state, int button_index) const
{
    // The position is the last one recorded. "button" is added only for a non-negative index, so
    // mouseover, mouseout and mousemove carry none.
    Dictionary parameters{{"mouse_x", mouse_position_.x}, {"mouse_y", mouse_position_.y}};
    if (button_index >= 0)
        parameters["button"] = button_index;
    AddModifierParameters(parameters, key_modifier_state);
    return parameters;
}

Dictionary ContextInput::DragParameters(Element& drag, Vector2i position, int key_modifier_state) const
{
    // The dragged element travels as an untyped pointer, read back with Get<void*>.
    Dictionary parameters{{"mouse_x", position.x}, {"mouse_y", position.y}, {"drag_element", static_cast<void*>(&drag)}};
    AddModifierParameters(parameters, key_modifier_state);
    return parameters;
}

bool ContextInput::DispatchKey(EventId id, Input::KeyIdentifier key_identifier, int key_modifier_state)
{
    // Remembered even when no element has the focus, because ProcessMouseLeave and RefreshHover
    // receive no modifier state of their own.
    key_modifier_state_ = key_modifier_state;
    Element* focus = GetFocusElement();
    // With no focus the key counts as not stopped.
    if (!focus)
        return true;
    Dictionary parameters{{"key_identifier", int(key_identifier)}};
    AddModifierParameters(parameters, key_modifier_state);
    return focus->DispatchEvent(id, parameters);
}

bool ContextInput::ProcessKeyDown(Input::KeyIdentifier key_identifier, int key_modifier_state)
{
    return DispatchKey(EventId::Keydown, key_identifier, key_modifier_state);
}

bool ContextInput::ProcessKeyUp(Input::KeyIdentifier key_identifier, int key_modifier_state)
{
    return DispatchKey(EventId::Keyup, key_identifier, key_modifier_state);
}

bool ContextInput::ProcessTextInput(Character character)
{
    Element* focus = GetFocusElement();
    if (!focus || !IsScalarValue(character))
        return true;
    String text;
    // U+00E9, for example, becomes the two bytes C3 A9.
    AppendUtf8(text, character);
    return focus->DispatchEvent(EventId::Textinput, {{"text", text}});
}

bool ContextInput::ProcessMouseMove(int x, int y, int key_modifier_state)
{
    key_modifier_state_ = key_modifier_state;
    // The old position is kept so that the first drag move can report where the press happened.
    const Vector2i old_position = std::exchange(mouse_position_, Vector2i{x, y});
    mouse_active_ = true;
    // Rebuilt even when the position is unchanged, as after the pointer re-enters.
    UpdateHoverChain(key_modifier_state);
    // Mousemove and drag events go out only for a real change of position.
    if (mouse_position_ != old_position) {
        if (const ElementPtr hover = Hold(GetHoverElement()))
            hover->DispatchEvent(EventId::Mousemove, MouseParameters(key_modifier_state));
        MoveDrag(old_position, key_modifier_state);
    }
    return MouseIsIdle();
}

void ContextInput::MoveDrag(Vector2i old_position, int key_modifier_state)
{
    // Copied so that a listener clearing drag_ cannot free the element in the middle of this call.
    const ElementPtr drag = drag_;
    if (!drag)
        return;
    // A drag element taken out of the context cancels the drag silently, with no dragend.
    if (!InContext(drag.get())) {
        drag_ = nullptr;
        return;
    }
    // The drag starts on the first move after the press; a press and release without moving send
    // no drag events.
    if (!drag_started_) {
        drag_started_ = true;
        // The drag starts where the pointer was pressed, before this move.
        drag->DispatchEvent(EventId::Dragstart, DragParameters(*drag, old_position, key_modifier_state));
        // The grab is measured at the press position, so the slider keeps the point that was first
        // pressed.
        slider_drag_ = GrabSlider(*drag, float(old_position.y), slider_grab_);
        UpdateCursor();
    }
    drag->DispatchEvent(EventId::Drag, DragParameters(*drag, mouse_position_, key_modifier_state));
    if (slider_drag_)
        DragSlider(*drag, float(mouse_position_.y), slider_grab_);
}

void ContextInput::EndDrag(int key_modifier_state)
{
    // Both flags are cleared first, so a dragend listener sees no drag in progress.
    const ElementPtr drag = std::exchange(drag_, nullptr);
    const bool started = std::exchange(drag_started_, false);
    slider_drag_ = false;
    // Dragend only follows a drag whose dragstart went out.
    if (started && InContext(drag.get()))
        drag->DispatchEvent(EventId::Dragend, DragParameters(*drag, mouse_position_, key_modifier_state));
}

// Only the left button (index 0) affects focus, :active, click, double click, dragging and track
// paging; other buttons only send mousedown.
bool ContextInput::ProcessMouseButtonDown(int button_index, int key_modifier_state)
{
    key_modifier_state_ = key_modifier_state;
    // The pressed element is whatever the last hover update found under the pointer.
    const ElementPtr pressed = Hold(GetHoverElement());
    const Dictionary parameters = MouseParameters(key_modifier_state, button_index);
    if (button_index != 0) {
        if (pressed)
            pressed->DispatchEvent(EventId::Mousedown, parameters);
        return MouseIsIdle();
    }

    // The focus moves before mousedown, so blur and focus arrive first. A press on nothing leaves
    // the focus as it was.
    if (pressed)
        SetFocus(pressed.get());
    active_ = pressed;
    // The chain is copied so that the release clears :active on exactly the elements that took it,
    // wherever the pointer is by then.
    active_chain_ = hover_chain_;
    const bool propagating = !pressed || pressed->DispatchEvent(EventId::Mousedown, parameters);
    // A stopped mousedown skips double click, dragging and track paging.
    if (!propagating || !pressed)
        return MouseIsIdle();

    const double now = ActiveSystemInterface().GetElapsedTime();
    const float max_distance = kDoubleClickDistanceDp * context_.GetDensityIndependentPixelRatio();
    const Vector2i moved = mouse_position_ - last_click_position_;
    // Presses at 1.0 s and 1.4 s on the same element, 2 pixels apart at ratio 1, give 0.4 < 0.5
    // and 4 <= 9: a double click.
    const bool double_click = pressed == last_click_element_ && now - last_click_time_ < kDoubleClickSeconds &&
                              float(moved.x * moved.x + moved.y * moved.y) <= max_distance * max_distance;
    if (double_click) {
        // A third press starts counting again.
        last_click_element_ = nullptr;
        // A stopped dblclick also skips dragging and paging.
        if (!pressed->DispatchEvent(EventId::Dblclick, parameters))
            return MouseIsIdle();
    } else {
        last_click_element_ = pressed;
        last_click_time_ = now;
        last_click_position_ = mouse_position_;
    }

    // Each left press picks a new drag candidate; nothing is dispatched until the pointer moves.
    drag_ = FindDragElement(pressed.get());
    drag_started_ = false;
    // Acts only when the pressed element is a scrollbar's track.
    PageTrack(*pressed, float(mouse_position_.y));
    return MouseIsIdle();
}

bool ContextInput::ProcessMouseButtonUp(int button_index, int key_modifier_state)
{
    key_modifier_state_ = key_modifier_state;
    const ElementPtr hover = Hold(GetHoverElement());
    const Dictionary parameters = MouseParameters(key_modifier_state, button_index);
    // Every button sends mouseup to the hovered element.
    const bool propagating = !hover || hover->DispatchEvent(EventId::Mouseup, parameters);
    if (button_index != 0)
        return MouseIsIdle();

    // :active is cleared on the chain recorded at the press, not on the current hover chain.
    const ElementPtr active = std::exchange(active_, nullptr);
    for (const ElementPtr& element : std::exchange(active_chain_, {}))
        element->SetPseudoClass("active", false);
    // A click needs the press and the release on the same element; a drag in between is fine.
    if (propagating && hover && hover == active)
        hover->DispatchEvent(EventId::Click, parameters);
    // The drag ends after the click.
    EndDrag(key_modifier_state);
    // Rebuilt after the click, whose listeners may have changed what lies under the pointer.
    UpdateHoverChain(key_modifier_state);
    return MouseIsIdle();
}

bool ContextInput::ProcessMouseWheel(float wheel_delta, int key_modifier_state)
{
    key_modifier_state_ = key_modifier_state;
    const ElementPtr hover = Hold(GetHoverElement());
    // With nothing hovered, the wheel does nothing.
    if (!hover)
        return MouseIsIdle();
    Dictionary parameters = MouseParameters(key_modifier_state);
    // Only vertical wheel motion arrives, so the horizontal delta is always 0.
    parameters["wheel_delta_x"] = 0.0f;
    parameters["wheel_delta_y"] = wheel_delta;
    // Scrolled at once: a smooth scroll would stall while the host waits for input.
    if (hover->DispatchEvent(EventId::Mousescroll, parameters))
        ScrollByWheel(*hover, wheel_delta * kWheelStepDp * context_.GetDensityIndependentPixelRatio());
    // A delta of 1.5 at ratio 2 scrolls 1.5 × 80 × 2 = 240 pixels.
    return MouseIsIdle();
}

bool ContextInput::ProcessMouseLeave()
{
    // The rebuilt chain is empty, so every hovered element receives mouseout.
    mouse_active_ = false;
    UpdateHoverChain(key_modifier_state_);
    return MouseIsIdle();
}

void ContextInput::RefreshHover()
{
    // Hit testing walks every document: skip it when nothing under the pointer can have moved.
    if (mouse_active_ && !(hover_known_ && hover_generation_ == GeometryGeneration() && hover_position_ == mouse_position_))
        UpdateHoverChain(key_modifier_state_);
}

void ContextInput::UpdateHoverChain(int key_modifier_state)
{
    // While the pointer is outside, the new chain stays empty.
    std::vector<ElementPtr> chain;
    if (mouse_active_) {
        // Hit testing needs the layout of what listeners may just have changed.
        for (int i = 0; i < context_.GetNumDocuments(); ++i)
            context_.GetDocument(i)->UpdateDocument();
        const Vector2f point{float(mouse_position_.x), float(mouse_position_.y)};
        // Innermost element first, then its parents; a miss gives an empty chain.
        for (Element* element = context_.GetElementAtPoint(point); element; element = element->GetParentNode())
            chain.push_back(Hold(element));
        // Records the inputs this chain was computed from, so that RefreshHover can skip the next
        // rebuild.
        hover_generation_ = GeometryGeneration();
        hover_position_ = mouse_position_;
    }
    hover_known_ = mouse_active_;
    // Stored before any event goes out, so listeners calling GetHoverElement already see the new
    // chain.
    const std::vector<ElementPtr> old_chain = std::exchange(hover_chain_, chain);
    const Dictionary parameters = MouseParameters(key_modifier_state);
    // All mouseouts are sent before any mouseover, each list innermost first.
    for (const ElementPtr& element : old_chain) {
        if (Contains(chain, element.get()))
            continue;
        // An element taken out of the documents leaves without an event.
        if (InContext(element.get()))
            element->DispatchEvent(EventId::Mouseout, parameters);
        else
            element->SetPseudoClass("hover", false);
    }
    for (const ElementPtr& element : chain)
        if (!Contains(old_chain, element.get()))
            element->DispatchEvent(EventId::Mouseover, parameters);
    UpdateCursor();
}

void ContextInput::UpdateCursor()
{
    // Once a drag has started, its element sets the cursor even while the pointer is outside it.
    Element* source = drag_started_ && InContext(drag_.get()) ? drag_.get() : GetHoverElement();
    String cursor = source ? source->GetState().Computed().cursor : String();
    // Only a change reaches the system interface; an empty name is passed on when nothing is
    // hovered.
    if (cursor == cursor_)
        return;
    cursor_ = std::move(cursor);
    ActiveSystemInterface().SetMouseCursor(cursor_);
}

} // namespace Rml
