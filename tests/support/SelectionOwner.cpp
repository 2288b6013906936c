#include "SelectionOwner.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Gap between two one-byte pieces of a Trickle transfer, counted from the requestor's deletion of
// the previous piece.
constexpr auto kTrickleInterval = 200ms;
// The pieces of an incremental answer, as our own program sends them.
constexpr std::size_t kPieceSize = 64 * 1024;
// The longest a manager waits for one answer of the exiting owner.
constexpr auto kManagerFetchWait = 10s;

// Requestors go away while they are being answered: errors on the owners' own connections are
// expected. Others go to the handler that was there before.
std::mutex g_errorMutex;
// Displays whose errors are dropped; every loop thread may take an error, so the list is guarded
// by g_errorMutex.
std::vector<Display*> g_quietDisplays;
// The handler that was installed before onXError; errors of other displays go there.
XErrorHandler g_previousHandler = nullptr;

// Returning 0 ignores the error; the previous handler is called after the lock is released.
int onXError(Display* display, XErrorEvent* error)
{
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(g_errorMutex);
        if (std::ranges::find(g_quietDisplays, display) != g_quietDisplays.end())
            return 0;
        previous = g_previousHandler;
    }
    return previous ? previous(display, error) : 0;
}

void quietErrors(Display* display)
{
    std::lock_guard lock(g_errorMutex);
    g_quietDisplays.push_back(display);
    // A second loop installing the handler gets onXError back; without this check it would become
    // its own "previous" handler and call itself for every foreign error.
    XErrorHandler current = XSetErrorHandler(onXError);
    if (current != onXError)
        g_previousHandler = current;
}

void forgetErrors(Display* display)
{
    std::lock_guard lock(g_errorMutex);
    // The handler stays installed; it just stops silencing this display.
    std::erase(g_quietDisplays, display);
}

Display* openDisplay()
{
    // A null name takes the display from the DISPLAY environment variable.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("no X display");
    return display;
}

Atom atom(Display* display, const std::string& name)
{
    // False creates the atom when the server has none of that name yet, so any target name gets an
    // atom.
    return XInternAtom(display, name.c_str(), False);
}

std::string atomName(Display* display, Atom value)
{
    // XGetAtomName gives null for an atom the server does not know; the result is then empty.
    char* name = XGetAtomName(display, value);
    std::string result = name ? name : "";
    if (name)
        XFree(name);
    return result;
}

// A SelectionNotify whose property is None tells the requestor the conversion was refused;
// otherwise the data is in that property.
void notify(const XSelectionRequestEvent& request, Atom property)
{
    XEvent event{};
    event.xselection.type = SelectionNotify;
    event.xselection.requestor = request.requestor;
    event.xselection.selection = request.selection;
    event.xselection.target = request.target;
    event.xselection.property = property;
    event.xselection.time = request.time;
    XSendEvent(request.display, request.requestor, False, NoEventMask, &event);
}

