/*
 * Numbers each longhand property from zero in a one-byte enum, and Count after the last one gives
 * kPropertyCount, the length of PropertyWinners. ComputeValues applies winners in this order.
 * Other code computes array indices from these positions, so the groups and keyword enums must
 * keep their order.
 */
#pragma once
// Every longhand property the library knows; their names and parsers are in PropertyTable.cpp.
#include <cstdint>

namespace Rml {

enum class PropertyId : std::uint8_t {
    Display,
    Visibility,
    BoxSizing,
    Drag,
    Width,
    Height,
    MinWidth,
    MinHeight,
    MaxWidth,
    MaxHeight,
    // Each side group runs top, right, bottom, left, and the radii run clockwise from top-left,
    // matching the ComputedValues arrays. ApplyProperty subtracts a group's first id to pick the
    // slot.
    MarginTop,
    MarginRight,
    MarginBottom,
    MarginLeft,
    PaddingTop,
    PaddingRight,
    PaddingBottom,
    PaddingLeft,
    BorderTopWidth,
    BorderRightWidth,
    BorderBottomWidth,
    BorderLeftWidth,
    BorderTopColor,
    BorderRightColor,
    BorderBottomColor,
    BorderLeftColor,
    BorderTopLeftRadius,
    BorderTopRightRadius,
    BorderBottomRightRadius,
    BorderBottomLeftRadius,
    BackgroundColor,
    OverflowX,
    OverflowY,
    FlexDirection,
    FlexGrow,
    FlexShrink,
    FlexBasis,
    AlignItems,
    JustifyContent,
    FontFamily,
    FontWeight,
    FontStyle,
    FontSize,
    LineHeight,
    WordBreak,
    Color,
    Clip,
    Cursor,
    // Must stay last so its value equals the number of properties.
    Count
};

constexpr int kPropertyCount = int(PropertyId::Count);

// Keyword orders of the keyword properties; the enumerators follow the lists in PropertyTable.cpp.
enum class Display : std::uint8_t { None, Block, Inline, InlineBlock, Flex };
enum class Visibility : std::uint8_t { Visible, Hidden };
enum class BoxSizing : std::uint8_t { ContentBox, BorderBox };
enum class Drag : std::uint8_t { None, Drag, DragDrop, Block, Clone };
enum class Overflow : std::uint8_t { Visible, Hidden, Auto, Scroll };
enum class FlexDirection : std::uint8_t { Row, Column };
enum class AlignItems : std::uint8_t { FlexStart, FlexEnd, Center, Baseline, Stretch };
enum class JustifyContent : std::uint8_t { FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround };
enum class FontStyle : std::uint8_t { Normal, Italic };
enum class WordBreak : std::uint8_t { Normal, BreakAll, BreakWord };

} // namespace Rml
