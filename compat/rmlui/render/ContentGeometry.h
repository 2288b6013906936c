#pragma once
// Meshes for what an element shows inside its box: glyph quads for text, a textured quad
// for an SVG picture. Textures are made through the render interface on first use.
#include <vector>

#include "render/Geometry.h"

namespace Rml {

class ElementSVG;
class ElementText;

// One mesh per glyph-atlas page, relative to the text element's origin.
void BuildTextGeometry(ElementText& element, RenderInterface& render_interface, std::vector<Geometry>& out);
// The picture rasterised at its content size, relative to the element's border-box origin.
void BuildSvgGeometry(ElementSVG& element, RenderInterface& render_interface, std::vector<Geometry>& out);

} // namespace Rml
