#include "WindowIconImage.h"

#include <stb_image.h>

#include "WindowIcon.h"

void WindowIconImage::FreePixels::operator()(unsigned char* pixels) const
{
    stbi_image_free(pixels);
}

WindowIconImage decodeWindowIcon()
{
    WindowIconImage image;
    image.pixels.reset(stbi_load_from_memory(windowIconPng, static_cast<int>(windowIconPngSize), &image.width,
                                             &image.height, nullptr, 4));
    return image;
}
