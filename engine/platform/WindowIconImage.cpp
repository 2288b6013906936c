/*
 * Decodes the embedded icon PNG with stb_image into four-channel pixels, either ahead of time on a
 * std::async worker or on demand. One function-local future holds the decode in flight.
 * takeWindowIcon consumes it with get(), which leaves the future invalid, so later windows decode
 * synchronously.
 */
#include "WindowIconImage.h"

#include <future>

#include <stb_image.h>

#include "WindowIcon.h"

namespace {

WindowIconImage decodeWindowIcon()
{
    WindowIconImage image;
    image.pixels.reset(stbi_load_from_memory(windowIconPng, static_cast<int>(windowIconPngSize), &image.width,
                                             &image.height, nullptr, 4));
    return image;
}

std::future<WindowIconImage>& decodedAhead()
{
    static std::future<WindowIconImage> decoding;
    return decoding;
}

} // namespace

void WindowIconImage::FreePixels::operator()(unsigned char* data) const
{
    stbi_image_free(data);
}

void beginDecodingWindowIcon()
{
    std::future<WindowIconImage>& decoding = decodedAhead();
    if (!decoding.valid())
        decoding = std::async(std::launch::async, decodeWindowIcon);
}

WindowIconImage takeWindowIcon()
{
    std::future<WindowIconImage>& decoding = decodedAhead();
    return decoding.valid() ? decoding.get() : decodeWindowIcon();
}
