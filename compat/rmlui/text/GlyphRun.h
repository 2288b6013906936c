#pragma once
// Walks a UTF-8 run glyph by glyph, applying kerning, for measuring, fitting and drawing alike.
#include <string_view>

#include "text/FontRegistry.h"
#include "text/Utf8.h"

namespace Rml {

struct GlyphStep {
    const Glyph& glyph;
    Character code_point;
    std::size_t start; // byte range of the code point in the run
    std::size_t end;
    int prefix_width; // width of the run before this code point
    int pen;          // where the glyph's origin sits: prefix_width plus kerning with its neighbour
};

// Calls visit(GlyphStep) for every code point until it returns false; returns the run's width
// up to the last visited glyph.
template <typename Visit>
int WalkGlyphs(FontRegistry& registry, SizedFace& face, std::string_view text, Character prior_character,
               Visit&& visit)
{
    FT_UInt previous = prior_character ? registry.ResolveGlyph(face, prior_character).kerning_index : 0;
    int width = 0;
    Utf8Reader reader(text);
    while (!reader.AtEnd()) {
        const std::size_t start = reader.Position();
        const Character code_point = reader.Next();
        const Glyph& glyph = registry.ResolveGlyph(face, code_point);
        const int pen = width + face.GetKerning(previous, glyph.kerning_index);
        if (!visit(GlyphStep{glyph, code_point, start, reader.Position(), width, pen}))
            break;
        width = pen + glyph.advance;
        previous = glyph.kerning_index;
    }
    return width;
}

} // namespace Rml
