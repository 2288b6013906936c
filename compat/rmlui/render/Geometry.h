#pragma once
// A mesh the library draws: offered once to CompileGeometry; when the render interface
// declines (returns 0), drawn through RenderGeometry every frame.
#include <vector>

#include "RmlUi/Core/RenderInterface.h"
#include "render/RenderResources.h"

namespace Rml {

class Geometry {
public:
    Geometry() = default;
    ~Geometry() { ReleaseCompiled(); }
    Geometry(Geometry&& other) noexcept;
    Geometry& operator=(Geometry&& other) noexcept;
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    std::vector<Vertex>& Vertices() { return vertices_; }
    std::vector<int>& Indices() { return indices_; }
    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }
    TextureHandle GetTexture() const { return texture_; }
    void SetTexture(TextureHandle texture);
    bool Empty() const { return indices_.empty(); }
    // Drops the mesh (and any compiled copy) so it can be rebuilt.
    void Clear();

    void Render(RenderInterface& render_interface, Vector2f translation);

private:
    void ReleaseCompiled();

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    TextureHandle texture_ = 0;
    bool compile_attempted_ = false;
    ResourceId compiled_id_ = 0;
    CompiledGeometryHandle compiled_ = 0;
};

} // namespace Rml
