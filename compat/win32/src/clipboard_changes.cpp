#include "clipboard_changes.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "win32/errors.h"

namespace win32::clipboard_changes {

namespace {

// Changes remembered for copies that no reader was done with yet; older ones are dropped unsaid.
constexpr std::size_t kRemembered = 1024;

struct Change {
    // The owner it gave the clipboard.
    Window owner = None;
    // A reader was done with the copy it made.
    bool done = false;
};

std::atomic<std::uint64_t> g_count = 0;
// The changes after g_told, oldest first: every copy up to that one was done with or told.
std::mutex g_mutex;
std::deque<Change> g_changes;
std::uint64_t g_told = 0;

} // namespace

std::uint64_t count()
{
    return g_count;
}

void record(Window owner)
{
    std::lock_guard lock(g_mutex);
    g_changes.push_back({owner});
    if (g_changes.size() > kRemembered) {
        g_changes.pop_front();
        ++g_told;
    }
    ++g_count;
}

void doneWith(std::uint64_t copy)
{
    std::lock_guard lock(g_mutex);
    if (copy > g_told && copy - g_told <= g_changes.size())
        g_changes[copy - g_told - 1].done = true;
}

DWORD tellPassedOver(std::uint64_t current)
{
    std::lock_guard lock(g_mutex);
    DWORD told = ERROR_SUCCESS;
    while (g_told + 1 < current && !g_changes.empty()) {
        const Change& copy = g_changes.front();
        const bool ownerLeft = g_changes.size() > 1 && g_changes[1].owner == None;
        const DWORD fate = ownerLeft ? ERROR_INVALID_WINDOW_HANDLE : ERROR_RETRY;
        const bool lost = copy.owner != None && !copy.done;
        if (lost && told != ERROR_SUCCESS && told != fate)
            break;
        if (lost)
            told = fate;
        g_changes.pop_front();
        ++g_told;
    }
    return told;
}

} // namespace win32::clipboard_changes
