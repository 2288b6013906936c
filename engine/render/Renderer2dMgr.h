#pragma once
// The engine's 2D renderer. Everything on screen is the user interface, so it draws nothing.
#include "core/Singleton.h"

class Renderer2dMgr : public Singleton<Renderer2dMgr> {
public:
    bool init() override;
    // BaseApp's render step calls it before the user interface draws; no 2D content exists.
    void draw() {}
};
