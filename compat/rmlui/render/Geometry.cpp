/*
 * Owns a mesh and at most one compiled copy of it, registered with RenderResources so that letting
 * it go only ever retires the id. Moves hand the compiled copy over. Any change that would make it
 * stale (a texture swap, Clear, move assignment or destruction) retires it, so the next Render
 * compiles again.
 */
#include "render/Geometry.h"

#include <utility>

namespace Rml {

Geometry::Geometry(Geometry&& other) noexcept
    : vertices_(std::move(other.vertices_)),
      indices_(std::move(other.indices_)),
      texture_(other.texture_),
      compile_attempted_(other.compile_attempted_),
      compiled_id_(other.compiled_id_),
      compiled_(other.compiled_)
{
    // The source keeps its handle but no id, so its destructor retires nothing.
    other.compiled_id_ = 0;
    other.compile_attempted_ = false;
}

Geometry& Geometry::operator=(Geometry&& other) noexcept
{
    if (this != &other) {
        ReleaseCompiled();
        vertices_ = std::move(other.vertices_);
        indices_ = std::move(other.indices_);
        texture_ = other.texture_;
        compile_attempted_ = other.compile_attempted_;
        compiled_id_ = other.compiled_id_;
        compiled_ = other.compiled_;
        other.compiled_id_ = 0;
        other.compile_attempted_ = false;
    }
    return *this;
}

void Geometry::SetTexture(TextureHandle texture)
{
    if (texture != texture_)
        ReleaseCompiled();
    texture_ = texture;
}

void Geometry::Clear()
{
    ReleaseCompiled();
    vertices_.clear();
    indices_.clear();
    texture_ = 0;
}

void Geometry::Render(RenderInterface& render_interface, Vector2f translation)
{
    if (indices_.empty())
        return;
    // A compiled copy released by Shutdown is offered again to the next render interface.
    if (compiled_id_ && !IsResourceAlive(compiled_id_)) {
        // compiled_ keeps the dead handle, but with no id it is never used.
        compiled_id_ = 0;
        compile_attempted_ = false;
    }
    if (!compile_attempted_) {
        compile_attempted_ = true;
        compiled_ = render_interface.CompileGeometry(vertices_.data(), int(vertices_.size()), indices_.data(),
                                                     int(indices_.size()), texture_);
        // A declined compile leaves compile_attempted_ set, so it is not retried and
        // RenderGeometry draws the mesh every frame.
        if (compiled_)
            compiled_id_ = RegisterCompiledGeometry(render_interface, compiled_);
    }
    if (compiled_id_)
        render_interface.RenderCompiledGeometry(compiled_, translation);
    else
        render_interface.RenderGeometry(vertices_.data(), int(vertices_.size()), indices_.data(), int(indices_.size()),
                                        texture_, translation);
}

void Geometry::ReleaseCompiled()
{
    RetireResource(compiled_id_);
    compiled_id_ = 0;
    // Cleared so the next Render offers the mesh to CompileGeometry again.
    compile_attempted_ = false;
}

} // namespace Rml
