#pragma once
// The font face an element's text is measured and drawn with.
#include "RmlUi/Core/FontEngine.h"
#include "style/ComputedValues.h"

namespace Rml {

// By family, style, weight and whole-pixel size; 0 when no loaded family matches, in which
// case the text is neither measured nor drawn.
FontFaceHandle FindFontFace(const ComputedValues& values);

// While one is alive, faces found are kept by the computed values (which alike elements share)
// they were found for, and found once: no font is loaded while a layout runs.
class FontFaceScope {
public:
    FontFaceScope();
    ~FontFaceScope();
    FontFaceScope(const FontFaceScope&) = delete;
    FontFaceScope& operator=(const FontFaceScope&) = delete;
};

} // namespace Rml
