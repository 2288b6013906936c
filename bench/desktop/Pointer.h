#pragma once
// The pointer moved as a user moves it, through XTest on a connection of the harness's own, and
// where a window lies on the screen.
#include <optional>

struct _XDisplay;

namespace bench {

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Pointer {
public:
    Pointer();
    ~Pointer();
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    void moveTo(int x, int y);
    // The window's area in screen coordinates; nullopt when it has gone.
    std::optional<ScreenArea> areaOf(unsigned long window);

private:
    _XDisplay* display_ = nullptr;
};

} // namespace bench