void writeAtoms(Display* display, Window window, Atom property, const std::vector<Atom>& atoms)
{
    // Xlib takes format-32 data as an array of longs, so the atoms are widened to unsigned long
    // first.
    std::vector<unsigned long> values(atoms.begin(), atoms.end());
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

void writeBytes(Display* display, Window window, Atom property, Atom type, const std::string& bytes)
{
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// Text travels as UTF8_STRING whatever text target was asked for, but for Latin-1 STRING.
Atom typeOf(Display* display, const std::string& target)
{
    // For example "text/plain;charset=utf-8" and "TEXT" are typed UTF8_STRING, while "STRING" or
    // "image/png" keep their own atom as type.
    const bool text = target == "TEXT" || target == "UTF8_STRING" || target.starts_with("text/");
    return text ? atom(display, "UTF8_STRING") : atom(display, target);
}

} // namespace

// One connection, one unmapped window and a thread that routes the connection's events to the
// owner it serves until destroyed.
class SelectionEventLoop {
public:
    // The window is never mapped; PropertyChangeMask lets the manager see property changes on it
    // while receiving INCR data.
    SelectionEventLoop() : display_(openDisplay())
    {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display_, window_, PropertyChangeMask);
        quietErrors(display_);
        // Non-blocking pipes let sleepUntil drain the wake pipe until it is empty, and let writers
        // never block.
        if (pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error("no pipe");
    }

    // Wrappers call stop() before this runs, because the derived part that onEvent belongs to is
    // gone by then; calling it again only writes one more stop byte.
    virtual ~SelectionEventLoop()
    {
        stop();
        forgetErrors(display_);
        XCloseDisplay(display_);
        for (int end : {stopPipe_[0], stopPipe_[1], wakePipe_[0], wakePipe_[1]})
            close(end);
    }

    SelectionEventLoop(const SelectionEventLoop&) = delete;
    SelectionEventLoop& operator=(const SelectionEventLoop&) = delete;

    // Takes the selection and starts answering; returns once the server has made us the owner.
    void own(const std::string& selection)
    {
        // XSync makes sure the server has made this window the owner before own returns.
        XSetSelectionOwner(display_, atom(display_, selection), window_, CurrentTime);
        XSync(display_, False);
        start();
    }

    // Starts answering without owning anything yet.
    void start() { thread_ = std::thread([this] { run(); }); }

    // Runs work on the loop's thread (the connection is the loop's alone) and returns when it is
    // done.
    void runOnLoop(std::function<void()> work)
    {
        // Tasks run in posting order, so once tasksRun_ reaches this caller's ticket its work is
        // done; e.g. tickets 1 and 2 posted together, the caller with 2 wakes only after both ran.
        // Must not be called from the loop thread, which would wait on itself.
        std::unique_lock lock(tasksMutex_);
        const std::uint64_t ticket = ++tasksPosted_;
        tasks_.push_back(std::move(work));
        const char byte = 1;
        // The byte only interrupts the poll in sleepUntil; run then runs the task before anything
        // else.
        [[maybe_unused]] const ssize_t written = write(wakePipe_[1], &byte, 1);
        tasksDone_.wait(lock, [&] { return tasksRun_ >= ticket; });
    }

    // Ends the thread; the owner that it serves must still exist until then.
    void stop()
    {
        // The stop byte is never drained, so every later sleepUntil returns false and the loop
        // cannot be restarted; before start() there is nothing to join.
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(stopPipe_[1], &byte, 1);
        if (thread_.joinable())
            thread_.join();
    }

protected:
    // Called on the loop thread for each event in queue order.
    virtual void onEvent(XEvent& event) = 0;
    // Work that is due by time; returns when it wants to run next (nullopt: no timed work).
    virtual std::optional<Clock::time_point> onTick() { return std::nullopt; }

    // Waits, for the owner's own conversions, for the next event that matches; leaves every
    // other event queued. False when the deadline passed or the loop is stopping.
    bool waitForEvent(const std::function<bool(const XEvent&)>& matches, XEvent& event, Clock::time_point deadline)
    {
        // XCheckIfEvent removes only the first matching event, so requests that arrive during a
        // fetch stay queued for run().
        for (;;) {
            auto predicate = [](Display*, XEvent* candidate, XPointer arg) -> Bool {
                // The matcher travels through XPointer, Xlib's untyped argument, hence the casts.
                return (*reinterpret_cast<const std::function<bool(const XEvent&)>*>(arg))(*candidate);
            };
            if (XCheckIfEvent(display_, &event, predicate,
                              reinterpret_cast<XPointer>(const_cast<std::function<bool(const XEvent&)>*>(&matches))))
                return true;
            const auto now = Clock::now();
            // Waits in slices of at most 50 ms; a stop seen while waiting ends the wait with
            // false.
            if (now >= deadline || !sleepUntil(std::min(deadline, now + 50ms)))
                return false;
        }
    }

    // Used by the loop thread once it has started; own() uses it before the thread exists.
    Display* display_;
    Window window_ = None;

private:
    // Polls the connection, the stop pipe and the wake pipe; false when the loop is stopping.
    bool sleepUntil(Clock::time_point until)
    {
        // The wake pipe is drained so the next poll blocks again; the stop pipe is not, so a stop
        // stays visible.
        pollfd fds[3] = {
            {ConnectionNumber(display_), POLLIN, 0}, {stopPipe_[0], POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        // Rounded up so a 0.3 ms remainder waits 1 ms instead of 0 and does not spin; a past time
        // waits 0, returning at once.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        poll(fds, 3, static_cast<int>(std::max<long long>(wait.count(), 0)));
        char drained[64];
        while (read(wakePipe_[0], drained, sizeof drained) > 0) {
        }
        return !(fds[1].revents & POLLIN);
    }

    // The lock is dropped while work runs, so other threads can post meanwhile; the count and
    // notify happen under the lock.
    void runTasks()
    {
        std::unique_lock lock(tasksMutex_);
        while (!tasks_.empty()) {
            std::function<void()> work = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            work();
            lock.lock();
            ++tasksRun_;
            tasksDone_.notify_all();
        }
    }

    // XPending is checked before sleeping because Xlib may have read events into its own queue
    // that poll on the socket cannot see.
    void run()
    {
        for (;;) {
            runTasks();
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                onEvent(event);
            }
            const auto next = onTick();
            // Flushed after onTick so its property writes and notifications reach the server
            // before the thread sleeps.
            XFlush(display_);
            // Without timed work the loop still wakes every 100 ms.
            if (!sleepUntil(next.value_or(Clock::now() + 100ms)))
                return;
        }
    }

    int stopPipe_[2] = {-1, -1};
    int wakePipe_[2] = {-1, -1};
    std::mutex tasksMutex_;
    std::condition_variable tasksDone_;
    std::deque<std::function<void()>> tasks_;
    // Tickets handed out by runOnLoop; tasksRun_ counts finished tasks.
    std::uint64_t tasksPosted_ = 0;
    std::uint64_t tasksRun_ = 0;
    std::thread thread_;
};

namespace {

// Answers CLIPBOARD requests from the fixed target list, each by its Delivery: at once, in INCR
// pieces, as an endless one-byte trickle, never, or refused.
class ScriptedOwnerLoop : public SelectionEventLoop {
public:
    explicit ScriptedOwnerLoop(std::vector<OfferedTarget> targets) : targets_(std::move(targets)) {}

protected:
    void onEvent(XEvent& event) override
    {
        // Deleting the property is how an INCR requestor asks for the next piece; DestroyNotify
        // arrives because answer selects StructureNotifyMask on the requestor.
        if (event.type == SelectionRequest)
            answer(event.xselectionrequest);
        else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
            askedForNextChunk(event.xproperty);
        else if (event.type == DestroyNotify)
            std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == event.xdestroywindow.window; });
    }

    // Sends the one piece of each transfer that is due and returns the earliest due time still
    // ahead.
    std::optional<Clock::time_point> onTick() override
    {
        std::optional<Clock::time_point> next;
        const auto now = Clock::now();
        for (auto transfer = transfers_.begin(); transfer != transfers_.end();) {
            if (!transfer->due || *transfer->due > now) {
                if (transfer->due)
                    next = std::min(next.value_or(*transfer->due), *transfer->due);
                ++transfer;
                continue;
            }
            // Cleared so the following piece waits for the requestor to delete this one.
            transfer->due.reset();
            const std::string piece = nextPiece(*transfer);
            writeBytes(display_, transfer->requestor, transfer->property, typeOf(display_, transfer->target->name),
                       piece);
            // The empty piece ends an incremental transfer.
            transfer = piece.empty() ? transfers_.erase(transfer) : std::next(transfer);
        }
        return next;
    }

private:
    // target points into targets_, which is never changed after construction, so the pointer stays
    // valid; due is empty while waiting for the requestor.
    struct Transfer {
        Window requestor;
        Atom property;
        const OfferedTarget* target;
        std::size_t sent = 0;
        std::optional<Clock::time_point> due;
    };

    // A trickle sends one byte after another, round and round; pieces end with the data.
    static std::string nextPiece(Transfer& transfer)
    {
        // With data "abc" a trickle sends 'a', 'b', 'c', 'a', ...; empty data sends spaces. Pieces
        // of 150000 bytes go out as 65536, 65536, 18928, then the empty piece; min keeps substr
        // from throwing once sent passes the size.
        const std::string& data = transfer.target->data;
        if (transfer.target->delivery == Delivery::Trickle)
            return std::string(1, data.empty() ? ' ' : data[transfer.sent++ % data.size()]);
        std::string piece = data.substr(std::min(transfer.sent, data.size()), kPieceSize);
        transfer.sent += piece.size();
        return piece;
    }

    void answer(const XSelectionRequestEvent& request)
    {
        // A requestor that names no property gets the data in a property named after the target.
        const Atom property = request.property == None ? request.target : request.property;
        const std::string name = atomName(display_, request.target);
        if (name == "TARGETS") {
            // The list starts with TARGETS itself, as the request's target is that atom.
            std::vector<Atom> atoms{request.target};
            for (const OfferedTarget& target : targets_)
                atoms.push_back(atom(display_, target.name));
            writeAtoms(display_, request.requestor, property, atoms);
            notify(request, property);
            return;
        }
        // The first offered target with that name answers; later duplicates are never used.
        auto offered = std::ranges::find(targets_, name, &OfferedTarget::name);
        if (offered == targets_.end()) {
            notify(request, None);
            return;
        }
        switch (offered->delivery) {
        case Delivery::Whole:
            writeBytes(display_, request.requestor, property, typeOf(display_, name), offered->data);
            notify(request, property);
            break;
        case Delivery::Incremental:
        case Delivery::Trickle: {
            // Needed to see the requestor's deletions and its destruction on this connection.
            XSelectInput(display_, request.requestor, PropertyChangeMask | StructureNotifyMask);
            const bool endless = offered->delivery == Delivery::Trickle;
            // A trickle announces LONG_MAX/2 bytes, a size it never reaches, so the requestor
            // keeps reading.
            const long size = endless ? LONG_MAX / 2 : static_cast<long>(offered->data.size());
            XChangeProperty(display_, request.requestor, property, atom(display_, "INCR"), 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            // No due time yet: the first piece goes out once the requestor deletes the INCR
            // property.
            transfers_.push_back({request.requestor, property, &*offered});
            notify(request, property);
            break;
        }
        // No SelectionNotify at all: the requestor waits until it gives up on its own.
        case Delivery::Never:
            break;
        case Delivery::Refused:
            notify(request, None);
            break;
        }
    }

    // An incremental transfer becomes due at once and is sent by the onTick of the same loop turn;
    // a trickle waits kTrickleInterval.
    void askedForNextChunk(const XPropertyEvent& deleted)
    {
        for (Transfer& transfer : transfers_) {
            if (transfer.requestor != deleted.window || transfer.property != deleted.atom)
                continue;
            const bool trickle = transfer.target->delivery == Delivery::Trickle;
            // Every transfer with that requestor and property is rescheduled.
            transfer.due = Clock::now() + (trickle ? kTrickleInterval : 0ms);
        }
    }

    std::vector<OfferedTarget> targets_;
    std::vector<Transfer> transfers_;
};

// Behaves like a program that copies text to CLIPBOARD: it offers TARGETS and UTF8_STRING, counts
// the requests, and may delay, hold, or swap the text while a paste is going on.
class CopyingOwnerLoop : public SelectionEventLoop {
public:
    explicit CopyingOwnerLoop(CopyingHabits habits) : habits_(std::move(habits)) {}

    // On the loop's thread.
    void take(const std::string& text)
    {
        // The text is set before taking ownership; a request answered later sends whatever text_
        // holds by then.
        text_ = text;
        XSetSelectionOwner(display_, atom(display_, "CLIPBOARD"), window_, CurrentTime);
        XSync(display_, False);
    }

    // On the loop's thread.
    void queue(std::deque<std::string> texts) { queued_ = std::move(texts); }

    // On the loop's thread.
    void release()
    {
        // Held requests become due now and go out on the next onTick; requests with a delay keep
        // their own time, and later held targets are answered at once.
        released_ = true;
        for (Late& late : late_)
            late.due = late.due.value_or(Clock::now());
    }

    // Called from the test thread, hence the lock.
    std::size_t asked(const std::string& target) const
    {
        std::lock_guard lock(askedMutex_);
        const auto it = asked_.find(target);
        return it == asked_.end() ? 0 : it->second;
    }

protected:
    void onEvent(XEvent& event) override
    {
        if (event.type != SelectionRequest)
            return;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        const std::string name = atomName(display_, request.target);
        {
            std::lock_guard lock(askedMutex_);
            // Counted per target name, including requests that are then held or delayed.
            ++asked_[name];
        }
        // With copyWhenAskedFor "TARGETS" and queued {"a", "b"}, the first TARGETS request retakes
        // CLIPBOARD with "a" before it is answered, the second with "b", later ones change
        // nothing.
        if (name == habits_.copyWhenAskedFor && !queued_.empty()) {
            take(queued_.front());
            queued_.pop_front();
        }
        // TARGETS waits targetsDelay, UTF8_STRING waits textDelay, other targets are not delayed.
        const auto delay = name == "TARGETS" ? habits_.targetsDelay : name == "UTF8_STRING" ? habits_.textDelay : 0ms;
        // A hold takes precedence over a delay.
        if (name == habits_.holdUntilReleased && !released_)
            late_.push_back({request, std::nullopt});
        else if (delay.count() > 0)
            late_.push_back({request, Clock::now() + delay});
        else
            answer(request);
    }

    std::optional<Clock::time_point> onTick() override
    {
        const auto now = Clock::now();
        std::optional<Clock::time_point> next;
        // Due requests are answered and dropped; the rest stay, and the earliest future due time
        // is returned.
        std::erase_if(late_, [&](const Late& late) {
            if (!late.due || *late.due > now) {
                if (late.due)
                    next = std::min(next.value_or(*late.due), *late.due);
                return false;
            }
            answer(late.request);
            return true;
        });
        return next;
    }

private:
    // Keeps a copy of the request so it can be answered after the event is gone.
    struct Late {
        XSelectionRequestEvent request;
        // None while held until released.
        std::optional<Clock::time_point> due;
    };

    void answer(const XSelectionRequestEvent& request)
    {
        const Atom property = request.property == None ? request.target : request.property;
        const Atom utf8 = atom(display_, "UTF8_STRING");
        // Targets other than TARGETS and UTF8_STRING are refused.
        if (request.target == atom(display_, "TARGETS")) {
            writeAtoms(display_, request.requestor, property, {request.target, utf8});
            notify(request, property);
        } else if (request.target == utf8) {
            writeBytes(display_, request.requestor, property, utf8, text_);
            notify(request, property);
        } else {
            notify(request, None);
        }
    }

    CopyingHabits habits_;
    std::string text_;
    std::deque<std::string> queued_;
    std::vector<Late> late_;
    bool released_ = false;
    // Mutable so the const asked() can lock it.
    mutable std::mutex askedMutex_;
    std::map<std::string, std::size_t> asked_;
};

// Owns CLIPBOARD_MANAGER; a SAVE_TARGETS request makes it copy every listed target from the
// current CLIPBOARD owner, then it becomes the CLIPBOARD owner and serves the copies.
class ClipboardManagerLoop : public SelectionEventLoop {
public:
    // Names in the order the requestor listed them, which may differ from the map order of saved_.
    std::vector<std::string> savedTargets() const
    {
        std::lock_guard lock(mutex_);
        return order_;
    }

    std::optional<std::string> saved(const std::string& target) const
    {
        std::lock_guard lock(mutex_);
        auto it = saved_.find(target);
        return it == saved_.end() ? std::nullopt : std::optional(it->second);
    }

protected:
    void onEvent(XEvent& event) override
    {
        if (event.type != SelectionRequest)
            return;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        // Only SAVE_TARGETS on CLIPBOARD_MANAGER saves; other CLIPBOARD_MANAGER targets and other
        // selections are refused.
        if (request.selection == atom(display_, "CLIPBOARD_MANAGER")
            && request.target == atom(display_, "SAVE_TARGETS"))
            save(request);
        else if (request.selection == atom(display_, "CLIPBOARD"))
            serve(request);
        else
            notify(request, None);
    }

private:
    // Follows the convention, as desktop clipboard managers do: fetch every target at once with
    // MULTIPLE, take CLIPBOARD over, then answer.
    void save(const XSelectionRequestEvent& request)
    {
        // The requestor's list of targets is read without deleting it.
        const std::vector<Atom> targets = readAtoms(request.requestor, request.property, XA_ATOM, False);
        // Blocks the loop thread for up to kManagerFetchWait; requests arriving meanwhile stay
        // queued.
        std::map<std::string, std::string> fetched = fetchAll(targets);
        {
            std::lock_guard lock(mutex_);
            // A new save replaces everything saved before.
            order_.clear();
            for (Atom target : targets)
                order_.push_back(atomName(display_, target));
            saved_ = std::move(fetched);
        }
        // Ownership moves only after the fetch, so the old owner has answered first; notifying
        // with the request's property reports the save as done.
        XSetSelectionOwner(display_, atom(display_, "CLIPBOARD"), window_, CurrentTime);
        notify(request, request.property);
    }

    // TARGETS lists the saved targets in name order; an unsaved target is refused.
    void serve(const XSelectionRequestEvent& request)
    {
        const Atom property = request.property == None ? request.target : request.property;
        const std::string name = atomName(display_, request.target);
        std::lock_guard lock(mutex_);
        if (name == "TARGETS") {
            std::vector<Atom> atoms{request.target};
            for (const auto& [target, data] : saved_)
                atoms.push_back(atom(display_, target));
            writeAtoms(display_, request.requestor, property, atoms);
            notify(request, property);
        } else if (auto it = saved_.find(name); it != saved_.end()) {
            writeBytes(display_, request.requestor, property, name == "STRING" ? XA_STRING : typeOf(display_, name),
                       it->second);
            notify(request, property);
        } else {
            notify(request, None);
        }
    }

    // Reads up to 4096 32-bit items; Xlib hands format-32 items back as longs, one per atom.
    std::vector<Atom> readAtoms(Window window, Atom property, Atom type, Bool remove)
    {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        std::vector<Atom> atoms;
        if (XGetWindowProperty(display_, window, property, 0, 4096, remove, type, &actual, &format, &count, &after,
                               &value)
                == Success
            && value && format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(value);
            atoms.assign(longs, longs + count);
        }
        if (value)
            XFree(value);
        return atoms;
    }

    // Reads and deletes one of our properties; type INCR starts an incremental transfer.
    std::pair<Atom, std::string> takeProperty(Atom property)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        std::string bytes;
        // LONG_MAX / 4 is a length in 32-bit units large enough to take the property whole.
        if (XGetWindowProperty(display_, window_, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                               &count, &after, &value)
                == Success
            && value)
            bytes.assign(reinterpret_cast<const char*>(value), count * (format == 32 ? sizeof(long) : format / 8));
        if (value)
            XFree(value);
        return {type, bytes};
    }

    // MULTIPLE takes (target, property) pairs; each target is asked into a property named like the
    // target, e.g. [UTF8_STRING, STRING] becomes pairs UTF8_STRING→UTF8_STRING, STRING→STRING on
    // window_.
    std::map<std::string, std::string> fetchAll(const std::vector<Atom>& targets)
    {
        const Atom multiple = atom(display_, "MULTIPLE");
        const Atom pairType = atom(display_, "ATOM_PAIR");
        std::vector<unsigned long> pairs;
        for (Atom target : targets)
            pairs.insert(pairs.end(), {target, target});
        XChangeProperty(display_, window_, multiple, pairType, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
        // The MULTIPLE request's own property is also named MULTIPLE.
        XConvertSelection(display_, atom(display_, "CLIPBOARD"), multiple, multiple, window_, CurrentTime);
        XFlush(display_);
        XEvent event;
        // Copied so the matcher can capture it by value.
        const Window window = window_;
        const auto deadline = Clock::now() + kManagerFetchWait;
        // The owner writes the properties before it answers: those changes are no chunks.
        do {
            // Property changes on window_, including the pair list written above, are dropped
            // until the SelectionNotify arrives.
            if (!waitForEvent(
                    [window](const XEvent& e) {
                        return (e.type == SelectionNotify && e.xselection.requestor == window)
                            || (e.type == PropertyNotify && e.xproperty.window == window);
                    },
                    event, deadline))
                return {};
        } while (event.type == PropertyNotify);
        std::map<std::string, std::string> fetched;
        // The owner refused MULTIPLE: nothing is saved, though save still takes CLIPBOARD.
        if (event.xselection.property == None)
            return fetched;
        // The owner sets a pair's property to None for a target it could not convert; those are
        // skipped.
        const std::vector<Atom> answered = readAtoms(window_, multiple, pairType, True);
        // i + 1 < size leaves out a trailing unpaired atom.
        for (std::size_t i = 0; i + 1 < answered.size(); i += 2) {
            if (answered[i + 1] == None)
                continue;
            // All targets share the one deadline; a target whose transfer times out is left out.
            if (auto data = receive(answered[i + 1], deadline))
                fetched[atomName(display_, answered[i])] = std::move(*data);
        }
        return fetched;
    }

    // The data in one property, whole or by INCR.
    std::optional<std::string> receive(Atom property, Clock::time_point deadline)
    {
        // Taking the INCR property deletes it, which tells the sender to start its chunks.
        auto [type, bytes] = takeProperty(property);
        if (type != atom(display_, "INCR"))
            return bytes;
        const Window window = window_;
        std::string data;
        for (;;) {
            XEvent event;
            const bool chunk = waitForEvent(
                [window, property](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property
                        && e.xproperty.state == PropertyNewValue;
                },
                event, deadline);
            if (!chunk)
                return std::nullopt;
            auto [chunkType, chunkBytes] = takeProperty(property);
            // A zero-length chunk ends the transfer.
            if (chunkBytes.empty())
                return data;
            data += chunkBytes;
        }
    }


    // Guards order_ and saved_, which the test thread reads.
    mutable std::mutex mutex_;
    std::vector<std::string> order_;
    std::map<std::string, std::string> saved_;
};

} // namespace

// Uses a short-lived connection of its own; the result is None when the selection has no owner.
unsigned long selectionOwner(const std::string& selectionAtom)
{
    Display* display = openDisplay();
    const Window owner = XGetSelectionOwner(display, atom(display, selectionAtom));
    XCloseDisplay(display);
    return owner;
}

// Owns the selection but never reads its events, so requests are never answered; closing the
// display destroys the window, which ends the ownership.
SilentSelectionOwner::SilentSelectionOwner(const std::string& selectionAtom) : display_(openDisplay())
{
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, atom(display_, selectionAtom), window, CurrentTime);
    XSync(display_, False);
}

