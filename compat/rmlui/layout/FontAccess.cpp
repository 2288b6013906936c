#include "layout/FontAccess.h"

#include <utility>
#include <vector>

#include "core/ClampToInt.h"

namespace Rml {

namespace {

// The largest size a face is made at: a glyph's bitmap, or the box that stands in for a missing
// one, grows with the square of it.
constexpr int kLargestFontSize = 2048;

int scope_depth = 0;
std::vector<std::pair<const ComputedValues*, FontFaceHandle>> found_faces;

FontFaceHandle LookUpFontFace(const ComputedValues& values)
{
    const auto style = values.font_style == FontStyle::Italic ? Style::FontStyle::Italic : Style::FontStyle::Normal;
    return GetFontFaceHandle(values.font_family, style, static_cast<Style::FontWeight>(values.font_weight),
                             ClampToInt(values.font_size, 0, kLargestFontSize));
}

} // namespace

FontFaceHandle FindFontFace(const ComputedValues& values)
{
    if (scope_depth == 0)
        return LookUpFontFace(values);
    for (const auto& [found, face] : found_faces)
        if (found == &values)
            return face;
    const FontFaceHandle face = LookUpFontFace(values);
    found_faces.emplace_back(&values, face);
    return face;
}

FontFaceScope::FontFaceScope()
{
    ++scope_depth;
}

FontFaceScope::~FontFaceScope()
{
    if (--scope_depth == 0)
        found_faces.clear();
}

} // namespace Rml
