#pragma once
// The interface the UI library draws through. The host implements it; the library calls it
// from Context::Render() in tree order, inside a frame the host has already begun.
#include "Matrix4.h"
#include "Types.h"
#include "Vertex.h"

namespace Rml {

class RenderInterface {
public:
    virtual ~RenderInterface() = default;

    // Draws triangles now. Positions are pixels, top-left origin, offset by translation;
    // the texture sample (when texture is not 0) is multiplied by the vertex colour.
    virtual void RenderGeometry(Vertex* vertices, int num_vertices, int* indices, int num_indices,
                                TextureHandle texture, const Vector2f& translation) = 0;

    // Optional: returning 0 makes the library draw through RenderGeometry every frame.
    virtual CompiledGeometryHandle CompileGeometry(Vertex* /*vertices*/, int /*num_vertices*/, int* /*indices*/,
                                                   int /*num_indices*/, TextureHandle /*texture*/)
    {
        return 0;
    }
    virtual void RenderCompiledGeometry(CompiledGeometryHandle /*geometry*/, const Vector2f& /*translation*/) {}
    virtual void ReleaseCompiledGeometry(CompiledGeometryHandle /*geometry*/) {}

    virtual void EnableScissorRegion(bool enable) = 0;
    // Pixel rectangle in context coordinates, top-left origin.
    virtual void SetScissorRegion(int x, int y, int width, int height) = 0;

    // Loads an image file named by a document (already joined with the document's path).
    virtual bool LoadTexture(TextureHandle& /*texture_handle*/, Vector2i& /*texture_dimensions*/,
                             const String& /*source*/)
    {
        return false;
    }
    // Makes a texture from RGBA8 pixels, row 0 first.
    virtual bool GenerateTexture(TextureHandle& /*texture_handle*/, const byte* /*source*/,
                                 const Vector2i& /*source_dimensions*/)
    {
        return false;
    }
    virtual void ReleaseTexture(TextureHandle /*texture*/) {}

    // Transform for later geometry; null means identity.
    virtual void SetTransform(const Matrix4f* /*transform*/) {}
};

} // namespace Rml
