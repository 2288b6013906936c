/*
 * Holds the static tables of longhand properties and shorthands and answers lookups into them.
 * Longhands are found by name with a linear scan or by PropertyId through direct indexing;
 * shorthands are found by name only. Each lookup returns a reference into a function-local static,
 * so results stay valid for the life of the program. Initial values are parsed from the table's
 * strings through ParsePropertyValue on the first call to GetInitialValue, then cached in an array
 * indexed by PropertyId.
 */
#include "style/PropertyTable.h"

#include <array>
#include <cassert>

#include "style/PropertyParser.h"

namespace Rml {

namespace {

// Keyword lists shared by several rows. A row whose kind bits are 0, such as display, has only its
// keywords as accepted values.
const std::vector<const char*> kAutoKeyword = {"auto"};
const std::vector<const char*> kOverflowKeywords = {"visible", "hidden", "auto", "scroll"};

// Initial values are those of the library this stands in for: no built-in sheet, so every
// element starts inline, with white text and black (but zero-width) borders.
const std::vector<PropertyDefinition>& Definitions()
{
    // Built once on first use. Rows must stay in PropertyId order, since GetPropertyDefinition
    // indexes this vector by id and asserts that the row it finds carries that id. Adding a
    // property means adding its enum value and its row at the same position, with an initial
    // string valid under that row's kinds or keywords.
    static const std::vector<PropertyDefinition> definitions = {
        {PropertyId::Display, "display", false, 0, {"none", "block", "inline", "inline-block", "flex"}, "inline"},
        {PropertyId::Visibility, "visibility", false, 0, {"visible", "hidden"}, "visible"},
        {PropertyId::BoxSizing, "box-sizing", false, 0, {"content-box", "border-box"}, "content-box"},
        {PropertyId::Drag, "drag", false, 0, {"none", "drag", "drag-drop", "block", "clone"}, "none"},
        {PropertyId::Width, "width", false, kLength | kPercent, kAutoKeyword, "auto"},
        {PropertyId::Height, "height", false, kLength | kPercent, kAutoKeyword, "auto"},
        {PropertyId::MinWidth, "min-width", false, kLength | kPercent, {}, "0px"},
        {PropertyId::MinHeight, "min-height", false, kLength | kPercent, {}, "0px"},
        {PropertyId::MaxWidth, "max-width", false, kLength | kPercent, {"none"}, "none"},
        {PropertyId::MaxHeight, "max-height", false, kLength | kPercent, {"none"}, "none"},
        {PropertyId::MarginTop, "margin-top", false, kLength | kPercent, kAutoKeyword, "0px"},
        {PropertyId::MarginRight, "margin-right", false, kLength | kPercent, kAutoKeyword, "0px"},
        {PropertyId::MarginBottom, "margin-bottom", false, kLength | kPercent, kAutoKeyword, "0px"},
        {PropertyId::MarginLeft, "margin-left", false, kLength | kPercent, kAutoKeyword, "0px"},
        {PropertyId::PaddingTop, "padding-top", false, kLength | kPercent, {}, "0px"},
        {PropertyId::PaddingRight, "padding-right", false, kLength | kPercent, {}, "0px"},
        {PropertyId::PaddingBottom, "padding-bottom", false, kLength | kPercent, {}, "0px"},
        {PropertyId::PaddingLeft, "padding-left", false, kLength | kPercent, {}, "0px"},
        {PropertyId::BorderTopWidth, "border-top-width", false, kLength, {}, "0px"},
        {PropertyId::BorderRightWidth, "border-right-width", false, kLength, {}, "0px"},
        {PropertyId::BorderBottomWidth, "border-bottom-width", false, kLength, {}, "0px"},
        {PropertyId::BorderLeftWidth, "border-left-width", false, kLength, {}, "0px"},
        {PropertyId::BorderTopColor, "border-top-color", false, kColour, {}, "black"},
        {PropertyId::BorderRightColor, "border-right-color", false, kColour, {}, "black"},
        {PropertyId::BorderBottomColor, "border-bottom-color", false, kColour, {}, "black"},
        {PropertyId::BorderLeftColor, "border-left-color", false, kColour, {}, "black"},
        {PropertyId::BorderTopLeftRadius, "border-top-left-radius", false, kLength, {}, "0px"},
        {PropertyId::BorderTopRightRadius, "border-top-right-radius", false, kLength, {}, "0px"},
        {PropertyId::BorderBottomRightRadius, "border-bottom-right-radius", false, kLength, {}, "0px"},
        {PropertyId::BorderBottomLeftRadius, "border-bottom-left-radius", false, kLength, {}, "0px"},
        {PropertyId::BackgroundColor, "background-color", false, kColour, {}, "transparent"},
        {PropertyId::OverflowX, "overflow-x", false, 0, kOverflowKeywords, "visible"},
        {PropertyId::OverflowY, "overflow-y", false, 0, kOverflowKeywords, "visible"},
        {PropertyId::FlexDirection, "flex-direction", false, 0, {"row", "column"}, "row"},
        {PropertyId::FlexGrow, "flex-grow", false, kNumber, {}, "0"},
        {PropertyId::FlexShrink, "flex-shrink", false, kNumber, {}, "1"},
        {PropertyId::FlexBasis, "flex-basis", false, kLength | kPercent, kAutoKeyword, "auto"},
        {PropertyId::AlignItems, "align-items", false, 0, {"flex-start", "flex-end", "center", "baseline", "stretch"}, "stretch"},
        {PropertyId::JustifyContent, "justify-content", false, 0,
         {"flex-start", "flex-end", "center", "space-between", "space-around"}, "flex-start"},
        {PropertyId::FontFamily, "font-family", true, kString, {}, ""},
        {PropertyId::FontWeight, "font-weight", true, kNumber, {"normal", "bold"}, "normal"},
        {PropertyId::FontStyle, "font-style", true, 0, {"normal", "italic"}, "normal"},
        {PropertyId::FontSize, "font-size", true, kLength | kPercent, {}, "12px"},
        {PropertyId::LineHeight, "line-height", true, kLength | kPercent | kNumber, {}, "1.2"},
        {PropertyId::WordBreak, "word-break", true, 0, {"normal", "break-all", "break-word"}, "normal"},
        {PropertyId::Color, "color", true, kColour, {}, "white"},
        // A number n ignores the clipping of the n nearest clipping ancestors.
        {PropertyId::Clip, "clip", false, kNumber, {"auto", "none", "always"}, "auto"},
        {PropertyId::Cursor, "cursor", true, kString, {}, ""},
    };
    return definitions;
}

const std::vector<ShorthandDefinition>& Shorthands()
{
    // Items are names, not ids. The Box, FallThrough and Replicate items name longhands in
    // Definitions, while border's RecursiveRepeat items name the four side shorthands below, so
    // those must stay defined. Under Box, "margin: 1px 2px" sets top and bottom to 1px and right
    // and left to 2px; border-radius runs clockwise from the top-left corner. Under FallThrough,
    // "border-top: 1px red" puts 1px into the width and red into the colour. Under Replicate,
    // "overflow: hidden" sets both overflow-x and overflow-y.
    static const std::vector<ShorthandDefinition> shorthands = {
        {"margin", ShorthandType::Box, {"margin-top", "margin-right", "margin-bottom", "margin-left"}},
        {"padding", ShorthandType::Box, {"padding-top", "padding-right", "padding-bottom", "padding-left"}},
        {"border-width", ShorthandType::Box,
         {"border-top-width", "border-right-width", "border-bottom-width", "border-left-width"}},
        {"border-color", ShorthandType::Box,
         {"border-top-color", "border-right-color", "border-bottom-color", "border-left-color"}},
        {"border-radius", ShorthandType::Box,
         {"border-top-left-radius", "border-top-right-radius", "border-bottom-right-radius", "border-bottom-left-radius"}},
        {"border-top", ShorthandType::FallThrough, {"border-top-width", "border-top-color"}},
        {"border-right", ShorthandType::FallThrough, {"border-right-width", "border-right-color"}},
        {"border-bottom", ShorthandType::FallThrough, {"border-bottom-width", "border-bottom-color"}},
        {"border-left", ShorthandType::FallThrough, {"border-left-width", "border-left-color"}},
        {"border", ShorthandType::RecursiveRepeat, {"border-top", "border-right", "border-bottom", "border-left"}},
        {"background", ShorthandType::FallThrough, {"background-color"}},
        {"overflow", ShorthandType::Replicate, {"overflow-x", "overflow-y"}},
    };
    return shorthands;
}

} // namespace

// Linear scan comparing each row's name text. Returns null for an unknown name, and for any
// shorthand name, since shorthands live only in the other table.
const PropertyDefinition* FindProperty(std::string_view name)
{
    for (const PropertyDefinition& definition : Definitions())
        if (name == definition.name)
            return &definition;
    return nullptr;
}

// Indexes by id without searching, so id must be below the table's size. The assert catches rows
// that have drifted out of PropertyId order, but only in builds with assertions enabled.
const PropertyDefinition& GetPropertyDefinition(PropertyId id)
{
    const PropertyDefinition& definition = Definitions()[size_t(id)];
    assert(definition.id == id);
    return definition;
}

// A linear scan like FindProperty, but over shorthands only. Returns null when the name is not a
// shorthand.
const ShorthandDefinition* FindShorthand(std::string_view name)
{
    for (const ShorthandDefinition& shorthand : Shorthands())
        if (name == shorthand.name)
            return &shorthand;
    return nullptr;
}

const Property& GetInitialValue(PropertyId id)
{
    // The lambda runs once, on the first call. C++ makes concurrent first callers wait for a
    // function-local static to finish initializing.
    static const std::array<Property, kPropertyCount> initial_values = [] {
        std::array<Property, kPropertyCount> values;
        for (const PropertyDefinition& definition : Definitions())
            ParsePropertyValue(definition, definition.initial, values[size_t(definition.id)]);
        return values;
    }();
    // id must be below kPropertyCount. The reference stays valid for the program's lifetime.
    return initial_values[size_t(id)];
}

} // namespace Rml
