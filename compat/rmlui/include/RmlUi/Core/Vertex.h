#pragma once
#include "Types.h"

namespace Rml {

// One vertex of UI geometry: position in pixels (top-left origin), vertex colour, texture coordinate.
struct Vertex {
    Vector2f position;
    Colourb colour;
    Vector2f tex_coord;
};

} // namespace Rml
