#pragma once
// The UI back-end's record: the three interfaces the UI library is given, the primary window,
// the modifier bits of the latest key or button, and what is current during an event pump.
#include <cstdint>
#include <memory>

#include "FileInterface_Shell.h"
#include "GuiBackend.h"
#include "SystemInterface_GLFW.h"
#include "render/RenderInterfaceSokol.h"

struct GuiBackendData {
    std::shared_ptr<SystemInterface_GLFW> systemInterface;
    std::shared_ptr<RenderInterfaceSokol> renderInterface;
    std::shared_ptr<FileInterface_Shell> fileInterface;
    GLFWwindow* window = nullptr;
    // GLFW modifier bits.
    std::int32_t activeModifiers = 0;
    // Set until the context first gets the framebuffer size and pixel ratio.
    bool dimensionsDirty = true;
    // Both set only between the begin and the end of an event pump.
    Rml::Context* currentContext = nullptr;
    GuiBackend::KeyDownCallback keyDownCallback = nullptr;
};
