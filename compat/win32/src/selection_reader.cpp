#include "selection_reader.h"

#include <climits>
#include <mutex>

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
    Clock::time_point requestedAt;
    Clock::time_point lastActivity;
};

std::mutex g_mutex;
Request g_request;
bool g_handlersInstalled = false;

Atom transferProperty()
{
    return x11::atom("MORROWPAD_SELECTION");
}

// Reads and deletes the helper's transfer property (deleting it is what asks an INCR
// owner for the next chunk).
SelectionData readTransferProperty()
{
    SelectionData data;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    x11::ErrorTrap trap;
    if (XGetWindowProperty(x11::display(), x11::helperWindow(), transferProperty(), 0, LONG_MAX / 4, True,
                           AnyPropertyType, &data.type, &data.format, &count, &after, &value)
            == Success
        && value) {
        const std::size_t itemSize = data.format == 32 ? sizeof(long) : static_cast<std::size_t>(data.format / 8);
        data.bytes.assign(reinterpret_cast<const char*>(value), count * itemSize);
    }
    if (value)
        XFree(value);
    trap.sync();
    return data;
}

void onSelectionNotify(XEvent& event)
{
    const XSelectionEvent& notify = event.xselection;
    if (notify.requestor != x11::helperWindow())
        return;
    std::lock_guard lock(g_mutex);
    const bool current = g_request.state == ConversionState::Pending && !g_request.incremental
        && notify.selection == g_request.selection && notify.target == g_request.target;
    if (!current) {
        if (notify.property != None)
            XDeleteProperty(x11::display(), x11::helperWindow(), notify.property);
        return;
    }
    if (notify.property == None) {
        g_request.state = ConversionState::Failed;
        return;
    }
    SelectionData data = readTransferProperty();
    g_request.lastActivity = Clock::now();
    if (data.type == x11::atom("INCR")) {
        g_request.incremental = true;
        return;
    }
    g_request.data = std::move(data);
    g_request.state = ConversionState::Done;
}

void onPropertyNotify(XEvent& event)
{
    const XPropertyEvent& property = event.xproperty;
    if (property.window != x11::helperWindow() || property.atom != transferProperty()
        || property.state != PropertyNewValue)
        return;
    std::lock_guard lock(g_mutex);
    if (g_request.state != ConversionState::Pending || !g_request.incremental)
        return;
    SelectionData chunk = readTransferProperty();
    g_request.lastActivity = Clock::now();
    if (chunk.bytes.empty()) {
        g_request.state = ConversionState::Done;
        return;
    }
    g_request.data.type = chunk.type;
    g_request.data.format = chunk.format;
    g_request.data.bytes += chunk.bytes;
}

ConversionState currentState()
{
    std::lock_guard lock(g_mutex);
    return g_request.state;
}

} // namespace

void requestConversion(Atom selection, Atom target, Window owner)
{
    Display* display = x11::display();
    if (!g_handlersInstalled) {
        g_handlersInstalled = true;
        x11::addEventHandler(SelectionNotify, onSelectionNotify);
        x11::addEventHandler(PropertyNotify, onPropertyNotify);
    }
    {
        std::lock_guard lock(g_mutex);
        const auto now = Clock::now();
        g_request = Request{selection, target, owner, ConversionState::Pending, false, false, {}, now, now};
    }
    XDeleteProperty(display, x11::helperWindow(), transferProperty());
    XConvertSelection(display, selection, target, transferProperty(), x11::helperWindow(), CurrentTime);
    XFlush(display);
}

bool conversionRequested(Atom selection, Atom target, Window owner, Clock::time_point since)
{
    std::lock_guard lock(g_mutex);
    return !g_request.collected && g_request.selection == selection && g_request.target == target
        && g_request.owner == owner && g_request.requestedAt >= since;
}

ConversionState waitForConversion(Clock::time_point deadline)
{
    for (;;) {
        x11::processEvents();
        const ConversionState state = currentState();
        const auto now = Clock::now();
        if (state != ConversionState::Pending || now >= deadline)
            return state;
        x11::waitReadable(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    }
}

ConversionState waitWhileTransferring(std::chrono::milliseconds silence)
{
    for (;;) {
        Clock::time_point lastActivity;
        {
            std::lock_guard lock(g_mutex);
            lastActivity = g_request.lastActivity;
        }
        const ConversionState state = waitForConversion(lastActivity + silence);
        std::lock_guard lock(g_mutex);
        if (state != ConversionState::Pending || g_request.lastActivity == lastActivity)
            return state;
    }
}

void abandonConversion(Atom selection)
{
    std::lock_guard lock(g_mutex);
    if (g_request.selection != selection || g_request.state != ConversionState::Pending)
        return;
    g_request.state = ConversionState::Failed;
    g_request.collected = true;
}

SelectionData takeConversion()
{
    std::lock_guard lock(g_mutex);
    g_request.collected = true;
    return std::move(g_request.data);
}

} // namespace win32::selection
