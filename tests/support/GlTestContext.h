#pragma once
// A hidden GLFW window whose OpenGL 3.3 core context is current on the calling thread, with the
// graphics layer (sg_setup) set up over it, for tests that draw and read pixels back.
// Read pixels while the frame is still in the back buffer: a buffer swap leaves it undefined.
#include <cstdint>
#include <ostream>
#include <vector>

struct GLFWwindow;

namespace testsupport {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& other) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& colour);

class GlTestContext {
public:
    GlTestContext(int width, int height);
    // Shuts the graphics layer down, then closes the window and GLFW.
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    GLFWwindow* window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The default pass over the whole window, cleared to transparent black.
    void beginPass() const;
    void endPass() const;

    // The back buffer's pixel at (x, y), counted from the top-left corner as the UI counts.
    Rgba pixel(int x, int y) const;
    // The whole back buffer in one read, row by row from the top.
    std::vector<Rgba> pixels() const;
    // glGetError, which also resets the error flag.
    unsigned glError() const;

private:
    GLFWwindow* window_ = nullptr;
    int width_;
    int height_;
};

} // namespace testsupport
