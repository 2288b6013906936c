#include "selection_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include <X11/Xatom.h>

#include "win32/message_wait.h"
#include "x11_connection.h"

namespace win32::selection {

namespace {

struct Request {
    Atom selection = None;
    Atom target = None;
    Window owner = None;
    ConversionState state = ConversionState::Failed;
    bool incremental = false;
    bool collected = true;
    SelectionData data;
    // Who is told once the request has settled, and by when at the latest.
    std::function<void()> settled;
    Clock::time_point settleBy;
};

std::mutex g_mutex;
Request g_request;
Window g_receiver = None;
bool g_handlersInstalled = false;
// Threads inside waitForConversion: an answer that arrives meanwhile is theirs.
int g_waiters = 0;

Atom transferProperty()
{
    return x11::atom("MORROWPAD_SELECTION");
}

// The window that conversions are delivered to; made on first use and after a retirement.
// Call with g_mutex held.
Window receiver()
{
    if (g_receiver == None) {
        Display* display = x11::display();
        g_receiver = XCreateSimpleWindow(display, x11::rootWindow(), -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(display, g_receiver, PropertyChangeMask);
    }
    return g_receiver;
}

// Whatever the owner still sends goes to a window that no longer exists. Call with g_mutex held.
void retireReceiver()
{
    if (g_receiver != None) {
        XDestroyWindow(x11::display(), g_receiver);
        g_receiver = None;
    }
}

// A conversion ends before its owner is done. Call with g_mutex held.
void giveUpPending()
{
    if (g_request.state != ConversionState::Pending)
        return;
    g_request.state = ConversionState::Failed;
    g_request.settled = nullptr;
    retireReceiver();
}

// An INCR answer grows in place from the owner's hint at its size, trusted up to this: a text of
// many megabytes is then not copied at every doubling. Without a hint, or where the room cannot
// be had (strict overcommit, an address-space limit), it grows as its chunks come.
constexpr std::size_t kLargestReservation = std::size_t{1} << 30;

struct XFreeDeleter {
    void operator()(unsigned char* value) const { XFree(value); }
};

struct PropertyRead {
    // Xlib's status: BadAlloc where the value did not fit in memory, another error where the
    // property could not be read at all (gone, or never written).
    int status = Success;
    Atom type = None;
    int format = 0;
    std::size_t appended = 0;
};

// Reads and deletes the receiver's transfer property (deleting it is what asks an INCR
// owner for the next chunk), appending its bytes to bytes. Call with g_mutex held.
PropertyRead readTransferProperty(std::string& bytes)
{
    PropertyRead read;
    unsigned long count = 0, after = 0;
    unsigned char* raw = nullptr;
    x11::ErrorTrap trap;
    read.status = XGetWindowProperty(x11::display(), g_receiver, transferProperty(), 0, LONG_MAX / 4, True,
                                     AnyPropertyType, &read.type, &read.format, &count, &after, &raw);
    const std::unique_ptr<unsigned char, XFreeDeleter> value(raw);
    trap.sync();
    if (read.status == Success && value) {
        const std::size_t itemSize = read.format == 32 ? sizeof(long) : static_cast<std::size_t>(read.format / 8);
        bytes.append(reinterpret_cast<const char*>(value.get()), count * itemSize);
        read.appended = count * itemSize;
    }
    return read;
}

void reserveFromHint(const SelectionData& incr)
{
    unsigned long hint = 0;
    if (incr.format == 32 && incr.bytes.size() >= sizeof hint)
        std::memcpy(&hint, incr.bytes.data(), sizeof hint);
    try {
        g_request.data.bytes.reserve(std::min<std::size_t>(hint, kLargestReservation));
    } catch (const std::bad_alloc&) {
        // The text then grows as it comes.
    }
}

// Ends the request without its answer; an INCR owner may still be sending, into a window that
// is gone by then. Call with g_mutex held.
void abandon(ConversionState state)
{
    retireReceiver();
    g_request.data = {};
    g_request.state = state;
}

// A transfer property that could not be read ends the request: what was read of it is not the
// owner's text. Call with g_mutex held.
void abandonAfter(const PropertyRead& read)
{
    abandon(read.status == BadAlloc ? ConversionState::OutOfMemory : ConversionState::Failed);
}

// Call with g_mutex held.
void receiveNotify(const XSelectionEvent& notify)
{
    if (g_receiver == None || notify.requestor != g_receiver)
        return;
    const bool current = g_request.state == ConversionState::Pending && !g_request.incremental
        && notify.selection == g_request.selection && notify.target == g_request.target;
    if (!current) {
        if (notify.property != None)
            XDeleteProperty(x11::display(), g_receiver, notify.property);
        return;
    }
    if (notify.property == None) {
        g_request.state = ConversionState::Failed;
        return;
    }
    SelectionData data;
    const PropertyRead read = readTransferProperty(data.bytes);
    if (read.status != Success) {
        abandonAfter(read);
        return;
    }
    data.type = read.type;
    data.format = read.format;
    if (data.type == x11::atom("INCR")) {
        g_request.incremental = true;
        reserveFromHint(data);
        return;
    }
    g_request.data = std::move(data);
    g_request.state = ConversionState::Done;
}

// Call with g_mutex held.
void receiveChunk(const XPropertyEvent& property)
{
    if (g_receiver == None || property.window != g_receiver || property.atom != transferProperty()
        || property.state != PropertyNewValue)
        return;
    if (g_request.state != ConversionState::Pending || !g_request.incremental)
        return;
    const PropertyRead chunk = readTransferProperty(g_request.data.bytes);
    if (chunk.status != Success) {
        abandonAfter(chunk);
        return;
    }
    if (chunk.appended == 0) {
        g_request.state = ConversionState::Done;
        return;
    }
    g_request.data.type = chunk.type;
    g_request.data.format = chunk.format;
}

// Routes one event to receive. An answer too large for memory ends its conversion here: nothing
// may leave an event handler.
template <typename Event>
void route(const Event& event, void (*receive)(const Event&))
{
    std::lock_guard lock(g_mutex);
    try {
        receive(event);
    } catch (const std::bad_alloc&) {
        abandon(ConversionState::OutOfMemory);
    }
}

void onSelectionNotify(XEvent& event)
{
    route(event.xselection, receiveNotify);
}

void onPropertyNotify(XEvent& event)
{
    route(event.xproperty, receiveChunk);
}

// Tells whoever waits for a request that settled while nobody else waited: from the message
// pump only, so that a reader still at work (the retries of an open) collects its answer
// first, and a settled request wakes WaitMessage at once.
class SettledRequests : public PollSource {
public:
    void prepare(std::vector<pollfd>&, int& timeoutMs) override
    {
        std::lock_guard lock(g_mutex);
        if (!g_request.settled || g_request.collected || g_waiters > 0)
            return;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(g_request.settleBy - Clock::now()).count();
        const bool ended = g_request.state != ConversionState::Pending;
        const int due = ended ? 0 : static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
        timeoutMs = timeoutMs < 0 ? due : std::min(timeoutMs, due);
    }

    bool check(const pollfd*, std::size_t) override
    {
        std::function<void()> then;
        {
            std::lock_guard lock(g_mutex);
            const bool due = g_request.state != ConversionState::Pending || Clock::now() >= g_request.settleBy;
            if (g_request.settled && !g_request.collected && g_waiters == 0 && due)
                then = std::exchange(g_request.settled, nullptr);
        }
        if (!then)
            return false;
        then();
        return true;
    }
};

ConversionState currentState()
{
    std::lock_guard lock(g_mutex);
    return g_request.state;
}

} // namespace

void requestConversion(Atom selection, Atom target, Window owner, const std::vector<unsigned long>& parameter)
{
    Display* display = x11::display();
    std::lock_guard lock(g_mutex);
    if (!g_handlersInstalled) {
        g_handlersInstalled = true;
        x11::addEventHandler(SelectionNotify, onSelectionNotify);
        x11::addEventHandler(PropertyNotify, onPropertyNotify);
        // Lives as long as the process, as the pump's list of sources does.
        addPollSource(new SettledRequests);
    }
    giveUpPending();
    g_request = Request{selection, target, owner, ConversionState::Pending, false, false, {}, nullptr, {}};
    const Window window = receiver();
    if (parameter.empty())
        XDeleteProperty(display, window, transferProperty());
    else
        x11::writeProperty32(window, transferProperty(), XA_ATOM, parameter);
    XConvertSelection(display, selection, target, transferProperty(), window, CurrentTime);
    XFlush(display);
}

ConversionStatus latestConversion()
{
    std::lock_guard lock(g_mutex);
    return {g_request.selection, g_request.target, g_request.owner, g_request.state, g_request.incremental,
            g_request.collected};
}

ConversionState waitForConversion(Clock::time_point deadline)
{
    struct Waiting {
        Waiting()
        {
            std::lock_guard lock(g_mutex);
            ++g_waiters;
        }
        ~Waiting()
        {
            std::lock_guard lock(g_mutex);
            --g_waiters;
        }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
    } waiting;
    for (;;) {
        x11::processEvents();
        const ConversionState state = currentState();
        const auto now = Clock::now();
        if (state != ConversionState::Pending || now >= deadline)
            return state;
        x11::waitReadable(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    }
}

void abandonConversion(Atom selection)
{
    std::lock_guard lock(g_mutex);
    if (g_request.selection != selection)
        return;
    // An answer not collected yet is the old owner's too.
    giveUpPending();
    g_request.collected = true;
    g_request.settled = nullptr;
}

SelectionData takeConversion()
{
    std::lock_guard lock(g_mutex);
    giveUpPending();
    g_request.collected = true;
    g_request.settled = nullptr;
    return std::move(g_request.data);
}

void whenSettled(Clock::time_point deadline, std::function<void()> then)
{
    std::lock_guard lock(g_mutex);
    if (g_request.collected)
        return;
    g_request.settled = std::move(then);
    g_request.settleBy = deadline;
}

} // namespace win32::selection
