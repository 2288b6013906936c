#pragma once
// Inline formatting: text runs, br and inline replaced svg elements broken into lines.
#include <vector>

#include "RmlUi/Core/Types.h"

namespace Rml {

class Element;

// Lays out a run of inline-level children of container starting y pixels below its content
// origin; returns the run's extent (widest line, total height). With measure_only, nothing
// is stored on the elements (used for intrinsic widths).
Vector2f LayoutInlineRun(Element& container, const std::vector<Element*>& run, float available_width, float y,
                         bool measure_only);

} // namespace Rml
