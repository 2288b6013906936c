/*
 * Loads SVG data with librsvg and draws it into RGBA8 pixel buffers at any requested size. Load
 * parses the bytes once into a Handle that owns the RsvgHandle and caches the intrinsic size;
 * GetIntrinsicSize returns that cache, and each Rasterise call draws into a fresh cairo image
 * surface sized to the request. The surface's premultiplied native-endian pixels are then
 * rewritten as straight-alpha RGBA bytes, row by row, with no stride padding.
 */
#include <RmlUi/Core/SvgDocument.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <RmlUi/Core/Log.h>

namespace Rml {

struct SvgDocument::Handle {
    RsvgHandle* rsvg = nullptr;
    Vector2f intrinsic_size;

    ~Handle() { g_object_unref(rsvg); }
};

namespace {

// Both measures are clamped to at least 1 pixel, so a document with no usable width, height or
// view box reports 1 x 1 rather than zero.
Vector2f IntrinsicSize(RsvgHandle* rsvg)
{
    double width = 0.0;
    double height = 0.0;
    // This call fails when width or height is missing or in units that cannot become pixels; the
    // view box then supplies the measure, and without one both stay 0 until the clamp below.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(rsvg, &width, &height)) {
        // Width and height missing or relative: the view box is the next best measure.
        gboolean has_width = FALSE, has_height = FALSE, has_view_box = FALSE;
        RsvgLength width_length{}, height_length{};
        RsvgRectangle view_box{};
        rsvg_handle_get_intrinsic_dimensions(rsvg, &has_width, &width_length, &has_height, &height_length,
                                             &has_view_box, &view_box);
        if (has_view_box) {
            width = view_box.width;
            height = view_box.height;
        }
    }
    return {static_cast<float>(std::max(1.0, width)), static_cast<float>(std::max(1.0, height))};
}

// cairo's native-endian premultiplied ARGB32 to straight RGBA bytes.
std::vector<byte> StraightRgba(cairo_surface_t* surface, Vector2i size)
{
    // Rows are `stride` bytes apart, which may exceed 4 * width, so each pixel is addressed by row
    // and column rather than by a running index.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<byte> rgba(static_cast<std::size_t>(size.x) * size.y * 4);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            std::uint32_t pixel = 0;
            // Copying the four bytes into a 32-bit word reads them in native byte order, which
            // puts alpha in the top byte and red, green and blue below it, as cairo's ARGB32
            // defines.
            std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, sizeof pixel);
            const std::uint32_t alpha = pixel >> 24;
            byte* out = &rgba[(static_cast<std::size_t>(y) * size.x + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // Channel c shifts by 16, 8, then 0 to take red, green, then blue.
                const std::uint32_t premultiplied = (pixel >> (16 - 8 * c)) & 0xFF;
                // Undoing premultiplication rounds to nearest and caps at 255; e.g. premultiplied
                // 64 at alpha 128 gives (16320 + 64) / 128 = 128. Fully transparent pixels get
                // colour 0.
                out[c] = alpha ? static_cast<byte>(std::min<std::uint32_t>(255, (premultiplied * 255 + alpha / 2) / alpha))
                               : 0;
            }
            out[3] = static_cast<byte>(alpha);
        }
    return rgba;
}

} // namespace

std::unique_ptr<SvgDocument> SvgDocument::Load(const String& data, const String& source)
{
    GError* error = nullptr;
    RsvgHandle* rsvg = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data.data()), data.size(), &error);
    // The error detail is discarded; a null handle alone decides failure.
    if (error)
        g_error_free(error);
    if (!rsvg) {
        Log::Message(Log::LT_WARNING, "Could not load SVG data from file %s", source.c_str());
        return nullptr;
    }
    auto handle = std::make_unique<Handle>();
    handle->rsvg = rsvg;
    handle->intrinsic_size = IntrinsicSize(rsvg);
    return std::unique_ptr<SvgDocument>(new SvgDocument(std::move(handle)));
}

SvgDocument::SvgDocument(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

SvgDocument::~SvgDocument() = default;

Vector2f SvgDocument::GetIntrinsicSize() const
{
    return handle_->intrinsic_size;
}

// Returns an empty vector for a width or height below 1 and whenever the surface cannot be made or
// librsvg fails to draw; otherwise size.x * size.y * 4 bytes.
std::vector<byte> SvgDocument::Rasterise(Vector2i size) const
{
    if (size.x < 1 || size.y < 1)
        return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    cairo_t* cairo = cairo_create(surface);
    // librsvg fits the whole document into this viewport, so the image fills the requested size.
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(size.x), static_cast<double>(size.y)};
    GError* error = nullptr;
    // Rendering is skipped when the surface is in an error state, since its pixel data cannot be
    // read then.
    const bool drawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                       rsvg_handle_render_document(handle_->rsvg, cairo, &viewport, &error);
    if (error)
        g_error_free(error);
    cairo_destroy(cairo);
    // The flush must come before reading the surface's pixel memory directly, so any pending
    // drawing is written into it first.
    cairo_surface_flush(surface);
    std::vector<byte> rgba = drawn ? StraightRgba(surface, size) : std::vector<byte>{};
    cairo_surface_destroy(surface);
    return rgba;
}

} // namespace Rml
