#pragma once
// The window icon (WindowIcon.h) decoded to 8-bit RGBA pixels. Decoding the 1024 x 1024 PNG and
// handing it to the window system cost about as much as the window's GL context, so OsMgr
// decodes it on a worker thread and gives it to its windows once a frame is on screen.
#include <memory>

struct WindowIconImage {
    struct FreePixels {
        void operator()(unsigned char* pixels) const;
    };

    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, FreePixels> pixels; // null when the PNG could not be decoded
};

WindowIconImage decodeWindowIcon();
