/*
 * Turns an element's content into geometry and supplies the textures it samples. Text fragments
 * become font meshes, each moved into a Geometry with its atlas page kept at the same index in a
 * parallel pages list. RenderContent uses that list to bind each page's current texture before
 * drawing. GetFontPageTexture caches one uploaded texture per page in a process-wide map and
 * uploads again when the page's version changes. SVG content is rasterised at its rounded content
 * size and drawn as one textured quad.
 */
#include "render/ContentGeometry.h"

#include <cmath>
#include <unordered_map>

#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/FontEngine.h"
#include "core/ClampToInt.h"
#include "dom/ElementSVG.h"
#include "dom/ElementState.h"

namespace Rml {

namespace {

struct PageTexture {
    OwnedTexture texture;
    std::uint32_t version = 0;
};

std::unordered_map<std::uint32_t, PageTexture>& PageTextures()
{
    // Created on first use; clearing it destroys the OwnedTextures, which retires their textures.
    static std::unordered_map<std::uint32_t, PageTexture> textures;
    return textures;
}

} // namespace

void BuildTextGeometry(ElementText& element, std::vector<Geometry>& out, std::vector<std::uint32_t>& pages)
{
    const ElementState& state = element.GetState();
    const TextLines* lines = state.text.get();
    if (!lines || !lines->font_face)
        return;
    std::vector<FontMesh> meshes;
    for (const TextFragment& fragment : lines->fragments)
        GenerateString(lines->font_face, lines->TextOf(fragment, element.GetText()), fragment.position, state.Computed().color, meshes);
    AppendFontMeshes(meshes, out, pages);
}

void AppendFontMeshes(std::vector<FontMesh>& meshes, std::vector<Geometry>& out, std::vector<std::uint32_t>& pages)
{
    for (FontMesh& mesh : meshes) {
        Geometry geometry;
        geometry.Vertices() = std::move(mesh.vertices);
        geometry.Indices() = std::move(mesh.indices);
        out.push_back(std::move(geometry));
        // Pushed together, so out and pages stay in step if they started in step.
        pages.push_back(mesh.page);
    }
}

void RenderContent(RenderInterface& render_interface, std::vector<Geometry>& content, const std::vector<std::uint32_t>& pages,
                   Vector2f translation)
{
    for (size_t i = 0; i < content.size(); ++i) {
        // Page 0 marks a mesh that keeps its own texture, such as the SVG quad; SetTexture only
        // drops a compiled copy when the handle actually changed.
        if (const std::uint32_t page = pages[i])
            content[i].SetTexture(GetFontPageTexture(page, render_interface));
        content[i].Render(render_interface, translation);
    }
}

void BuildSvgGeometry(ElementSVG& element, RenderInterface& render_interface, std::vector<Geometry>& out)
{
    const Box& box = element.GetState().box;
    const Vector2f position = box.GetPosition(BoxArea::Content);
    const Vector2f content = box.GetSize(BoxArea::Content);
    const Vector2i size{ClampToInt(std::round(content.x)), ClampToInt(std::round(content.y))};
    const SvgDocument* document = element.GetDocument();
    if (!document || size.x < 1 || size.y < 1)
        return;
    // Also redone when the raster was released by Shutdown, since Get then returns 0.
    if (element.raster_size != size || !element.raster.Get()) {
        const std::vector<byte> pixels = document->Rasterise(size);
        TextureHandle texture = 0;
        element.raster.Reset();
        // Recorded before uploading; on failure raster stays empty, so the next build tries again.
        element.raster_size = size;
        if (pixels.empty() || !render_interface.GenerateTexture(texture, pixels.data(), size) || !texture)
            return;
        element.raster = OwnedTexture(render_interface, texture);
    }
    const Vector2f origin{std::round(position.x), std::round(position.y)};
    const Vector2f end = origin + Vector2f{float(size.x), float(size.y)};
    Geometry geometry;
    const Colourb white;
    geometry.Vertices() = {{origin, white, {0, 0}}, {{end.x, origin.y}, white, {1, 0}}, {end, white, {1, 1}}, {{origin.x, end.y}, white, {0, 1}}};
    geometry.Indices() = {0, 1, 2, 0, 2, 3};
    geometry.SetTexture(element.raster.Get());
    out.push_back(std::move(geometry));
}

TextureHandle GetFontPageTexture(std::uint32_t page, RenderInterface& render_interface)
{
    FontAtlasPage image;
    if (!GetFontAtlasPage(page, image))
        return 0;
    PageTexture& cached = PageTextures()[page];
    // The version is stored before the upload, so a failed upload leaves an empty texture and the
    // next call retries.
    if (cached.texture.Get() && cached.version == image.version)
        return cached.texture.Get();
    TextureHandle texture = 0;
    cached.texture.Reset();
    cached.version = image.version;
    if (render_interface.GenerateTexture(texture, image.pixels, image.dimensions) && texture)
        cached.texture = OwnedTexture(render_interface, texture);
    return cached.texture.Get();
}

void ForgetFontPageTextures()
{
    PageTextures().clear();
}

} // namespace Rml
