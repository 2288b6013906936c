#pragma once
// Inline formatting: text runs, br and inline replaced svg elements broken into lines.
#include <vector>

#include <limits>

#include "RmlUi/Core/Types.h"

namespace Rml {

class Element;

constexpr float kNoVisibleEnd = std::numeric_limits<float>::infinity();

// Lays out a run of inline-level children of container starting y pixels below its content
// origin; returns the run's extent (widest line, total height). With measure_only, nothing
// is stored on the elements (used for intrinsic widths). Text past visible_end (from the content
// origin: where the container cuts its content) is measured but not kept, and the container is
// marked content_cut.
Vector2f LayoutInlineRun(Element& container, const std::vector<Element*>& run, float available_width, float y,
                         bool measure_only, Vector2f visible_end = {kNoVisibleEnd, kNoVisibleEnd});

} // namespace Rml
