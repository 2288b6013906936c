/*
 * Drives and reads the X display for the tests: input goes through the xdotool command, while
 * window lookup, visibility, geometry and screen pixels come from Xlib. One display connection is
 * shared by every call. Windows are found by walking the tree for a matching _NET_WM_PID and
 * title. The wait helpers poll these reads with eventually until they match or time out.
 */
#include "Screen.h"

#include <stdexcept>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "ChildProcess.h"

namespace e2e {

namespace {

Display* display()
{
    // Opened once on first use and shared by every call; the handler ignores X errors, so a query
    // on a window that has just gone fails instead of ending the test run.
    static Display* connection = [] {
        // The program's windows come and go while the tests look at them.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        return XOpenDisplay(nullptr);
    }();
    if (!connection)
        throw std::runtime_error("cannot open the X display");
    return connection;
}

void xdotool(std::vector<std::string> arguments)
{
    // The error message names the subcommand, the argument after the program name.
    arguments.insert(arguments.begin(), "xdotool");
    if (testsupport::runCommand(arguments) != 0)
        throw std::runtime_error("xdotool failed: " + arguments.at(1));
}

std::optional<unsigned long> cardinalProperty(Window window, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display(), name, False);
    std::optional<unsigned long> value;
    // Reads one 32-bit CARDINAL item; Xlib hands format-32 data back as longs, hence the unsigned
    // long read. A missing or differently shaped property gives nullopt.
    if (XGetWindowProperty(display(), window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        count == 1 && format == 32)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return value;
}

std::string windowName(Window window)
{
    XTextProperty text{};
    std::string name;
    if (XGetWMName(display(), window, &text) && text.value) {
        name.assign(reinterpret_cast<const char*>(text.value), text.nitems);
        XFree(text.value);
    }
    return name;
}

// Depth first below parent; window managers put clients inside their frames.
Window findBelow(Window parent, pid_t pid, const std::string& title)
{
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display(), parent, &root, &parentOfParent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        // A child whose PID or title differs is searched in turn, and the loop stops at the first
        // match, so the first window in depth-first order wins.
        if (cardinalProperty(children[i], "_NET_WM_PID") == static_cast<unsigned long>(pid) &&
            windowName(children[i]) == title)
            found = children[i];
        else
            found = findBelow(children[i], pid, title);
    }
    if (children)
        XFree(children);
    return found;
}

template <typename Visit>
void forEachPixel(const Box& box, Visit visit)
{
    // Reads from the root window, so it sees whatever is on screen over box, not the window alone.
    // Each pixel is masked to 24 bits as 0xRRGGBB, so blue is the low byte.
    XImage* image = XGetImage(display(), DefaultRootWindow(display()), box.x, box.y,
                              static_cast<unsigned>(box.width), static_cast<unsigned>(box.height), AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("cannot read the screen");
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            visit(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xffffff));
    XDestroyImage(image);
}

} // namespace

void sleepFor(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

void typeKeys(const std::vector<std::string>& keys, std::chrono::milliseconds gap)
{
    // gap becomes xdotool's delay in milliseconds between keys.
    std::vector<std::string> arguments = {"key", "--delay", std::to_string(gap.count())};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    xdotool(arguments);
}

void moveMouse(int x, int y)
{
    // --sync waits until the pointer has arrived before returning.
    xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void click(int x, int y)
{
    moveMouse(x, y);
    xdotool({"click", "1"});
}

void drag(int fromX, int fromY, int toX, int toY)
{
    moveMouse(fromX, fromY);
    xdotool({"mousedown", "1"});
    constexpr int steps = 10;
    // Ten moves 30 ms apart with integer steps: from x 100 to 160, step 1 gives 106 and step 10
    // gives 160. The pause before release lets the last move arrive.
    for (int step = 1; step <= steps; ++step) {
        sleepFor(std::chrono::milliseconds(30));
        moveMouse(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
    }
    sleepFor(std::chrono::milliseconds(100));
    xdotool({"mouseup", "1"});
}

void focusWindow(Window window)
{
    // Activation raises the window through the window manager; the explicit focus then sets the
    // input focus.
    xdotool({"windowactivate", "--sync", std::to_string(window)});
    xdotool({"windowfocus", "--sync", std::to_string(window)});
}

bool keyboardFree()
{
    const Window root = DefaultRootWindow(display());
    // The grab fails while another client holds the keyboard; a successful grab is released at
    // once, and XSync sends the release before returning.
    if (XGrabKeyboard(display(), root, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
        return false;
    XUngrabKeyboard(display(), CurrentTime);
    XSync(display(), False);
    return true;
}

Window findWindow(pid_t pid, const std::string& title)
{
    return findBelow(DefaultRootWindow(display()), pid, title);
}

Window waitForWindow(pid_t pid, const std::string& title, std::chrono::milliseconds timeout)
{
    Window window = 0;
    // Stays 0 if no window matched before the time-out.
    eventually([&] { return (window = findWindow(pid, title)) != 0; }, timeout);
    return window;
}

bool isViewable(Window window)
{
    XWindowAttributes attributes{};
    // IsViewable requires the window and all its ancestors to be mapped.
    return XGetWindowAttributes(display(), window, &attributes) && attributes.map_state == IsViewable;
}

bool waitViewable(Window window, bool viewable, std::chrono::milliseconds timeout)
{
    return eventually([&] { return isViewable(window) == viewable; }, timeout);
}

Box windowBox(Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display(), window, &attributes);
    Window child = 0;
    Box box{0, 0, attributes.width, attributes.height};
    // Translates the window's origin to root coordinates, so the box is where its contents sit on
    // screen, frame excluded.
    XTranslateCoordinates(display(), window, DefaultRootWindow(display()), 0, 0, &box.x, &box.y, &child);
    return box;
}

bool waitForPosition(Window window, int x, int y, std::chrono::milliseconds timeout)
{
    return eventually(
        [&] {
            const Box box = windowBox(window);
            return box.x == x && box.y == y;
        },
        timeout);
}

std::uint64_t pixelsHash(const Box& box)
{
    // The 64-bit FNV-1a offset basis and prime, applied to each 24-bit pixel rather than to each
    // byte.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    forEachPixel(box, [&](std::uint32_t pixel) { hash = (hash ^ pixel) * 0x100000001b3ull; });
    return hash;
}

std::size_t countPixels(const Box& box, const std::function<bool(std::uint32_t)>& match)
{
    std::size_t count = 0;
    forEachPixel(box, [&](std::uint32_t pixel) { count += match(pixel) ? 1 : 0; });
    return count;
}

} // namespace e2e
