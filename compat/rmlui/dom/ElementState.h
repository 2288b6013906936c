#pragma once
// What the library keeps per element besides its DOM data: inline style, computed style,
// layout results and drawing caches, each with the dirty flag that says it must be redone.
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "RmlUi/Core/Box.h"
#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/Event.h"
#include "dom/SettledChildren.h"
#include "dom/SharedNames.h"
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

// One line's piece of a text element, in the text element's coordinates: `length` bytes from
// `start` of the element's text, or of the lines' own copy where spaces were collapsed.
struct TextFragment {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    bool collapsed = false;
    Vector2f position; // left end of the baseline
    float width = 0.0f;
};

// A text element's laid-out lines and the font face they were measured with.
struct TextLines {
    std::vector<TextFragment> fragments;
    // The text of the fragments whose spaces were collapsed (rare).
    std::unique_ptr<String> collapsed;
    std::uintptr_t font_face = 0;
    // The last word measured, by its place in the element's text, with that face: the pass that
    // finds intrinsic widths and the layout after it measure the same words.
    std::uint32_t measured_start = 0;
    std::uint32_t measured_length = 0;
    float measured_width = -1.0f;

    std::string_view TextOf(const TextFragment& fragment, const String& element_text) const
    {
        return std::string_view(fragment.collapsed ? *collapsed : element_text).substr(fragment.start, fragment.length);
    }
    // The text changed: nothing measured holds.
    void Forget() { measured_width = -1.0f; }
};

// Whether painting and hit testing may search the DOM children by their offsets.
enum class ColumnIndex : unsigned char { None, Ordered };

// What few elements need: listeners, scrolling, an index of a long column, content cut away.
struct ElementExtras {
    // In the order they were added.
    std::vector<ListenerRegistration> listeners;
    // Size of the scrollable area (at least the client size) and the scroll position.
    Vector2f scroll_size;
    Vector2f scroll_offset;
    float scrollbar_width = 0.0f;
    // The generated "scrollbarvertical" child, made the first time the content overflows.
    Element* scrollbar = nullptr;
    // When the DOM children stand in a column, how far their drawing reaches above and below
    // their border boxes.
    ColumnIndex column = ColumnIndex::None;
    float column_reach_above = 0.0f;
    float column_reach_below = 0.0f;
    // How many DOM children at the end were cut away whole (see content_cut).
    int cut_children = 0;
    // A template's attributes as its copies get them, and what they were made from.
    SharedAttributeList copied_attributes;
    SharedAttributeList copied_from;
    // What the passes learned from the leading DOM children of a long list; made for lists only.
    std::unique_ptr<SettledChildren> settled;
};

// Counts the changes that can move what lies under a point: layout, scrolling, visibility and
// the set of documents. While it stands still, the hover chain needs no new hit test.
std::uint64_t GeometryGeneration();
void NoteGeometryChange();

// Marks the element's subtree bounds out of date, and so its ancestors'.
void DirtyBounds(Element& element);

// A long list holds thousands of these: what most elements never use lives in `extras` and
// `text`, made on first use.
struct ElementState {
    // Shared with copies of the element until one of them changes.
    SharedPropertyList inline_properties;
    // Shared between elements whose computed values are equal (copies of one template).
    std::shared_ptr<const ComputedValues> style;

    Box box;
    // Border-box origin relative to the parent's border-box origin, before the parent scrolls.
    Vector2f offset;
    LayoutInput last_input;

    // What the element and its descendants may draw on or be hit in, from its border-box
    // origin (see render/SubtreeBounds.h).
    Rect bounds{};

    // Made the first time the element is drawn; most elements of a long list never are.
    std::unique_ptr<RenderCache> render;
    std::unique_ptr<TextLines> text;
    std::unique_ptr<ElementExtras> extras;
    float max_content_width = -1.0f; // border box; negative: not known

    bool style_dirty : 1 = true;
    bool child_style_dirty : 1 = true;
    // Every descendant's style needs computing again too (a change here can change what
    // selectors match below); otherwise children are restyled only when what they inherit changed.
    bool subtree_style_dirty : 1 = true;
    // Some element of the subtree, this one included, is clipped by fewer ancestors than it
    // sits in (clip: none or a number): an ancestor's clip cannot rule the subtree out.
    bool clip_escapes : 1 = false;
    // A negative vertical margin: of the element itself, or of a child (then the content's
    // extent can shrink as it is laid out).
    bool pulls_up : 1 = false;
    bool child_pulls_up : 1 = false;
    bool layout_dirty : 1 = true;
    // Something laid out in the subtree changed since its last layout in a way that may take
    // room back (not only new content).
    bool layout_may_shrink : 1 = false;
    bool has_layout : 1 = false;
    bool is_dom_child : 1 = true;
    // The element cuts its content and some of it was laid out without being kept (it cannot
    // be seen until the element is scrolled).
    bool content_cut : 1 = false;
    bool bounds_dirty : 1 = true;
    bool geometry_dirty : 1 = true;

    // Initial values until the cascade has run.
    const ComputedValues& Computed() const
    {
        static const ComputedValues initial;
        return style ? *style : initial;
    }

    ElementExtras& Extras()
    {
        if (!extras) {
            const Vector2f client = GetClientSize();
            extras = std::make_unique<ElementExtras>();
            extras->scroll_size = client;
        }
        return *extras;
    }
    TextLines& Text()
    {
        if (!text)
            text = std::make_unique<TextLines>();
        return *text;
    }
    const std::vector<TextFragment>& Fragments() const
    {
        static const std::vector<TextFragment> none;
        return text ? text->fragments : none;
    }
    const std::vector<ListenerRegistration>& Listeners() const
    {
        static const std::vector<ListenerRegistration> none;
        return extras ? extras->listeners : none;
    }

    Vector2f ScrollOffset() const { return extras ? extras->scroll_offset : Vector2f{}; }
    float ScrollbarWidth() const { return extras ? extras->scrollbar_width : 0.0f; }
    Element* Scrollbar() const { return extras ? extras->scrollbar : nullptr; }
    int CutChildren() const { return extras ? extras->cut_children : 0; }
    // Kept only when the content overflows the client area (or the element has extras anyway).
    Vector2f ScrollSize() const { return extras ? extras->scroll_size : GetClientSize(); }
    void SetScrollSize(Vector2f size)
    {
        if (extras || size != GetClientSize())
            Extras().scroll_size = size;
    }
    void SetScrollbarWidth(float width)
    {
        if (extras || width != 0.0f)
            Extras().scrollbar_width = width;
    }

    Vector2f GetClientSize() const
    {
        const Vector2f padding = box.GetSize(BoxArea::Padding);
        return {padding.x - ScrollbarWidth(), padding.y};
    }
    // Overflow auto or scroll with content taller than the client area: what a wheel and
    // ScrollIntoView scroll.
    bool ScrollsVertically() const
    {
        const Overflow overflow = Computed().overflow_y;
        return (overflow == Overflow::Auto || overflow == Overflow::Scroll) && ScrollSize().y > GetClientSize().y + 0.5f;
    }
    bool Overflows() const
    {
        const Vector2f client = GetClientSize();
        const Vector2f scroll_size = ScrollSize();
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

inline ElementState& Element::GetState() const
{
    return *std::launder(reinterpret_cast<ElementState*>(const_cast<unsigned char*>(state_)));
}

} // namespace Rml
