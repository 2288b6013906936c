#pragma once
// An element's computed style: units resolved to pixels except percentages, which depend on
// the containing block and are resolved by layout.
#include <array>

#include "RmlUi/Core/Property.h"
#include "style/PropertyId.h"

namespace Rml {

struct Length {
    enum class Type : unsigned char { Px, Percent, Auto, None };
    Type type = Type::Px;
    float value = 0.0f;

    bool IsAuto() const { return type == Type::Auto; }
    // Pixels; a percentage of base; auto and none give the fallback, and so does a percentage
    // of an unknown (negative) base.
    float Resolve(float base, float fallback = 0.0f) const;
    bool operator==(const Length& other) const = default;
};

struct ComputedValues {
    Display display = Display::Inline;
    Visibility visibility = Visibility::Visible;
    BoxSizing box_sizing = BoxSizing::ContentBox;
    Drag drag = Drag::None;
    Overflow overflow_x = Overflow::Visible;
    Overflow overflow_y = Overflow::Visible;
    FlexDirection flex_direction = FlexDirection::Row;
    AlignItems align_items = AlignItems::Stretch;
    JustifyContent justify_content = JustifyContent::FlexStart;
    FontStyle font_style = FontStyle::Normal;
    WordBreak word_break = WordBreak::Normal;

    Length width{Length::Type::Auto};
    Length height{Length::Type::Auto};
    Length min_width;
    Length min_height;
    Length max_width{Length::Type::None};
    Length max_height{Length::Type::None};
    // Top, right, bottom, left.
    std::array<Length, 4> margin;
    std::array<Length, 4> padding;
    std::array<float, 4> border_width{};
    std::array<Colourb, 4> border_color{};
    // Top-left, top-right, bottom-right, bottom-left.
    std::array<float, 4> border_radius{};
    Length flex_basis{Length::Type::Auto};
    float flex_grow = 0.0f;
    float flex_shrink = 1.0f;

    Colourb background_color{0, 0, 0, 0};
    Colourb color;

    String font_family; // lower case
    int font_weight = 400;
    float font_size = 12.0f;
    // A number multiplies the font size and is what children inherit.
    bool line_height_is_factor = true;
    float line_height_factor = 1.2f;
    float line_height = 14.4f;

    enum class ClipType : unsigned char { Auto, None, Always, Number };
    ClipType clip_type = ClipType::Auto;
    int clip_levels = 0;
    String cursor;

    bool operator==(const ComputedValues& other) const = default;
};

// What units resolve against.
struct ComputeContext {
    float dp_ratio = 1.0f;
    Vector2f viewport;
    float root_font_size = 12.0f;
};

// winners[id] is the cascade's winning value of each property, or null when none was given.
using PropertyWinners = std::array<const Property*, kPropertyCount>;

ComputedValues ComputeValues(const PropertyWinners& winners, const ComputedValues* parent, const ComputeContext& context);

// True when children inherit the same from either computed style.
bool SameInherited(const ComputedValues& a, const ComputedValues& b);
// True when two computed styles lay out the same (they may still draw differently).
bool SameLayout(const ComputedValues& a, const ComputedValues& b);
// True when two computed styles show, hide and clip alike over the same area.
bool SameBounds(const ComputedValues& a, const ComputedValues& b);

} // namespace Rml
