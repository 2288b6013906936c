/*
 * Gives one face a FreeType size object at one pixel size, works out line metrics from it, and
 * renders glyphs into the atlas passed in, once per glyph index. Outline faces are set to the
 * pixel size directly. Bitmap-only faces select one strike and carry a scale that every later
 * advance, offset and metric goes through. FreeType loads glyphs and kerning at the face's active
 * size, so each read first activates this object's size.
 */
#include "text/SizedFace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include "text/GlyphImage.h"

namespace Rml {

namespace {

int RoundScaled(FT_Pos value_26_6, float scale)
{
    // FreeType positions are 26.6 fixed point. A 30 px ascender arrives as 1920, and at a scale of
    // 0.5 it comes out as 15.
    return static_cast<int>(std::lround(static_cast<float>(value_26_6) / 64.0f * scale));
}

// The strike to scale from: the smallest at least as large as the size, else the largest.
int ChooseStrike(FT_Face face, int size)
{
    int best = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Pos ppem = face->available_sizes[i].y_ppem;
        if (best < 0) {
            best = i;
            continue;
        }
        const FT_Pos best_ppem = face->available_sizes[best].y_ppem;
        // y_ppem is 26.6 as well, hence size * 64. With strikes of 20, 64 and 136 px, size 32
        // picks 64 and size 200 picks 136.
        const bool fits = ppem >= size * 64;
        const bool best_fits = best_ppem >= size * 64;
        if ((fits && (!best_fits || ppem < best_ppem)) || (!fits && !best_fits && ppem > best_ppem))
            best = i;
    }
    return best;
}

} // namespace

std::unique_ptr<SizedFace> SizedFace::Make(FT_Face face, int pixel_size)
{
    FT_Size size = nullptr;
    // The new size must be active, so that the size calls below set it and not another size of the
    // face.
    if (FT_New_Size(face, &size) || FT_Activate_Size(size))
        return nullptr;
    float scale = 1.0f;
    FT_Error error = 0;
    if (FT_IS_SCALABLE(face)) {
        error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
    } else {
        const int strike = ChooseStrike(face, pixel_size);
        error = strike < 0 ? FT_Err_Invalid_Pixel_Size : FT_Select_Size(face, strike);
        if (!error)
            scale = static_cast<float>(pixel_size) * 64.0f / static_cast<float>(face->available_sizes[strike].y_ppem);
    }
    if (error) {
        FT_Done_Size(size);
        return nullptr;
    }
    return std::unique_ptr<SizedFace>(new SizedFace(face, size, scale, pixel_size));
}

// Kerning is only enabled unscaled, because GetKerning rounds the face's values with scale 1.
SizedFace::SizedFace(FT_Face face, FT_Size size, float scale, int pixel_size)
    : face_(face), size_(size), scale_(scale), has_kerning_(FT_HAS_KERNING(face) && scale == 1.0f)
{
    const FT_Size_Metrics& sized = size_->metrics;
    metrics_.size = pixel_size;
    metrics_.ascent = RoundScaled(sized.ascender, scale_);
    // FreeType's descender is negative below the baseline, so it is negated to give a positive
    // metric.
    metrics_.descent = -RoundScaled(sized.descender, scale_);
    metrics_.line_height = RoundScaled(sized.height, scale_);
    metrics_.x_height = metrics_.ascent / 2;
    metrics_.underline_position = std::max(1, metrics_.descent / 2);
    metrics_.underline_thickness = 1;
    if (FT_IS_SCALABLE(face_)) {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        // sxHeight exists from OS/2 version 2 on and is in font units; FT_MulFix with y_scale
        // turns it into 26.6 pixels.
        if (os2 && os2->version >= 2 && os2->sxHeight > 0)
            metrics_.x_height = RoundScaled(FT_MulFix(os2->sxHeight, sized.y_scale), 1.0f);
        // The font-unit underline position is negative below the baseline, so it is negated to
        // measure downwards like descent.
        metrics_.underline_position = -RoundScaled(FT_MulFix(face_->underline_position, sized.y_scale), 1.0f);
        metrics_.underline_thickness =
            std::max(1, RoundScaled(FT_MulFix(face_->underline_thickness, sized.y_scale), 1.0f));
    }
}

