#pragma once
// Owns the graphics layer over the primary window's OpenGL context: its set-up with the 2D
// painter and the immediate-mode layer, the one pass of every frame on the default framebuffer,
// and the frame's end with commit and buffer swap.
#include "core/MgrSingleton.h"

class RendererServerMgr : public MgrSingleton<RendererServerMgr> {
public:
    bool before_init() override;
    // Ends the process when a layer cannot be set up; otherwise true.
    bool init() override;
    void shutdown() override;

    // Open the frame's pass cleared to transparent black, and close and present it.
    void beginFrame();
    void endFrame();
};
