#include "keyboard_connection.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

#include "hotkey_grabs.h"
#include "keyboard_events.h"
#include "stop_signals.h"
#include "x11_connection.h"

namespace win32::keyboard {

namespace {

struct TrapEntry {
    unsigned long firstSerial;
    std::vector<XErrorEvent>* errors;
};

// Read by the process-wide error handler on any thread; the rest is the keyboard thread's.
std::atomic<Display*> g_display{nullptr};
std::atomic<XErrorHandler> g_previousHandler{nullptr};
XIOErrorHandler g_previousIOHandler = nullptr;
std::vector<TrapEntry> g_traps;
std::vector<XErrorEvent> g_refusals;

// Xlib calls it on the thread that reads the connection, so for ours on the keyboard thread.
// It may not make requests: refusals are only recorded here and handled between events.
int onXError(Display* display, XErrorEvent* error)
{
    if (display != g_display.load()) {
        const XErrorHandler previous = g_previousHandler.load();
        return previous ? previous(display, error) : 0;
    }
    for (auto it = g_traps.rbegin(); it != g_traps.rend(); ++it) {
        if (error->serial >= it->firstSerial) {
            it->errors->push_back(*error);
            return 0;
        }
    }
    g_refusals.push_back(*error);
    return 0;
}

// A library that starts later (the tray's toolkit) installs a handler of its own, which drops
// the errors of connections it does not know: ours is put back wherever errors are expected,
// and passes the other connections' errors on to the handler it found.
void catchErrors()
{
    const XErrorHandler found = XSetErrorHandler(onXError);
    if (found != onXError)
        g_previousHandler = found;
}

// Xlib's default ends the process, here from the keyboard thread: for our connection it
// returns instead, and the exit handler (below) tells the loop.
int onXIOError(Display* display)
{
    if (display != g_display.load() && g_previousIOHandler)
        return g_previousIOHandler(display);
    return 0;
}

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool call(const std::function<void(Display*)>& work);
    void wake();
    Window root() const { return root_; }

private:
    struct Command {
        const std::function<void(Display*)>* work;
        bool done = false;
        bool ran = false;
    };

    void run();
    bool runCommands();
    void stopProcess(int signal);
    void dispatch(XEvent& event);
    // Dispatches the events read or waiting on the connection, without waiting for more.
    void dispatchPending();
    void selectRawReleases();
    void wait(Clock::time_point deadline);

    Display* display_ = nullptr;
    Window root_ = None;
    // Set when the server went away (keyboard thread); the loop then ends and calls fail.
    bool lost_ = false;
    int xinputOpcode_ = 0;
    bool rawReleasesSelected_ = false;
    int wakeFd_ = -1;
    std::mutex mutex_;
    std::condition_variable commandDone_;
    std::deque<Command*> commands_;
    bool stopping_ = false;
    bool ended_ = false;
    std::thread thread_;
};

// The server went away. Returning leaves the connection failing every call; the loop notices
// and ends.
void onConnectionLost(Display*, void* connection)
{
    *static_cast<bool*>(connection) = true;
}

int xinputOpcode(Display* display)
{
    int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
    if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error)
        && XIQueryVersion(display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2)))
        return opcode;
    return 0;
}

Connection::Connection()
{
    // The shared connection calls XInitThreads and installs the layer's error handler first.
    if (!x11::display())
        return;
    display_ = XOpenDisplay(nullptr);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!display_ || wakeFd_ < 0) {
        if (display_)
            XCloseDisplay(display_);
        display_ = nullptr;
        return;
    }
    root_ = DefaultRootWindow(display_);
    g_display = display_;
    catchErrors();
    g_previousIOHandler = XSetIOErrorHandler(onXIOError);
    XSetIOErrorExitHandler(display_, onConnectionLost, &lost_);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
    xinputOpcode_ = xinputOpcode(display_);
    stopsignals::install(wakeFd_);
    thread_ = std::thread([this] { run(); });
}

