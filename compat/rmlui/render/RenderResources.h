#pragma once
// Textures and compiled geometry that the library made through a render interface. Owners
// retire them instead of releasing them, so no destructor ever calls the render interface:
// retired resources are released at the next Context::Render, and everything still alive is
// released by Shutdown (elements held by the host may outlive it).
#include <cstdint>

#include "RmlUi/Core/RenderInterface.h"

namespace Rml {

using ResourceId = std::uint64_t;

ResourceId RegisterTexture(RenderInterface& render_interface, TextureHandle texture);
ResourceId RegisterCompiledGeometry(RenderInterface& render_interface, CompiledGeometryHandle geometry);
// False once the resource was released (by Shutdown).
bool IsResourceAlive(ResourceId id);
void RetireResource(ResourceId id);
void FlushRetiredResources();
void ReleaseAllRenderResources();

// A texture made by the library, retired when this object goes.
class OwnedTexture {
public:
    OwnedTexture() = default;
    OwnedTexture(RenderInterface& render_interface, TextureHandle texture)
        : id_(RegisterTexture(render_interface, texture)), handle_(texture)
    {
    }
    ~OwnedTexture() { Reset(); }
    OwnedTexture(OwnedTexture&& other) noexcept : id_(other.id_), handle_(other.handle_) { other.id_ = 0; }
    OwnedTexture& operator=(OwnedTexture&& other) noexcept;
    OwnedTexture(const OwnedTexture&) = delete;
    OwnedTexture& operator=(const OwnedTexture&) = delete;

    // 0 when there is none or it was released by Shutdown.
    TextureHandle Get() const { return id_ && IsResourceAlive(id_) ? handle_ : 0; }
    void Reset();

private:
    ResourceId id_ = 0;
    TextureHandle handle_ = 0;
};

} // namespace Rml
