#pragma once
// Glyph bitmaps from FreeType turned into the atlas's texel format: monochrome coverage as
// (255, 255, 255, coverage), colour (BGRA, premultiplied) as straight RGBA. Images of bitmap
// strikes are scaled to the requested size on the way.
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <RmlUi/Core/Types.h>

namespace Rml {

struct GlyphImage {
    int width = 0;
    int height = 0;
    std::vector<byte> rgba;
    bool colour = false;
};

// Converts a rendered glyph bitmap, resampled to width x height when those differ from its own.
GlyphImage MakeGlyphImage(const FT_Bitmap& bitmap, int width, int height);

} // namespace Rml
