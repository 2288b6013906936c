#pragma once
// One face at one pixel size: its metrics and the glyphs rendered so far. Faces that only carry
// bitmap strikes (colour emoji) use the nearest strike and scale glyphs and metrics to the size.
#include <array>
#include <memory>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <RmlUi/Core/FontEngine.h>

#include "text/GlyphAtlas.h"

namespace Rml {

struct Glyph {
    int advance = 0;
    Vector2i offset; // top-left of the image from the pen on the baseline, y down
    Vector2i size;   // image size; 0 x 0 for glyphs with nothing to draw
    FontAtlasPageId page = 0;
    Vector2f uv_min;
    Vector2f uv_max;
    bool colour = false;
    // The glyph's index in the face of the run, for kerning; 0 when it came from another face.
    FT_UInt kerning_index = 0;
};

class SizedFace {
public:
    static std::unique_ptr<SizedFace> Make(FT_Face face, int size);
    ~SizedFace();
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;

    const FontMetrics& GetMetrics() const { return metrics_; }

    // The glyph of a code point the face has, rendered into the atlas on first use; null when the
    // face lacks it or FreeType cannot render it.
    const Glyph* GetGlyph(Character code_point, GlyphAtlas& atlas);
    int GetKerning(FT_UInt left, FT_UInt right) const;

    // Glyphs of the runs set in this face, whichever face supplied them, by code point.
    const Glyph* FindResolved(Character code_point) const;
    const Glyph& AddResolved(Character code_point, const Glyph& glyph);
    FontFaceHandle handle = 0;

private:
    SizedFace(FT_Face face, FT_Size size, float scale, int pixel_size);
    void Activate() const;

    FT_Face face_;
    FT_Size size_;
    float scale_; // from the chosen bitmap strike to the pixel size; 1 for outlines
    bool has_kerning_;
    FontMetrics metrics_;
    std::unordered_map<FT_UInt, Glyph> rendered_;
    std::unordered_map<Character, Glyph> resolved_;
    // The Latin-1 entries of resolved_ again, looked up for every character a layout measures.
    std::array<const Glyph*, 256> resolved_latin1_{};
};

} // namespace Rml
