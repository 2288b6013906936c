#include "layout/FontAccess.h"

namespace Rml {

FontFaceHandle FindFontFace(const ComputedValues& values)
{
    const auto style = values.font_style == FontStyle::Italic ? Style::FontStyle::Italic : Style::FontStyle::Normal;
    return GetFontFaceHandle(values.font_family, style, static_cast<Style::FontWeight>(values.font_weight),
                             int(values.font_size));
}

} // namespace Rml
