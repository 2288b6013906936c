#pragma once
// The font face an element's text is measured and drawn with.
#include "RmlUi/Core/FontEngine.h"
#include "style/ComputedValues.h"

namespace Rml {

// By family, style, weight and whole-pixel size; 0 when no loaded family matches, in which
// case the text is neither measured nor drawn.
FontFaceHandle FindFontFace(const ComputedValues& values);

} // namespace Rml
