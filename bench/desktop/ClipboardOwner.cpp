/*
 * Plays an X11 clipboard owner on a display connection and 1×1 window of its own, with one
 * background thread doing all X work. copy stores the text under mutex_, bumps copies_ and wakes
 * the thread through an eventfd; the thread takes CLIPBOARD, sets owned_ and signals changed_,
 * which copy waits on. The same thread answers SelectionRequest events with TARGETS or the text,
 * sends texts above incrementalFrom in INCR pieces driven by PropertyNotify deletes, and raises
 * readCopy_ once a copy's whole text is out, which waitUntilRead waits for. The destructor stops
 * the thread through stopping_ and the eventfd before closing the display.
 */
#include "ClipboardOwner.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace bench {

ClipboardOwner::ClipboardOwner()
{
    display_ = XOpenDisplay(nullptr);
    if (!display_)
        throw std::runtime_error("clipboard owner: cannot open the display");
    // The window is never mapped; it only names the selection owner and receives requests.
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    // Flushed so the window exists on the server before the thread can name it as owner.
    XFlush(display_);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started last, because serve uses display_, window_ and wakeFd_ from its first line.
    thread_ = std::thread([this] { serve(); });
}

ClipboardOwner::~ClipboardOwner()
{
    {
        // Set under the lock because serve reads it under the same lock after waking.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
    // Joined before the fd and display are closed, since the thread polls and uses both.
    thread_.join();
    close(wakeFd_);
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

Clock::time_point ClipboardOwner::copy(std::string text)
{
    std::unique_lock lock(mutex_);
    text_ = std::make_shared<const std::string>(std::move(text));
    const std::uint64_t copy = ++copies_;
    const std::uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
    // Returns only once takeOwnership has set owned_ to this copy's number, so ownedAt_ below
    // belongs to it.
    changed_.wait(lock, [&] { return owned_ == copy; });
    return ownedAt_;
}

bool ClipboardOwner::waitUntilRead(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // True at once when the latest copy has already been served whole; a copy taken but not yet
    // read keeps it false until the timeout.
    return changed_.wait_for(lock, timeout, [this] { return readCopy_ == copies_; });
}

void ClipboardOwner::serve()
{
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    for (;;) {
        // Xlib may already hold events read off the socket, which poll would not report, so the
        // queue is drained before each wait.
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == SelectionRequest)
                answer(&event.xselectionrequest);
            else if (event.type == PropertyNotify)
                continueTransfer(&event.xproperty);
        }
        // No timeout: only X traffic or a write to the eventfd wakes the thread.
        poll(fds, 2, -1);
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            (void)!read(wakeFd_, &count, sizeof count);
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            if (owned_ != copies_)
                takeOwnership();
        }
    }
}

void ClipboardOwner::takeOwnership()
{
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    // Called with mutex_ held from serve, so copy reads this time under the same lock.
    ownedAt_ = Clock::now();
    XSetSelectionOwner(display_, clipboard, window_, CurrentTime);
    XFlush(display_);
    // Covers every copy asked for so far, even if several arrived between wakes.
    owned_ = copies_;
    changed_.notify_all();
}

void ClipboardOwner::answer(const void* requestEvent)
{
    const auto& request = *static_cast<const XSelectionRequestEvent*>(requestEvent);
    const Atom targets = XInternAtom(display_, "TARGETS", False);
    const std::vector<Atom> texts = {XInternAtom(display_, "UTF8_STRING", False), XA_STRING,
                                     XInternAtom(display_, "TEXT", False),
                                     XInternAtom(display_, "text/plain;charset=utf-8", False),
                                     XInternAtom(display_, "text/plain", False)};
    // Obsolete requestors name no property: the target doubles as one.
    const Atom property = request.property != None ? request.property : request.target;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // None stays for any target not served, which tells the requestor the conversion failed.
    reply.property = None;
    // Held to read text_ and owned_, and through served, which needs it.
    std::lock_guard lock(mutex_);
    if (request.target == targets) {
        std::vector<Atom> offered = texts;
        offered.push_back(targets);
        // Format 32 data goes to Xlib as an array of long, which matches Atom's unsigned long.
        XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
        reply.property = property;
    } else if (text_ && std::find(texts.begin(), texts.end(), request.target) != texts.end()) {
        // TEXT lets the owner choose; every other target names its own type.
        const Atom type = request.target == texts[2] ? texts.front() : request.target;
        const std::string& text = *text_;
        // A text of exactly incrementalFrom bytes still goes in one property; 2.5 MiB goes by
        // INCR.
        if (text.size() > incrementalFrom) {
            // The requestor asks for each piece by deleting the property: we hear of it there.
            XSelectInput(display_, request.requestor, PropertyChangeMask);
            const long size = static_cast<long>(text.size());
            XChangeProperty(display_, request.requestor, property, XInternAtom(display_, "INCR", False), 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
            // The transfer holds its own pointer to this text and the copy number, so a later copy
            // replacing text_ does not change what this requestor gets.
            transfers_.push_back({request.requestor, property, type, text_, owned_});
        } else {
            XChangeProperty(display_, request.requestor, property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
            served(owned_);
        }
        reply.property = property;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
}

void ClipboardOwner::continueTransfer(const void* propertyEvent)
{
    const auto& event = *static_cast<const XPropertyEvent*>(propertyEvent);
    // Deletes alone advance a transfer; the new-value events from our own writes are ignored.
    if (event.state != PropertyDelete)
        return;
    const auto transfer = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& candidate) {
        return candidate.requestor == event.window && candidate.property == event.atom;
    });
    if (transfer == transfers_.end())
        return;
    // After the pieces, an empty one tells the requestor that the text is whole.
    const std::size_t piece = std::min(incrementalFrom, transfer->text->size() - transfer->sent);
    XChangeProperty(display_, transfer->requestor, transfer->property, transfer->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(transfer->text->data() + transfer->sent),
                    static_cast<int>(piece));
    XFlush(display_);
    transfer->sent += piece;
    if (piece > 0)
        return;
    // Taken out before erase invalidates the iterator.
    const std::uint64_t copy = transfer->copy;
    const Window requestor = transfer->requestor;
    transfers_.erase(transfer);
    // The mask is dropped only when no other transfer on that window still waits for deletes.
    if (std::none_of(transfers_.begin(), transfers_.end(), [&](const Transfer& other) { return other.requestor == requestor; }))
        XSelectInput(display_, requestor, NoEventMask);
    // Locked only here: transfers_ belongs to this thread, but readCopy_ is shared.
    std::lock_guard lock(mutex_);
    served(copy);
}

// Call with mutex_ held.
void ClipboardOwner::served(std::uint64_t copy)
{
    // max keeps readCopy_ from moving back: with readCopy_ 3, an older transfer of copy 2
    // finishing leaves it at 3.
    readCopy_ = std::max(readCopy_, copy);
    changed_.notify_all();
}

} // namespace bench