SilentSelectionOwner::~SilentSelectionOwner()
{
    XCloseDisplay(display_);
}

ScriptedSelectionOwner::ScriptedSelectionOwner(std::vector<OfferedTarget> targets)
    : loop_(std::make_unique<ScriptedOwnerLoop>(std::move(targets)))
{
    // own also starts the thread, after ownership is set.
    loop_->own("CLIPBOARD");
}

ScriptedSelectionOwner::~ScriptedSelectionOwner()
{
    // Stopped here, while the derived loop still exists for its thread.
    loop_->stop();
}

CopyingSelectionOwner::CopyingSelectionOwner(CopyingHabits habits)
    : loop_(std::make_unique<CopyingOwnerLoop>(std::move(habits)))
{
    // Owns nothing until copy() takes CLIPBOARD.
    loop_->start();
}

CopyingSelectionOwner::~CopyingSelectionOwner()
{
    loop_->stop();
}

void CopyingSelectionOwner::copy(const std::string& text)
{
    auto& loop = static_cast<CopyingOwnerLoop&>(*loop_);
    // runOnLoop waits until the task ran, so capturing text by reference is valid.
    loop.runOnLoop([&] { loop.take(text); });
}

void CopyingSelectionOwner::queue(std::deque<std::string> texts)
{
    auto& loop = static_cast<CopyingOwnerLoop&>(*loop_);
    // texts is moved on the loop thread; valid because the call blocks until then.
    loop.runOnLoop([&] { loop.queue(std::move(texts)); });
}

std::size_t CopyingSelectionOwner::asked(const std::string& target) const
{
    // Read directly under the loop's mutex rather than through runOnLoop.
    return static_cast<const CopyingOwnerLoop&>(*loop_).asked(target);
}

void CopyingSelectionOwner::release()
{
    auto& loop = static_cast<CopyingOwnerLoop&>(*loop_);
    loop.runOnLoop([&] { loop.release(); });
}

ClipboardManager::ClipboardManager() : loop_(std::make_unique<ClipboardManagerLoop>())
{
    // CLIPBOARD itself is taken only after a SAVE_TARGETS request.
    loop_->own("CLIPBOARD_MANAGER");
}

ClipboardManager::~ClipboardManager()
{
    loop_->stop();
}

std::vector<std::string> ClipboardManager::savedTargets() const
{
    // Read under the loop's mutex while the loop thread keeps running.
    return static_cast<const ClipboardManagerLoop&>(*loop_).savedTargets();
}

std::optional<std::string> ClipboardManager::saved(const std::string& target) const
{
    return static_cast<const ClipboardManagerLoop&>(*loop_).saved(target);
}

} // namespace testsupport
