/*
 * Keeps one process-wide registry of every texture and compiled geometry created through a render
 * interface, keyed by a ResourceId and stored with the interface that made it. Retiring only
 * queues an id. FlushRetiredResources releases the queued ones, and ReleaseAllRenderResources
 * releases everything, after which IsResourceAlive is false for every earlier id.
 */
#include "render/RenderResources.h"

#include <unordered_map>
#include <vector>

namespace Rml {

namespace {

struct Resource {
    RenderInterface* render_interface;
    std::uintptr_t handle;
    bool is_texture;
};

struct Registry {
    std::unordered_map<ResourceId, Resource> alive;
    std::vector<ResourceId> retired;
    // Starting at 1 leaves id 0 free to mean none, which RetireResource and OwnedTexture rely on.
    ResourceId next_id = 1;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

ResourceId Register(RenderInterface& render_interface, std::uintptr_t handle, bool is_texture)
{
    Registry& registry = GetRegistry();
    const ResourceId id = registry.next_id++;
    registry.alive.emplace(id, Resource{&render_interface, handle, is_texture});
    return id;
}

void Release(const Resource& resource)
{
    if (resource.is_texture)
        resource.render_interface->ReleaseTexture(resource.handle);
    else
        resource.render_interface->ReleaseCompiledGeometry(resource.handle);
}

} // namespace

ResourceId RegisterTexture(RenderInterface& render_interface, TextureHandle texture)
{
    return Register(render_interface, texture, true);
}

ResourceId RegisterCompiledGeometry(RenderInterface& render_interface, CompiledGeometryHandle geometry)
{
    return Register(render_interface, geometry, false);
}

bool IsResourceAlive(ResourceId id)
{
    return GetRegistry().alive.count(id) != 0;
}

void RetireResource(ResourceId id)
{
    if (id && IsResourceAlive(id))
        GetRegistry().retired.push_back(id);
}

void FlushRetiredResources()
{
    Registry& registry = GetRegistry();
    for (ResourceId id : registry.retired) {
        const auto found = registry.alive.find(id);
        // An id retired twice appears twice in the queue; the second pass finds it gone and skips
        // it.
        if (found == registry.alive.end())
            continue;
        Release(found->second);
        registry.alive.erase(found);
    }
    registry.retired.clear();
}

void ReleaseAllRenderResources()
{
    Registry& registry = GetRegistry();
    for (const auto& [id, resource] : registry.alive)
        Release(resource);
    registry.alive.clear();
    // Pending retirements are dropped too, since their resources were just released.
    registry.retired.clear();
}

OwnedTexture& OwnedTexture::operator=(OwnedTexture&& other) noexcept
{
    if (this != &other) {
        Reset();
        id_ = other.id_;
        handle_ = other.handle_;
        // The source keeps its handle but no id, so its Get returns 0 and its destructor retires
        // nothing.
        other.id_ = 0;
    }
    return *this;
}

void OwnedTexture::Reset()
{
    RetireResource(id_);
    id_ = 0;
    handle_ = 0;
}

} // namespace Rml
