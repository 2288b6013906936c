/*
 * Serves this program's text to other X clients as owner of the CLIPBOARD and PRIMARY selections.
 * own stores the text as an immutable shared string, takes both selections on the helper window
 * and records the server time. Handlers, installed on the first call, answer SelectionRequest,
 * give up ownership on SelectionClear and feed INCR transfers when a requestor deletes its
 * property. g_mutex guards all the shared state, and each handler holds it while it answers.
 * handOverToClipboardManager asks CLIPBOARD_MANAGER to save the text before exit and waits for it
 * at most kHandOverWait.
 */
#include "selection_owner.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include <X11/Xatom.h>

#include "selection_reader.h"
#include "text_targets.h"
#include "x11_connection.h"

namespace win32::selection {

namespace {

using Clock = std::chrono::steady_clock;

// Above this an answer goes by INCR in chunks; servers limit one request's size.
constexpr std::size_t kIncrementalThreshold = 256 * 1024;
// Example: a 300 KiB text (307200 bytes) is above the threshold, so it goes as INCR in four
// 65536-byte chunks, then one of 45056, then an empty one that ends the transfer.
constexpr std::size_t kChunkSize = 64 * 1024;
// A requestor that stops taking chunks (it exited) is forgotten after this.
constexpr auto kAbandonedTransfer = std::chrono::seconds(10);
// How long a program that gives up its clipboard waits for the clipboard manager: long
// enough to fetch a large text, short enough that a hung manager hardly delays the exit.
constexpr auto kHandOverWait = std::chrono::seconds(2);
// How often the hand-over looks whether the manager has taken CLIPBOARD over.
constexpr auto kHandOverPoll = std::chrono::milliseconds(20);

// One INCR answer in progress. data shares the text, so a later own replacing g_text leaves the
// transfer intact. offset counts the bytes already sent, and lastActivity is used to expire a
// stalled requestor.
struct Transfer {
    Window requestor;
    Atom property;
    Atom type;
    std::shared_ptr<const std::string> data;
    std::size_t offset;
    Clock::time_point lastActivity;
};

std::mutex g_mutex;
// Null whenever neither selection is held; requests are answered only while it is set.
std::shared_ptr<const std::string> g_text;
// The server time of the last own. It answers TIMESTAMP and makes requests stamped earlier than it
// go unanswered.
Time g_acquiredAt = CurrentTime;
bool g_ownsClipboard = false;
bool g_ownsPrimary = false;
std::vector<Transfer> g_transfers;
bool g_handlersInstalled = false;

// A property of None tells the requestor that its request was refused.
void sendNotify(const XSelectionRequestEvent& request, Atom property)
{
    XEvent event{};
    event.xselection.type = SelectionNotify;
    event.xselection.display = request.display;
    event.xselection.requestor = request.requestor;
    event.xselection.selection = request.selection;
    event.xselection.target = request.target;
    event.xselection.property = property;
    event.xselection.time = request.time;
    XSendEvent(request.display, request.requestor, False, NoEventMask, &event);
}

void writeText(const XSelectionRequestEvent& request, Atom property, Atom type,
               std::shared_ptr<const std::string> data)
{
    Display* display = request.display;
    // Text of up to kIncrementalThreshold bytes, 256 KiB included, goes in a single property
    // write.
    if (data->size() <= kIncrementalThreshold) {
        XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
        return;
    }
    // The requestor deletes the property to ask for each next chunk.
    XSelectInput(display, request.requestor, PropertyChangeMask);
    // Xlib takes format-32 items as longs, so the total size is passed as one long.
    const long size = static_cast<long>(data->size());
    XChangeProperty(display, request.requestor, property, x11::atom("INCR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    // Starts at offset 0. The first chunk goes out when the requestor deletes the INCR property.
    g_transfers.push_back({request.requestor, property, type, std::move(data), 0, Clock::now()});
}

// Fills the requested property; None when the target is refused.
Atom serve(const XSelectionRequestEvent& request, Atom property)
{
    const Atom target = request.target;
    if (target == x11::atom("TARGETS")) {
        std::vector<unsigned long> targets{x11::atom("TARGETS"), x11::atom("TIMESTAMP"), x11::atom("MULTIPLE")};
        for (Atom text : textTargets())
            targets.push_back(text);
        x11::writeProperty32(request.requestor, property, XA_ATOM, targets);
        return property;
    }
    if (target == x11::atom("TIMESTAMP")) {
        x11::writeProperty32(request.requestor, property, XA_INTEGER, {g_acquiredAt});
        return property;
    }
    if (target == XA_STRING) {
        // A fresh Latin-1 copy is made for each STRING request. Other text targets get the shared
        // UTF-8 bytes typed UTF8_STRING, whichever one was asked for.
        writeText(request, property, XA_STRING, std::make_shared<const std::string>(utf8ToLatin1(*g_text)));
        return property;
    }
    const auto textTypes = textTargets();
    if (std::ranges::find(textTypes, target) != textTypes.end()) {
        writeText(request, property, x11::atom("UTF8_STRING"), g_text);
        return property;
    }
    return None;
}

// MULTIPLE (clipboard managers fetch every target at once so): the requestor's property holds
// (target, property) pairs; each is served as a request of its own, a refused one's property
// becomes None.
Atom serveMultiple(const XSelectionRequestEvent& request, Atom property)
{
    const Atom pairType = x11::atom("ATOM_PAIR");
    std::vector<unsigned long> pairs = x11::readProperty32(request.requestor, property, pairType);
    // An empty or odd-length pair list refuses the whole MULTIPLE request.
    if (pairs.empty() || pairs.size() % 2 != 0)
        return None;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        XSelectionRequestEvent single = request;
        single.target = pairs[i];
        single.property = pairs[i + 1];
        // A nested MULTIPLE or a pair with no property is not served, and its property slot
        // becomes None.
        const bool servable = single.target != x11::atom("MULTIPLE") && single.property != None;
        pairs[i + 1] = servable ? serve(single, single.property) : None;
    }
    // The pairs are written back so the requestor can see which targets failed.
    x11::writeProperty32(request.requestor, property, pairType, pairs);
    return property;
}

void onSelectionRequest(XEvent& event)
{
    const XSelectionRequestEvent& request = event.xselectionrequest;
    // The handler is shared through a dispatcher, so requests addressed to other windows are
    // ignored.
    if (request.owner != x11::helperWindow())
        return;
    std::lock_guard lock(g_mutex);
    const bool owned = (request.selection == x11::atom("CLIPBOARD") && g_ownsClipboard)
        || (request.selection == XA_PRIMARY && g_ownsPrimary);
    // CurrentTime is never too early. A stamped request older than the last own is refused.
    const bool tooEarly = request.time != CurrentTime && request.time < g_acquiredAt;
    // Requestors from before ICCCM give no property: the target names it then.
    const Atom property = request.property == None ? request.target : request.property;
    x11::ErrorTrap trap;
    // Unowned, empty or stale requests still get a notify, with property None.
    const bool answerable = owned && g_text && !tooEarly;
    const bool multiple = request.target == x11::atom("MULTIPLE");
    sendNotify(request, !answerable ? None
                   : multiple   ? serveMultiple(request, property)
                                : serve(request, property));
    trap.sync();
}

void onSelectionClear(XEvent& event)
{
    const XSelectionClearEvent& clear = event.xselectionclear;
    if (clear.window != x11::helperWindow())
        return;
    std::lock_guard lock(g_mutex);
    if (clear.selection == x11::atom("CLIPBOARD"))
        g_ownsClipboard = false;
    else if (clear.selection == XA_PRIMARY)
        g_ownsPrimary = false;
    // The text is dropped only once both selections are lost, so losing PRIMARY alone leaves
    // CLIPBOARD served.
    if (!g_ownsClipboard && !g_ownsPrimary)
        g_text.reset();
}

void onPropertyDelete(XEvent& event)
{
    const XPropertyEvent& deleted = event.xproperty;
    if (deleted.state != PropertyDelete)
        return;
    std::lock_guard lock(g_mutex);
    const auto now = Clock::now();
    // Stalled transfers are pruned only here, on each property deletion, before the matching one
    // is looked up.
    std::erase_if(g_transfers,
                  [now](const Transfer& transfer) { return now - transfer.lastActivity > kAbandonedTransfer; });
    // Deletions of properties that carry no transfer fall through untouched.
    auto it = std::ranges::find_if(g_transfers, [&](const Transfer& transfer) {
        return transfer.requestor == deleted.window && transfer.property == deleted.atom;
    });
    if (it == g_transfers.end())
        return;
    Display* display = x11::display();
    // Takes whatever is left, up to kChunkSize. Once offset reaches the end this is 0, and that
    // empty write ends the transfer.
    const std::size_t chunk = std::min(kChunkSize, it->data->size() - it->offset);
    x11::ErrorTrap trap;
    XChangeProperty(display, it->requestor, it->property, it->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(it->data->data() + it->offset), static_cast<int>(chunk));
    it->offset += chunk;
    it->lastActivity = now;
    // The zero-length chunk ends the transfer; a requestor may still take others (MULTIPLE).
    if (chunk == 0) {
        const Window requestor = it->requestor;
        g_transfers.erase(it);
        // The requestor's PropertyChangeMask is cleared only when no other transfer to it remains.
        if (std::ranges::none_of(g_transfers, [requestor](const Transfer& t) { return t.requestor == requestor; }))
            XSelectInput(display, requestor, NoEventMask);
    }
    trap.sync();
}

bool ownsClipboard()
{
    std::lock_guard lock(g_mutex);
    // Owning CLIPBOARD counts only while there is text to serve.
    return g_ownsClipboard && g_text;
}

void installHandlers()
{
    if (g_handlersInstalled)
        return;
    g_handlersInstalled = true;
    x11::addEventHandler(SelectionRequest, onSelectionRequest);
    x11::addEventHandler(SelectionClear, onSelectionClear);
    x11::addEventHandler(PropertyNotify, onPropertyDelete);
}

} // namespace

bool own(const std::string& text)
{
    Display* display = x11::display();
    if (!display)
        return false;
    installHandlers();
    // The server time is fetched before the lock is taken.
    const Time now = x11::serverTime();
    const Window helper = x11::helperWindow();
    std::lock_guard lock(g_mutex);
    g_text = std::make_shared<const std::string>(text);
    g_acquiredAt = now;
    XSetSelectionOwner(display, x11::atom("CLIPBOARD"), helper, now);
    XSetSelectionOwner(display, XA_PRIMARY, helper, now);
    // The owner is read back, because taking a selection can fail without an error. Only the
    // CLIPBOARD result is returned; failing on PRIMARY alone still succeeds.
    g_ownsClipboard = XGetSelectionOwner(display, x11::atom("CLIPBOARD")) == helper;
    g_ownsPrimary = XGetSelectionOwner(display, XA_PRIMARY) == helper;
    if (!g_ownsClipboard && !g_ownsPrimary)
        g_text.reset();
    return g_ownsClipboard;
}

void clearClipboard()
{
    Display* display = x11::display();
    if (!display)
        return;
    const Time now = x11::serverTime();
    std::lock_guard lock(g_mutex);
    XSetSelectionOwner(display, x11::atom("CLIPBOARD"), None, now);
    // PRIMARY is released only when held, so another program's PRIMARY is left alone.
    if (g_ownsPrimary)
        XSetSelectionOwner(display, XA_PRIMARY, None, now);
    // No reply follows these requests, so the flush sends them now.
    XFlush(display);
    g_ownsClipboard = false;
    g_ownsPrimary = false;
    g_text.reset();
}

std::optional<std::string> ownedClipboardText()
{
    std::lock_guard lock(g_mutex);
    if (!g_ownsClipboard || !g_text)
        return std::nullopt;
    // Returns a copy, taken under the lock.
    return *g_text;
}

void handOverToClipboardManager()
{
    Display* display = x11::display();
    if (!display || !ownsClipboard())
        return;
    const Atom manager = x11::atom("CLIPBOARD_MANAGER");
    const Window managerWindow = XGetSelectionOwner(display, manager);
    if (managerWindow == None)
        return;
    const auto targets = textTargets();
    // The SAVE_TARGETS request lists the text targets the manager should fetch.
    selection::requestConversion(manager, x11::atom("SAVE_TARGETS"), managerWindow, {targets.begin(), targets.end()});
    // The manager fetches our text (served while the events are routed here) and then either
    // answers or simply takes CLIPBOARD over.
    const auto deadline = Clock::now() + kHandOverWait;
    // Polls every kHandOverPoll. It stops when the manager has taken CLIPBOARD over, when the
    // conversion is no longer pending, or at the deadline.
    while (ownsClipboard()
           && selection::waitForConversion(std::min(Clock::now() + kHandOverPoll, deadline))
               == selection::ConversionState::Pending
           && Clock::now() < deadline) {
    }
    // Reached on every path past the request, whether the wait ended by answer, takeover or
    // deadline.
    selection::takeConversion();
}

} // namespace win32::selection
