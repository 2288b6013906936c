// Immutable 2D RGBA8 images with their filtering and wrapping.
#include "gfx_state.h"

using namespace sokol_gfx;

namespace {

// The checks run in order and the first failure wins. The size limit is queried from the current
// context, which reserve makes sure of before calling this. The content must be exactly width *
// height * 4 bytes: a 16 x 8 image needs 512.
const char* problemWith(const sg_image_desc& desc)
{
    if (desc.type != _SG_IMAGETYPE_DEFAULT && desc.type != SG_IMAGETYPE_2D)
        return "only 2D images are offered";
    if (desc.width <= 0 || desc.height <= 0)
        return "width and height must be positive";
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (desc.width > maxSize || desc.height > maxSize)
        return "larger than the context's largest texture";
    if (desc.num_mipmaps > 1)
        return "only one mip level is offered";
    if (desc.pixel_format != _SG_PIXELFORMAT_DEFAULT && desc.pixel_format != SG_PIXELFORMAT_RGBA8)
        return "only RGBA8 images are offered";
    const sg_range& content = desc.data.subimage[0][0];
    if (content.ptr == nullptr || content.size != static_cast<size_t>(desc.width) * desc.height * 4)
        return "an immutable image needs content of width * height * 4 bytes";
    return nullptr;
}

GLint glFilter(sg_filter filter)
{
    // Every filter other than linear, the default included, samples nearest.
    return filter == SG_FILTER_LINEAR ? GL_LINEAR : GL_NEAREST;
}

GLint glWrap(sg_wrap wrap)
{
    // Every wrap other than clamp-to-edge, the default included, repeats.
    return wrap == SG_WRAP_CLAMP_TO_EDGE ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

} // namespace

sg_image sg_make_image(const sg_image_desc* desc)
{
    uint32_t id = SG_INVALID_ID;
    Image* image = reserve(state().images, id, "image", desc->label, [&] { return problemWith(*desc); });
    if (!image)
        return {id};
    // Keep the texture of the applied bindings bound while creating this one.
    GLint boundTexture = 0;
    // The binding is read for the active texture unit, which sg_apply_bindings leaves at unit 0.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGenTextures(1, &image->name);
    glBindTexture(GL_TEXTURE_2D, image->name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(desc->min_filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(desc->mag_filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(desc->wrap_u));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(desc->wrap_v));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, glWrap(desc->wrap_w));
    // Only level 0 is uploaded, so capping the level range at 0 keeps the texture complete for
    // sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Alignment 1 reads the rows back to back, matching the content size checked in problemWith.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, desc->width, desc->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 desc->data.subimage[0][0].ptr);
    // Restores the saved binding so that a draw after this call still samples the applied image.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    image->valid = true;
    return {id};
}

void sg_destroy_image(sg_image image)
{
    release(state().images, image.id, [](const Image& taken) { glDeleteTextures(1, &taken.name); });
}
