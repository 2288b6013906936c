#pragma once
// Meshes for what an element shows inside its box: glyph quads for text, a textured quad
// for an SVG picture.
#include <cstdint>
#include <vector>

#include "RmlUi/Core/FontEngine.h"
#include "render/Geometry.h"

namespace Rml {

class ElementSVG;
class ElementText;

// One mesh per glyph-atlas page (pages[i] for out[i]), relative to the text element's origin.
void BuildTextGeometry(ElementText& element, std::vector<Geometry>& out, std::vector<std::uint32_t>& pages);
// Font meshes as geometry, each one's atlas page noted in `pages`.
void AppendFontMeshes(std::vector<FontMesh>& meshes, std::vector<Geometry>& out, std::vector<std::uint32_t>& pages);
// Draws content meshes (one page entry each); a mesh with a page samples its current texture.
void RenderContent(RenderInterface& render_interface, std::vector<Geometry>& content, const std::vector<std::uint32_t>& pages,
                   Vector2f translation);
// The picture rasterised at its content size and uploaded, relative to the border-box origin.
void BuildSvgGeometry(ElementSVG& element, RenderInterface& render_interface, std::vector<Geometry>& out);

// The texture of a glyph-atlas page, uploaded again whenever the page changed; 0 if unknown.
TextureHandle GetFontPageTexture(std::uint32_t page, RenderInterface& render_interface);
// Forgets every page texture (the render resources themselves are released by Shutdown).
void ForgetFontPageTextures();

} // namespace Rml
