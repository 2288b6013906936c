/*
 * Turns the cascade's winning properties into an element's ComputedValues. ComputeValues starts
 * from a once-built copy of every property's initial value and copies the inherited fields from
 * the parent. It then resolves the font group through ApplyFont, so the element's own font size is
 * known before ApplyProperty applies the other winners, whose em lengths read that size.
 * Percentages stay unresolved as Length values for layout. SameInherited, SameLayout and
 * SameBounds compare two results to tell what kind of change a restyle made.
 */
#include "style/ComputedValues.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/ClampToInt.h"
#include "style/PropertyTable.h"

namespace Rml {

// A value of 25 against a base of 200 gives 50.
float Length::Resolve(float base, float fallback) const
{
    switch (type) {
    case Type::Px: return value;
    case Type::Percent: return base >= 0.0f ? base * value / 100.0f : fallback;
    default: return fallback;
    }
}

namespace {

// Weights name faces from 1 to 1000; 0 asks for the family's default.
constexpr int kHeaviestWeight = 1000;

// Pixels of an absolute or relative length; font_size is what "em" refers to.
float ToPixels(const Property& property, float font_size, const ComputeContext& context)
{
    // A unitless Number passes through unchanged. Percent counts from font_size, so it only makes
    // sense for font properties: 150% with a font size of 16 gives 24. Units not listed give 0.
    switch (property.unit) {
    case Property::Unit::Px:
    case Property::Unit::Number: return property.number;
    case Property::Unit::Dp: return property.number * context.dp_ratio;
    case Property::Unit::Vw: return property.number * context.viewport.x / 100.0f;
    case Property::Unit::Vh: return property.number * context.viewport.y / 100.0f;
    case Property::Unit::Em: return property.number * font_size;
    case Property::Unit::Rem: return property.number * context.root_font_size;
    case Property::Unit::Percent: return property.number * font_size / 100.0f;
    default: return 0.0f;
    }
}

Length ToLength(const Property& property, float font_size, const ComputeContext& context)
{
    // Any keyword other than "none" becomes Auto. Percentages stay Percent because their base is
    // known only during layout.
    if (property.unit == Property::Unit::Keyword)
        return {property.text == "none" ? Length::Type::None : Length::Type::Auto, 0.0f};
    if (property.unit == Property::Unit::Percent)
        return {Length::Type::Percent, property.number};
    return {Length::Type::Px, ToPixels(property, font_size, context)};
}

template <typename Enum>
Enum ToKeyword(const Property& property)
{
    // The stored keyword is the index in the property's keyword list, so each keyword enum must
    // list its values in that same order.
    return static_cast<Enum>(property.keyword);
}

void ApplyFont(ComputedValues& values, const PropertyWinners& winners, float parent_font_size, const ComputeContext& context)
{
    // Resolves against the parent's font size: 2em under a 16px parent gives 32.
    if (const Property* size = winners[size_t(PropertyId::FontSize)])
        values.font_size = ToPixels(*size, parent_font_size, context);
    if (const Property* family = winners[size_t(PropertyId::FontFamily)]) {
        values.font_family = family->text;
        std::transform(values.font_family.begin(), values.font_family.end(), values.font_family.begin(),
                       [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    }
    // Keyword index 1 gives 700 and any other keyword 400; a number is clamped into 0 to 1000.
    if (const Property* weight = winners[size_t(PropertyId::FontWeight)])
        values.font_weight = weight->unit == Property::Unit::Keyword ? (weight->keyword == 1 ? 700 : 400)
                                                                     : ClampToInt(weight->number, 0, kHeaviestWeight);
    // A unitless number is kept as a factor; any other unit is resolved now against the element's
    // already updated font size.
    if (const Property* line_height = winners[size_t(PropertyId::LineHeight)]) {
        values.line_height_is_factor = line_height->unit == Property::Unit::Number;
        if (values.line_height_is_factor)
            values.line_height_factor = line_height->number;
        else
            values.line_height = ToPixels(*line_height, values.font_size, context);
    }
    // Runs even without a line-height winner, so an inherited factor rescales with the new size:
    // factor 1.2 with a 20px font gives 24. An inherited pixel height is kept as it is.
    if (values.line_height_is_factor)
        values.line_height = values.line_height_factor * values.font_size;
}

void ApplyProperty(ComputedValues& values, PropertyId id, const Property& property, const ComputeContext& context)
{
    // This is already the element's own size because ApplyFont ran first, so a width of 2em at
    // 16px gives 32.
    const float font_size = values.font_size;
    // The offset of a side within its group of four. It relies on PropertyId declaring each group
    // in the same order as the ComputedValues arrays.
    const auto side = [](PropertyId first, PropertyId current) { return size_t(current) - size_t(first); };
    switch (id) {
    case PropertyId::Display: values.display = ToKeyword<Display>(property); break;
    case PropertyId::Visibility: values.visibility = ToKeyword<Visibility>(property); break;
    case PropertyId::BoxSizing: values.box_sizing = ToKeyword<BoxSizing>(property); break;
    case PropertyId::Drag: values.drag = ToKeyword<Drag>(property); break;
    case PropertyId::Width: values.width = ToLength(property, font_size, context); break;
    case PropertyId::Height: values.height = ToLength(property, font_size, context); break;
    case PropertyId::MinWidth: values.min_width = ToLength(property, font_size, context); break;
    case PropertyId::MinHeight: values.min_height = ToLength(property, font_size, context); break;
    case PropertyId::MaxWidth: values.max_width = ToLength(property, font_size, context); break;
    case PropertyId::MaxHeight: values.max_height = ToLength(property, font_size, context); break;
    case PropertyId::MarginTop:
    case PropertyId::MarginRight:
    case PropertyId::MarginBottom:
    case PropertyId::MarginLeft:
        values.margin[side(PropertyId::MarginTop, id)] = ToLength(property, font_size, context);
        break;
    case PropertyId::PaddingTop:
    case PropertyId::PaddingRight:
    case PropertyId::PaddingBottom:
    case PropertyId::PaddingLeft:
        values.padding[side(PropertyId::PaddingTop, id)] = ToLength(property, font_size, context);
        break;
    // std::round takes halves away from zero, so a 1.5px border becomes 2px.
    case PropertyId::BorderTopWidth:
    case PropertyId::BorderRightWidth:
    case PropertyId::BorderBottomWidth:
    case PropertyId::BorderLeftWidth:
        // Borders are whole pixels.
        values.border_width[side(PropertyId::BorderTopWidth, id)] = std::round(ToPixels(property, font_size, context));
        break;
    case PropertyId::BorderTopColor:
    case PropertyId::BorderRightColor:
    case PropertyId::BorderBottomColor:
    case PropertyId::BorderLeftColor: values.border_color[side(PropertyId::BorderTopColor, id)] = property.colour; break;
    case PropertyId::BorderTopLeftRadius:
    case PropertyId::BorderTopRightRadius:
    case PropertyId::BorderBottomRightRadius:
    case PropertyId::BorderBottomLeftRadius:
        values.border_radius[side(PropertyId::BorderTopLeftRadius, id)] = ToPixels(property, font_size, context);
        break;
    case PropertyId::BackgroundColor: values.background_color = property.colour; break;
    case PropertyId::OverflowX: values.overflow_x = ToKeyword<Overflow>(property); break;
    case PropertyId::OverflowY: values.overflow_y = ToKeyword<Overflow>(property); break;
    case PropertyId::FlexDirection: values.flex_direction = ToKeyword<FlexDirection>(property); break;
    case PropertyId::FlexGrow: values.flex_grow = property.number; break;
    case PropertyId::FlexShrink: values.flex_shrink = property.number; break;
    case PropertyId::FlexBasis: values.flex_basis = ToLength(property, font_size, context); break;
    case PropertyId::AlignItems: values.align_items = ToKeyword<AlignItems>(property); break;
    case PropertyId::JustifyContent: values.justify_content = ToKeyword<JustifyContent>(property); break;
    case PropertyId::FontStyle: values.font_style = ToKeyword<FontStyle>(property); break;
    case PropertyId::WordBreak: values.word_break = ToKeyword<WordBreak>(property); break;
    case PropertyId::Color: values.color = property.colour; break;
    case PropertyId::Clip:
        // A keyword's index is cast straight into ClipType. A number selects ClipType::Number and
        // keeps the count in clip_levels.
        if (property.unit == Property::Unit::Keyword) {
            values.clip_type = static_cast<ComputedValues::ClipType>(property.keyword);
        } else {
            values.clip_type = ComputedValues::ClipType::Number;
            values.clip_levels = ClampToInt(property.number, 0);
        }
        break;
    case PropertyId::Cursor: values.cursor = property.text; break;
    // Font properties are applied first, by ApplyFont.
    case PropertyId::FontFamily:
    case PropertyId::FontWeight:
    case PropertyId::FontSize:
    case PropertyId::LineHeight:
    case PropertyId::Count: break;
    }
}

const ComputedValues& InitialValues()
{
    // Built on the first call as a function-local static and shared afterwards. Every property's
    // initial value is its winner here, and fonts resolve against the default 12px size and a
    // default ComputeContext.
    static const ComputedValues initial = [] {
        PropertyWinners winners{};
        for (int i = 0; i < kPropertyCount; ++i)
            winners[size_t(i)] = &GetInitialValue(PropertyId(i));
        ComputedValues values;
        const ComputeContext context;
        ApplyFont(values, winners, values.font_size, context);
        for (int i = 0; i < kPropertyCount; ++i)
            ApplyProperty(values, PropertyId(i), *winners[size_t(i)], context);
        return values;
    }();
    return initial;
}

// The values a child takes from its parent: the inherited properties, and the font size that
// its "em" lengths refer to.
void Inherit(ComputedValues& values, const ComputedValues& parent)
{
    // SameInherited also uses this list, so a field copied here counts as inherited for both.
    values.color = parent.color;
    values.font_family = parent.font_family;
    values.font_weight = parent.font_weight;
    values.font_style = parent.font_style;
    values.font_size = parent.font_size;
    values.line_height_is_factor = parent.line_height_is_factor;
    values.line_height_factor = parent.line_height_factor;
    values.line_height = parent.line_height;
    values.word_break = parent.word_break;
    values.cursor = parent.cursor;
}

} // namespace

ComputedValues ComputeValues(const PropertyWinners& winners, const ComputedValues* parent, const ComputeContext& context)
{
    // A field with no winner keeps its initial value, or the parent's value for inherited fields.
    ComputedValues values = InitialValues();
    if (parent)
        Inherit(values, *parent);
    ApplyFont(values, winners, parent ? parent->font_size : values.font_size, context);
    // Each case writes only its own fields, so application order matters only for the font group
    // handled above.
    for (int i = 0; i < kPropertyCount; ++i)
        if (const Property* property = winners[size_t(i)])
            ApplyProperty(values, PropertyId(i), *property, context);
    return values;
}

bool SameInherited(const ComputedValues& a, const ComputedValues& b)
{
    // The copy of b gets a's inherited fields, so the comparison is true exactly when those ten
    // fields of a and b agree.
    ComputedValues inherited_from_a = b;
    Inherit(inherited_from_a, a);
    return inherited_from_a == b;
}

bool SameBounds(const ComputedValues& a, const ComputedValues& b)
{
    // Only these seven fields count; a change to width or color alone reports the same bounds.
    return a.display == b.display && a.visibility == b.visibility && a.overflow_x == b.overflow_x &&
           a.overflow_y == b.overflow_y && a.clip_type == b.clip_type && a.clip_levels == b.clip_levels &&
           a.line_height == b.line_height;
}

bool SameLayout(const ComputedValues& a, const ComputedValues& b)
{
    // The copy of b gets a's paint-only fields, so only layout fields can still differ. A change
    // of color returns true and a change of width returns false. Visibility is paint-only here,
    // unlike in SameBounds.
    ComputedValues painted_like_a = b;
    painted_like_a.visibility = a.visibility;
    painted_like_a.drag = a.drag;
    painted_like_a.border_color = a.border_color;
    painted_like_a.border_radius = a.border_radius;
    painted_like_a.background_color = a.background_color;
    painted_like_a.color = a.color;
    painted_like_a.cursor = a.cursor;
    return painted_like_a == a;
}

} // namespace Rml
