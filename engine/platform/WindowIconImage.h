#pragma once
// The window icon (WindowIcon.h) decoded to 8-bit RGBA pixels. Decoding the 1024 x 1024 PNG is
// the larger part of giving a window its icon, so the icon of the first window is decoded on a
// worker thread while the configuration and the scripts start; it is still set as the window is
// made, before the window shows. Later windows decode their own.
#include <memory>

struct WindowIconImage {
    struct FreePixels {
        void operator()(unsigned char* data) const;
    };

    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, FreePixels> pixels; // null when the PNG could not be decoded
};

// Starts decoding the icon of the next window on a worker thread. Main thread only.
void beginDecodingWindowIcon();
// The icon of a window being made: the one decoded ahead (waiting for the worker if it is still
// at it), else one decoded now. Main thread only.
WindowIconImage takeWindowIcon();
