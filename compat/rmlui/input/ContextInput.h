#pragma once
// A context's input state and the rules that turn raw input into events: the hover chain,
// the pressed element, click and double click, dragging, the focus, the wheel and the cursor.
#include <cstdint>
#include <vector>

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/Input.h"

namespace Rml {

class Context;

class ContextInput {
public:
    explicit ContextInput(Context& context) : context_(context) {}

    bool ProcessKeyDown(Input::KeyIdentifier key_identifier, int key_modifier_state);
    bool ProcessKeyUp(Input::KeyIdentifier key_identifier, int key_modifier_state);
    bool ProcessTextInput(Character character);
    bool ProcessMouseMove(int x, int y, int key_modifier_state);
    bool ProcessMouseButtonDown(int button_index, int key_modifier_state);
    bool ProcessMouseButtonUp(int button_index, int key_modifier_state);
    bool ProcessMouseWheel(float wheel_delta, int key_modifier_state);
    bool ProcessMouseLeave();
    // After the context's update: what lies under a still pointer is hovered.
    void RefreshHover();

    Element* GetHoverElement() const;
    Element* GetFocusElement() const;
    // Null gives the focus up. "blur" goes to the old focus, "focus" to the new one.
    bool SetFocus(Element* element);

private:
    bool InContext(const Element* element) const;
    // The results of the mouse calls: true when the mouse neither hovers nor presses anything.
    bool MouseIsIdle() const;
    Dictionary MouseParameters(int key_modifier_state, int button_index = -1) const;
    Dictionary DragParameters(Element& drag, Vector2i position, int key_modifier_state) const;
    bool DispatchKey(EventId id, Input::KeyIdentifier key_identifier, int key_modifier_state);
    void UpdateHoverChain(int key_modifier_state);
    void MoveDrag(Vector2i old_position, int key_modifier_state);
    void EndDrag(int key_modifier_state);
    void UpdateCursor();

    Context& context_;
    Vector2i mouse_position_;
    // Set by the first move, cleared when the pointer leaves.
    bool mouse_active_ = false;
    int key_modifier_state_ = 0;

    // The hovered element first, then its ancestors; and the geometry generation and pointer
    // position it was found with.
    std::vector<ElementPtr> hover_chain_;
    std::uint64_t hover_generation_ = 0;
    Vector2i hover_position_;
    bool hover_known_ = false;
    ElementPtr focus_;
    // Pressed with the left button, and the elements that took :active then.
    ElementPtr active_;
    std::vector<ElementPtr> active_chain_;

    ElementPtr last_click_element_;
    double last_click_time_ = 0.0;
    Vector2i last_click_position_;

    ElementPtr drag_;
    bool drag_started_ = false;
    // A scrollbar's slider being dragged, and where in it the pointer took hold.
    bool slider_drag_ = false;
    float slider_grab_ = 0.0f;

    String cursor_;
};

} // namespace Rml
