#pragma once
// The mesh of an element's background (its padding box) and border, with rounded corners.
#include "RmlUi/Core/Box.h"
#include "render/Geometry.h"
#include "style/ComputedValues.h"

namespace Rml {

// Vertices are relative to the border-box origin. Nothing is made for a transparent
// background or for a side that is zero wide or transparent.
void BuildBackgroundBorder(Geometry& geometry, const Box& box, const ComputedValues& values);

} // namespace Rml
