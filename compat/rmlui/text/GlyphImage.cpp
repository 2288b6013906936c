/*
 * Turns a FreeType bitmap into a straight-alpha RGBA8 image of a given size. The bitmap is first
 * read into premultiplied float texels, box-filtered to the target size when the two differ, and
 * then divided by alpha and rounded into bytes. Monochrome and grey bitmaps come out as white with
 * their coverage as alpha, while BGRA colour bitmaps keep their colour and set `colour`.
 */
#include "text/GlyphImage.h"

#include <algorithm>
#include <cmath>

namespace Rml {

namespace {

// Premultiplied RGBA of any pixel mode FreeType renders into; monochrome modes give (a, a, a, a).
std::vector<float> PremultipliedTexels(const FT_Bitmap& bitmap, bool& colour)
{
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    std::vector<float> texels(static_cast<std::size_t>(width) * height * 4, 0.0f);
    colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < width; ++x) {
            float* texel = &texels[(static_cast<std::size_t>(y) * width + x) * 4];
            if (colour) {
                // FreeType stores colour bitmaps as premultiplied BGRA, so only the byte order
                // changes here.
                texel[0] = row[x * 4 + 2];
                texel[1] = row[x * 4 + 1];
                texel[2] = row[x * 4 + 0];
                texel[3] = row[x * 4 + 3];
                continue;
            }
            float coverage = 0.0f;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                coverage = (row[x / 8] & (0x80 >> (x % 8))) ? 255.0f : 0.0f;
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                coverage = row[x] * 255.0f / static_cast<float>(std::max<unsigned short>(bitmap.num_grays - 1, 1));
            texel[0] = texel[1] = texel[2] = texel[3] = coverage;
        }
    }
    return texels;
}

// Box filter: each target texel averages the source area it covers, weighted by overlap.
std::vector<float> Resample(const std::vector<float>& source, int source_width, int source_height, int width,
                            int height)
{
    std::vector<float> result(static_cast<std::size_t>(width) * height * 4, 0.0f);
    const float scale_x = static_cast<float>(source_width) / static_cast<float>(width);
    const float scale_y = static_cast<float>(source_height) / static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        const float top = static_cast<float>(y) * scale_y;
        const float bottom = top + scale_y;
        for (int x = 0; x < width; ++x) {
            const float left = static_cast<float>(x) * scale_x;
            const float right = left + scale_x;
            float sum[4] = {};
            float total = 0.0f;
            // A target texel spans a fractional range of source texels, and the partial rows and
            // columns at its ends count only by their overlap. E.g. 10 source columns into 4 gives
            // a scale of 2.5, so target column 1 covers 2.5 to 5.0: column 2 weighs 0.5 and
            // columns 3 and 4 weigh 1, for a total of 2.5.
            for (int sy = static_cast<int>(top); sy < std::min(source_height, static_cast<int>(std::ceil(bottom))); ++sy) {
                const float wy = std::min(bottom, sy + 1.0f) - std::max(top, static_cast<float>(sy));
                for (int sx = static_cast<int>(left); sx < std::min(source_width, static_cast<int>(std::ceil(right)));
                     ++sx) {
                    const float weight = wy * (std::min(right, sx + 1.0f) - std::max(left, static_cast<float>(sx)));
                    const float* texel = &source[(static_cast<std::size_t>(sy) * source_width + sx) * 4];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += texel[c] * weight;
                    total += weight;
                }
            }
            float* target = &result[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c)
                target[c] = total > 0.0f ? sum[c] / total : 0.0f;
        }
    }
    return result;
}

byte ToByte(float value)
{
    // Rounds to the nearest integer and clamps to 0 to 255.
    return static_cast<byte>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

GlyphImage MakeGlyphImage(const FT_Bitmap& bitmap, int width, int height)
{
    GlyphImage image;
    std::vector<float> texels = PremultipliedTexels(bitmap, image.colour);
    const int source_width = static_cast<int>(bitmap.width);
    const int source_height = static_cast<int>(bitmap.rows);
    // With a non-positive target or source size the image is returned with no texels and zero
    // size; only `colour` is set.
    if (width <= 0 || height <= 0 || source_width <= 0 || source_height <= 0)
        return image;
    if (width != source_width || height != source_height)
        texels = Resample(texels, source_width, source_height, width, height);
    image.width = width;
    image.height = height;
    image.rgba.resize(texels.size());
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        const float alpha = texels[i + 3];
        for (int c = 0; c < 3; ++c)
            image.rgba[i + c] = alpha > 0.0f ? ToByte(texels[i + c] * 255.0f / alpha) : 255;
        image.rgba[i + 3] = ToByte(alpha);
    }
    return image;
}

} // namespace Rml