SizedFace::~SizedFace()
{
    FT_Done_Size(size_);
}

void SizedFace::Activate() const
{
    FT_Activate_Size(size_);
}

const Glyph* SizedFace::GetGlyph(Character code_point, GlyphAtlas& atlas)
{
    // Index 0 is the face's missing glyph; returning null lets the caller try another face.
    const FT_UInt index = FT_Get_Char_Index(face_, code_point);
    if (index == 0)
        return nullptr;
    // Glyphs are cached by glyph index, so code points that share a glyph are rendered only once.
    if (const auto found = rendered_.find(index); found != rendered_.end())
        return &found->second;

    Activate();
    // FT_LOAD_COLOR loads colour strikes as BGRA bitmaps, which need no rendering. Outlines are
    // rendered to 8-bit coverage.
    if (FT_Load_Glyph(face_, index, FT_LOAD_COLOR))
        return nullptr;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
        return nullptr;

    Glyph glyph;
    glyph.advance = RoundScaled(slot->advance.x, scale_);
    glyph.kerning_index = index;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Empty bitmaps, such as spaces, leave a 0 x 0 size, so the glyph only advances the pen.
    if (bitmap.width > 0 && bitmap.rows > 0) {
        const int width = std::max(1, static_cast<int>(std::lround(static_cast<float>(bitmap.width) * scale_)));
        const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(bitmap.rows) * scale_)));
        const GlyphImage image = MakeGlyphImage(bitmap, width, height);
        const GlyphAtlas::Placement placement = atlas.Add(image.width, image.height, image.rgba.data());
        // bitmap_top counts upwards from the baseline, so it is negated for the y-down offset.
        glyph.offset = {static_cast<int>(std::lround(static_cast<float>(slot->bitmap_left) * scale_)),
                        -static_cast<int>(std::lround(static_cast<float>(slot->bitmap_top) * scale_))};
        glyph.size = {image.width, image.height};
        glyph.page = placement.page;
        glyph.colour = image.colour;
        glyph.uv_min = placement.uv_min;
        glyph.uv_max = placement.uv_max;
    }
    // unordered_map nodes do not move on rehash, so the returned pointer stays valid as more
    // glyphs are added.
    return &rendered_.emplace(index, glyph).first->second;
}

int SizedFace::GetKerning(FT_UInt left, FT_UInt right) const
{
    if (!has_kerning_ || left == 0 || right == 0)
        return 0;
    Activate();
    FT_Vector delta{};
    // A failed lookup counts as no kerning. The delta is already in 26.6 pixels at this size.
    if (FT_Get_Kerning(face_, left, right, FT_KERNING_DEFAULT, &delta))
        return 0;
    return RoundScaled(delta.x, 1.0f);
}

const Glyph* SizedFace::FindResolved(Character code_point) const
{
    const auto value = static_cast<std::uint32_t>(code_point);
    // Latin-1 code points skip the hash lookup; a null entry means the code point is not resolved
    // yet.
    if (value < resolved_latin1_.size())
        return resolved_latin1_[value];
    const auto found = resolved_.find(code_point);
    return found != resolved_.end() ? &found->second : nullptr;
}

const Glyph& SizedFace::AddResolved(Character code_point, const Glyph& glyph)
{
    // If the code point already has an entry, that entry is kept and returned. Node stability
    // keeps the Latin-1 pointer valid.
    const Glyph& added = resolved_.emplace(code_point, glyph).first->second;
    const auto value = static_cast<std::uint32_t>(code_point);
    if (value < resolved_latin1_.size())
        resolved_latin1_[value] = &added;
    return added;
}

} // namespace Rml
