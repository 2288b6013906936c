/*
 * Initialises GLFW with a hidden OpenGL 3.3 core window, makes its context current and sets up the
 * sokol graphics layer over it. Teardown runs in the reverse order. Passes clear to transparent
 * black. Pixel reads flip GL's bottom-up rows so that coordinates count from the top-left corner.
 */
#include "GlTestContext.h"

#include <algorithm>
#include <stdexcept>

#include <epoxy/gl.h>

#include <GLFW/glfw3.h>

#include "sokol_gfx.h"

namespace testsupport {

std::ostream& operator<<(std::ostream& out, const Rgba& colour)
{
    return out << "rgba(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ", "
               << int(colour.a) << ")";
}

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height)
{
    if (!glfwInit())
        throw std::runtime_error("glfwInit failed");
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window_ = glfwCreateWindow(width, height, "gl test", nullptr, nullptr);
    // Each failure after glfwInit terminates GLFW before throwing, because a constructor that
    // throws never runs the destructor.
    if (!window_) {
        glfwTerminate();
        throw std::runtime_error("no OpenGL 3.3 core window");
    }
    glfwMakeContextCurrent(window_);
    sg_desc desc{};
    sg_setup(&desc);
    if (!sg_isvalid()) {
        glfwTerminate();
        throw std::runtime_error("the graphics layer did not set up");
    }
}

GlTestContext::~GlTestContext()
{
    sg_shutdown();
    glfwDestroyWindow(window_);
    glfwTerminate();
}

void GlTestContext::beginPass() const
{
    sg_pass_action action{};
    action.colors[0] = {SG_ACTION_CLEAR, {0.0f, 0.0f, 0.0f, 0.0f}};
    sg_begin_default_pass(&action, width_, height_);
}

void GlTestContext::endPass() const
{
    sg_end_pass();
    sg_commit();
}

Rgba GlTestContext::pixel(int x, int y) const
{
    unsigned char rgba[4] = {};
    // Row y counted from the top is GL row height-1-y. With a height of 100, y 0 reads GL row 99.
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::vector<Rgba> GlTestContext::pixels() const
{
    static_assert(sizeof(Rgba) == 4);
    // The sizes are converted to size_t before multiplying, so the element count cannot overflow
    // int.
    std::vector<Rgba> rows(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL counts rows from the bottom.
    std::vector<Rgba> fromTop(rows.size());
    // GL row y becomes row height-1-y of the result, one whole row of width pixels at a time.
    for (int y = 0; y < height_; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(y) * width_, width_,
                    fromTop.begin() + static_cast<std::ptrdiff_t>(height_ - 1 - y) * width_);
    return fromTop;
}

unsigned GlTestContext::glError() const
{
    return glGetError();
}

} // namespace testsupport