Connection::~Connection()
{
    if (!thread_.joinable())
        return;
    // An exit called on the keyboard thread itself cannot wait for it.
    if (std::this_thread::get_id() == thread_.get_id()) {
        thread_.detach();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
}

bool Connection::call(const std::function<void(Display*)>& work)
{
    if (!display_)
        return false;
    if (std::this_thread::get_id() == thread_.get_id()) {
        work(display_);
        return true;
    }
    Command command{&work};
    std::unique_lock lock(mutex_);
    if (ended_)
        return false;
    commands_.push_back(&command);
    wake();
    commandDone_.wait(lock, [&] { return command.done; });
    return command.ran;
}

void Connection::wake()
{
    const std::uint64_t one = 1;
    // A counter that is already non-zero wakes the thread as well.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void Connection::run()
{
    for (;;) {
        if (!runCommands() || lost_)
            break;
        if (const int signal = stopsignals::take())
            stopProcess(signal);
        selectRawReleases();
        dispatchPending();
        if (!g_refusals.empty()) {
            const std::vector<XErrorEvent> refusals = std::exchange(g_refusals, {});
            hookGrabsRefused(display_, refusals);
        }
        const Clock::time_point next = hookService(display_);
        selectRawReleases();
        if (!lost_)
            wait(next);
    }
    if (!lost_) {
        hookShutdown(display_);
        XCloseDisplay(display_);
    }
    g_display = nullptr;
    // Nothing is held any more: the stop signals act as they do without us.
    stopsignals::uninstall();
    if (const int signal = stopsignals::take())
        stopsignals::stop(signal);
    // Callers still waiting get their failure.
    std::lock_guard lock(mutex_);
    ended_ = true;
    for (Command* command : commands_)
        command->done = true;
    commands_.clear();
    commandDone_.notify_all();
}

// False once the thread is to end.
bool Connection::runCommands()
{
    std::unique_lock lock(mutex_);
    while (!commands_.empty() && !lost_) {
        Command* command = commands_.front();
        commands_.pop_front();
        lock.unlock();
        // A hook's grabs are refused by errors that come later, outside any trap.
        catchErrors();
        (*command->work)(display_);
        XFlush(display_);
        lock.lock();
        command->done = true;
        command->ran = true;
        commandDone_.notify_all();
    }
    return !stopping_;
}

// Only this process can thaw its grabs: they end before it stops and come back when it goes on.
// The passive grabs go first, so that no key still queued in the server takes a grab again; the
// keys that the grabs brought before then go on, read to the last; and only then does the grab
// of a swallowed key still held end. Read after that, nothing stale is answered once the
// process goes on.
void Connection::stopProcess(int signal)
{
    hotkeysLetGo(display_);
    hookLetGo(display_);
    XSync(display_, False);
    dispatchPending();
    hookLetGoOfTheKeyboard(display_);
    XSync(display_, False);
    dispatchPending();
    stopsignals::stop(signal);
    regrabHotkeys(display_);
    hookTakeBack(display_);
}

void Connection::dispatchPending()
{
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        dispatch(event);
    }
}

void Connection::dispatch(XEvent& event)
{
    switch (event.type) {
    case KeyPress: {
        const bool hotkey = hotkeyPressed(event.xkey);
        if (hotkey) {
            // The keyboard is frozen on the press: what follows it, the modifier's release
            // included, goes to the focused program once we let go. Its own release is
            // watched for first.
            selectRawReleases();
            XUngrabKeyboard(display_, CurrentTime);
        }
        hookKeyPressed(display_, event.xkey, hotkey);
        break;
    }
    case KeyRelease:
        hookKeyReleased(display_, event.xkey);
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        hookKeymapChanged();
        break;
    case GenericEvent:
        if (event.xcookie.extension == xinputOpcode_ && XGetEventData(display_, &event.xcookie)) {
            if (event.xcookie.evtype == XI_RawKeyRelease) {
                const auto& raw = *static_cast<const XIRawEvent*>(event.xcookie.data);
                const auto keycode = static_cast<KeyCode>(raw.detail);
                hotkeyKeyReleased(keycode);
                hookRawKeyReleased(display_, keycode, raw.time);
            }
            XFreeEventData(display_, &event.xcookie);
        }
        break;
    default:
        break;
    }
}

// Selected before any grab that needs them can hand a key on, so no release slips through.
void Connection::selectRawReleases()
{
    const bool wanted = xinputOpcode_ != 0 && (hotkeysHeld() || hookWantsReleases());
    if (wanted == rawReleasesSelected_)
        return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (wanted)
        XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display_, root_, &mask, 1);
    rawReleasesSelected_ = wanted;
}

void Connection::wait(Clock::time_point deadline)
{
    if (XEventsQueued(display_, QueuedAfterFlush) > 0)
        return;
    int timeoutMs = -1;
    if (deadline != Clock::time_point::max()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        timeoutMs = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN | POLLRDHUP, 0}, {wakeFd_, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0)
        return;
    // A server that hung up is noticed here, before Xlib meets it: Xlib's IO error path unlocks
    // the display twice when its exit handler returns, as ours does.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLRDHUP))
        lost_ = true;
    if (fds[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
    }
}

Connection& connection()
{
    static Connection instance;
    return instance;
}

} // namespace

bool call(const std::function<void(Display*)>& work)
{
    return connection().call(work);
}

void wake()
{
    connection().wake();
}

Window root()
{
    return connection().root();
}

ErrorTrap::ErrorTrap(Display* display)
    : display_(display)
    , firstSerial_(NextRequest(display))
{
    catchErrors();
    g_traps.push_back({firstSerial_, &errors_});
}

ErrorTrap::~ErrorTrap()
{
    std::erase_if(g_traps, [this](const TrapEntry& entry) { return entry.errors == &errors_; });
}

std::vector<XErrorEvent> ErrorTrap::sync()
{
    XSync(display_, False);
    return errors_;
}

} // namespace win32::keyboard
