#pragma once
// The one place where layout and drawing reach the font engine.
#include <cstdint>
#include <string_view>

#include "style/ComputedValues.h"

namespace Rml {

using FontFaceId = std::uintptr_t; // 0: no face

struct FontMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
};

// The face for the element's family, style, weight and whole-pixel size; 0 when no loaded
// family matches, in which case the text is neither measured nor drawn.
FontFaceId FindFontFace(const ComputedValues& values);
FontMetrics GetFontMetrics(FontFaceId face);
float GetStringWidth(FontFaceId face, std::string_view text);

} // namespace Rml
