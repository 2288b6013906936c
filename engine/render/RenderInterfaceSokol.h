#pragma once
// The UI library's render interface drawn with the graphics layer. Every call draws at once,
// inside the pass the render server has open: geometry goes into buffers made for that one draw.
#include <RmlUi/Core/RenderInterface.h>

#include <utility>

#include "sokol_gfx.h"

class RenderInterfaceSokol : public Rml::RenderInterface {
public:
    RenderInterfaceSokol();
    ~RenderInterfaceSokol() override;
    RenderInterfaceSokol(const RenderInterfaceSokol&) = delete;
    RenderInterfaceSokol& operator=(const RenderInterfaceSokol&) = delete;

    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int* indices, int num_indices,
                        Rml::TextureHandle texture, const Rml::Vector2f& translation) override;
    void EnableScissorRegion(bool enable) override;
    void SetScissorRegion(int x, int y, int width, int height) override;
    bool LoadTexture(Rml::TextureHandle& texture_handle, Rml::Vector2i& texture_dimensions,
                     const Rml::String& source) override;
    bool GenerateTexture(Rml::TextureHandle& texture_handle, const Rml::byte* source,
                         const Rml::Vector2i& source_dimensions) override;
    void ReleaseTexture(Rml::TextureHandle texture_handle) override;
    void SetTransform(const Rml::Matrix4f* transform) override;

    // Makes the projection for the viewport; once per frame before the context renders.
    void BeginFrame();
    // The framebuffer size in pixels.
    void SetViewport(int width, int height);

private:
    struct ScissorRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    void applyScissor(const ScissorRect& rect) const;

    Rml::Matrix4f transform_;
    Rml::Matrix4f projection_;
    bool transformActive_ = false;
    sg_pipeline_desc pipelineDesc_{};
    sg_pipeline pipeline_{};
    sg_bindings bindings_{};
    ScissorRect scissor_;
    int viewportWidth_ = 300;
    int viewportHeight_ = 300;
    std::pair<sg_shader, sg_shader> shaders_; // colour shader, textured shader
};
