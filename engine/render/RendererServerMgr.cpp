#include "RendererServerMgr.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <GLFW/glfw3.h>

#include "core/EngineLogger.h"
#include "platform/OsMgr.h"
#include "platform/OsWindow.h"
#include "sokol_gfx.h"
#include "sokol_gl.h"
#include "sokol_gp.h"

namespace {

// A set-up failure leaves nothing to draw with; the process ends without the shutdown chain.
[[noreturn]] void failFatally(const std::string& message)
{
    EngineLogger::instance()->error("[RenderServerMgr] {}", message);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(-1);
}

} // namespace

bool RendererServerMgr::before_init()
{
    EngineLogger::instance()->info("[RenderServerMgr] before_init()");
    return true;
}

bool RendererServerMgr::init()
{
    const sg_desc graphicsDesc{};
    sg_setup(&graphicsDesc);
    if (!sg_isvalid())
        failFatally("Failed to create Sokol GFX context!");

    const sgp_desc painterDesc{};
    sgp_setup(&painterDesc);
    if (!sgp_is_valid())
        failFatally(std::string("Failed to create 2D context: ") + sgp_get_error_message(sgp_get_last_error()));

    const sgl_desc immediateDesc{};
    sgl_setup(&immediateDesc);
    EngineLogger::instance()->info("[RenderServerMgr] Init render server successfully!");
    return true;
}

void RendererServerMgr::shutdown()
{
    sgl_shutdown();
    sgp_shutdown();
    sg_shutdown();
    EngineLogger::instance()->info("[RenderServerMgr] Shutdown render server successfully!");
}

// Frames only draw into the primary window; once the user has closed it there is no context to
// draw with, and frames are skipped whole instead of reading a window that is gone.
void RendererServerMgr::beginFrame()
{
    const OsWindow* window = OsMgr::instance()->getPrimaryWindow();
    if (window == nullptr)
        return;
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window->getGlfwWindow(), &width, &height);
    sgp_begin(width, height);
    sgp_viewport(0, 0, width, height);

    sg_pass_action action{};
    for (sg_color_attachment_action& color : action.colors)
        color = {SG_ACTION_CLEAR, {0.0f, 0.0f, 0.0f, 0.0f}};
    sg_begin_default_pass(&action, width, height);
}

void RendererServerMgr::endFrame()
{
    if (OsMgr::instance()->getPrimaryWindow() == nullptr)
        return;
    sgp_flush();
    sgp_end();
    sgl_draw();
    sg_end_pass();
    sg_commit();
    OsMgr::instance()->swapBuffers();
}
