// Messages over X11: one queue per thread, filled by PostMessageW and by the X topics
// (clipboard updates when PeekMessageW or WaitMessage read our X connection; hotkeys from the
// keyboard thread).
//
// PeekMessageW first calls the thread's low-level keyboard hook for the keys that wait for it
// (only there: the procedure runs inside the pump of the thread that installed it) and its
// hotkey-lost handler for the hotkeys it lost, and
// DispatchMessageW runs the thread's WH_CALLWNDPROC hook before the window procedure.
//
// WaitMessage sleeps in poll() on our X connection, GLFW's, a wake pipe and the added poll
// sources. It returns when a message was posted since the thread last looked at its queue,
// keys wait for the thread's keyboard hook, GLFW has events (glfwPostEmptyEvent included), a source reports something, another thread
// posted, or wakeMessageWait() was called. X events that only concern the layer (selection
// requests from other programs) are served while it sleeps.
//
// Limits: TranslateMessage makes no character messages (no keyboard messages pass through
// these queues); DefWindowProcW answers 0 (TRUE for WM_NCCREATE); no sent messages, timers
// or broadcast.
#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <unordered_map>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "glfw_connection.h"
#include "hook_pump.h"
#include "hotkey_pump.h"
#include "message_queue.h"
#include "win32/message_wait.h"
#include "window_table.h"
#include "x11_connection.h"

namespace win32 {

namespace {

struct Queue {
    std::deque<MSG> messages;
    // Windows' "new message" rule: set by a post, cleared whenever the thread looks.
    bool unseen = false;
};

struct WakePipe {
    int readEnd = -1;
    int writeEnd = -1;

    // Made before main so that a signal handler only ever writes to it.
    WakePipe()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            readEnd = fds[0];
            writeEnd = fds[1];
        }
    }
};

std::mutex g_queueMutex;
std::unordered_map<std::thread::id, Queue> g_queues;
WakePipe g_wakePipe;
// Sources join for the life of the process and are never destroyed, nor is their list.
std::vector<PollSource*>& g_sources = *new std::vector<PollSource*>;

DWORD tickCount()
{
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void drainWakePipe()
{
    char buffer[64];
    while (read(g_wakePipe.readEnd, buffer, sizeof buffer) > 0) {
    }
}

void post(std::thread::id thread, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(g_queueMutex);
        Queue& queue = g_queues[thread];
        queue.messages.push_back(MSG{hwnd, message, wParam, lParam, tickCount(), {0, 0}});
        queue.unseen = true;
    }
    if (thread != std::this_thread::get_id())
        wakeMessageWait();
}

bool matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    const bool windowMatches = hwnd == nullptr || msg.hwnd == hwnd
        || (hwnd == reinterpret_cast<HWND>(-1) && msg.hwnd == nullptr);
    const bool rangeMatches = (filterMin == 0 && filterMax == 0)
        || (msg.message >= filterMin && msg.message <= filterMax);
    return windowMatches && rangeMatches;
}

bool hasUnseenMessages()
{
    std::lock_guard lock(g_queueMutex);
    return g_queues[std::this_thread::get_id()].unseen;
}

// One poll over everything that can bring work; true when WaitMessage should return.
bool pollOnce(Display* glfwDisplay)
{
    std::vector<pollfd> fds;
    fds.push_back({g_wakePipe.readEnd, POLLIN, 0});
    if (const int fd = x11::connectionFd(); fd >= 0)
        fds.push_back({fd, POLLIN, 0});
    const std::size_t glfwIndex = fds.size();
    if (glfwDisplay)
        fds.push_back({ConnectionNumber(glfwDisplay), POLLIN, 0});
    int timeoutMs = -1;
    const std::vector<PollSource*> sources = g_sources;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (PollSource* source : sources) {
        const std::size_t first = fds.size();
        source->prepare(fds, timeoutMs);
        ranges.emplace_back(first, fds.size() - first);
    }
    const int ready = poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0)
        return errno == EINTR;
    bool woken = false;
    if (fds[0].revents & POLLIN) {
        drainWakePipe();
        woken = true;
    }
    if (glfwDisplay && (fds[glfwIndex].revents & POLLIN))
        woken = true;
    for (std::size_t i = 0; i < sources.size(); ++i)
        woken = sources[i]->check(fds.data() + ranges[i].first, ranges[i].second) || woken;
    return woken;
}

} // namespace

void discardMessages(HWND hwnd)
{
    std::lock_guard lock(g_queueMutex);
    for (auto& [thread, queue] : g_queues)
        std::erase_if(queue.messages, [hwnd](const MSG& msg) { return msg.hwnd == hwnd; });
}

// Sources are served by PeekMessageW too: a thread that never waits still gets their events.
void servePollSources()
{
    const std::vector<PollSource*> sources = g_sources;
    for (PollSource* source : sources)
        source->check(nullptr, 0);
}

void addPollSource(PollSource* source)
{
    g_sources.push_back(source);
}

void removePollSource(PollSource* source)
{
    std::erase(g_sources, source);
}

void postToThread(std::thread::id thread, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    post(thread, hwnd, message, wParam, lParam);
}

void wakeMessageWait()
{
    const char byte = 1;
    // A full pipe already wakes the waiter; the result is of no interest.
    [[maybe_unused]] const ssize_t written = write(g_wakePipe.writeEnd, &byte, 1);
}

} // namespace win32

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    if (!msg)
        return FALSE;
    win32::serveKeyboardHook();
    win32::serveLostHotkeys();
    win32::x11::processEvents();
    win32::servePollSources();
    std::lock_guard lock(win32::g_queueMutex);
    win32::Queue& queue = win32::g_queues[std::this_thread::get_id()];
    queue.unseen = false;
    auto it = std::ranges::find_if(queue.messages, [&](const MSG& queued) {
        return win32::matches(queued, hwnd, filterMin, filterMax);
    });
    if (it == queue.messages.end())
        return FALSE;
    *msg = *it;
    if (removeMsg & PM_REMOVE)
        queue.messages.erase(it);
    return TRUE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    HWND__* window = win32::liveWindow(msg->hwnd);
    if (!window || !window->proc)
        return 0;
    win32::callWndProcHook(*msg);
    return window->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcW(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_NCCREATE ? TRUE : 0;
}

BOOL WaitMessage()
{
    for (;;) {
        win32::x11::processEvents();
        if (win32::hasUnseenMessages() || win32::keyboardHookWaiting())
            return TRUE;
        Display* glfwDisplay = win32::glfwConnection();
        if (glfwDisplay && XPending(glfwDisplay) > 0)
            return TRUE;
        if (win32::pollOnce(glfwDisplay))
            return TRUE;
    }
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd) {
        win32::post(std::this_thread::get_id(), nullptr, message, wParam, lParam);
        return TRUE;
    }
    HWND__* window = win32::liveWindow(hwnd);
    if (!window)
        return FALSE;
    win32::post(window->thread, hwnd, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    win32::post(std::this_thread::get_id(), nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}
