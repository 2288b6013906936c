#pragma once
// What the library keeps per element besides its DOM data: inline style, computed style,
// layout results and drawing caches, each with the dirty flag that says it must be redone.
#include <cstdint>
#include <memory>
#include <vector>

#include "RmlUi/Core/Box.h"
#include "RmlUi/Core/Event.h"
#include "render/Geometry.h"
#include "render/SubtreeBounds.h"
#include "style/ComputedValues.h"
#include "style/PropertyParser.h"

namespace Rml {

class Element;
class EventListener;

struct ListenerRegistration {
    EventId id;
    EventListener* listener;
    bool in_capture_phase;
    bool operator==(const ListenerRegistration& other) const = default;
};

// What a layout pass was given; a clean element laid out again with equal input is skipped.
struct LayoutInput {
    float containing_width = 0.0f;
    float containing_height = -1.0f; // negative: not definite
    float forced_width = -1.0f;      // border box, from a flex container; negative: none
    float forced_height = -1.0f;
    bool operator==(const LayoutInput& other) const = default;
};

struct RenderCache {
    Geometry background;
    std::vector<Geometry> content;
    // The glyph-atlas page each content mesh samples, or 0; its texture is looked up per frame
    // because a page's texture is replaced whenever glyphs are added to it.
    std::vector<std::uint32_t> content_pages;
};

// One line's piece of a text element, in the text element's coordinates.
struct TextFragment {
    String text;
    Vector2f position; // left end of the baseline
    float width = 0.0f;
};

// Whether painting and hit testing may search the DOM children by their offsets.
enum class ColumnIndex : unsigned char { None, Ordered };

// Counts the changes that can move what lies under a point: layout, scrolling, visibility and
// the set of documents. While it stands still, the hover chain needs no new hit test.
std::uint64_t GeometryGeneration();
void NoteGeometryChange();

// Marks the element's subtree bounds out of date, and so its ancestors'.
void DirtyBounds(Element& element);

struct ElementState {
    PropertyList inline_properties;
    // In the order they were added.
    std::vector<ListenerRegistration> listeners;

    bool style_dirty = true;
    bool child_style_dirty = true;
    // Every descendant's style needs computing again too (a change here can change what
    // selectors match below); otherwise children are restyled only when what they inherit changed.
    bool subtree_style_dirty = true;
    // Some element of the subtree, this one included, is clipped by fewer ancestors than it
    // sits in (clip: none or a number): an ancestor's clip cannot rule the subtree out.
    bool clip_escapes = false;
    // A child has a negative vertical margin: the content's extent can shrink as it is laid out.
    bool child_pulls_up = false;
    // Shared between elements whose computed values are equal (copies of one template).
    std::shared_ptr<const ComputedValues> style;

    bool layout_dirty = true;
    bool has_layout = false;
    LayoutInput last_input;
    float max_content_width = -1.0f; // border box; negative: not known
    Box box;
    // Border-box origin relative to the parent's border-box origin, before the parent scrolls.
    Vector2f offset;
    bool is_dom_child = true;

    // Size of the scrollable area (at least the client size) and the scroll position.
    Vector2f scroll_size;
    Vector2f scroll_offset;
    float scrollbar_width = 0.0f;
    // The generated "scrollbarvertical" child, made the first time the content overflows.
    Element* scrollbar = nullptr;

    // The element cuts its content and some of it was laid out without being kept (it cannot
    // be seen until the element is scrolled).
    bool content_cut = false;
    // How many DOM children at the end were cut away whole.
    int cut_children = 0;

    // Text elements: the laid-out lines, and the font face they were measured with.
    std::vector<TextFragment> fragments;
    std::uintptr_t font_face = 0;

    // What the element and its descendants may draw on or be hit in, from its border-box
    // origin (see render/SubtreeBounds.h). When the DOM children stand in a column, how far
    // their drawing reaches above and below their border boxes.
    Rect bounds{};
    bool bounds_dirty = true;
    ColumnIndex column = ColumnIndex::None;
    float column_reach_above = 0.0f;
    float column_reach_below = 0.0f;

    bool geometry_dirty = true;
    // Made the first time the element is drawn; most elements of a long list never are.
    std::unique_ptr<RenderCache> render;

    // Initial values until the cascade has run.
    const ComputedValues& Computed() const
    {
        static const ComputedValues initial;
        return style ? *style : initial;
    }

    Vector2f GetClientSize() const
    {
        const Vector2f padding = box.GetSize(BoxArea::Padding);
        return {padding.x - scrollbar_width, padding.y};
    }
    // Overflow auto or scroll with content taller than the client area: what a wheel and
    // ScrollIntoView scroll.
    bool ScrollsVertically() const
    {
        const Overflow overflow = Computed().overflow_y;
        return (overflow == Overflow::Auto || overflow == Overflow::Scroll) && scroll_size.y > GetClientSize().y + 0.5f;
    }
    bool Overflows() const
    {
        const Vector2f client = GetClientSize();
        return scroll_size.x > client.x + 0.5f || scroll_size.y > client.y + 0.5f;
    }
    // Whether the children are cut to the client area.
    bool ClipsChildren() const
    {
        const ComputedValues& values = Computed();
        const bool hides_overflow = values.overflow_x != Overflow::Visible || values.overflow_y != Overflow::Visible;
        return (hides_overflow && Overflows()) || values.clip_type == ComputedValues::ClipType::Always;
    }
};

} // namespace Rml
