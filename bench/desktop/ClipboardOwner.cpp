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
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XFlush(display_);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { serve(); });
}

ClipboardOwner::~ClipboardOwner()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
    thread_.join();
    close(wakeFd_);
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

Clock::time_point ClipboardOwner::copy(const std::string& text)
{
    std::unique_lock lock(mutex_);
    text_ = text;
    const std::uint64_t copy = ++copies_;
    const std::uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
    changed_.wait(lock, [&] { return owned_ == copy; });
    return ownedAt_;
}

bool ClipboardOwner::waitUntilRead(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return readCopy_ == copies_; });
}

void ClipboardOwner::serve()
{
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    for (;;) {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == SelectionRequest)
                answer(&event.xselectionrequest);
        }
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
    ownedAt_ = Clock::now();
    XSetSelectionOwner(display_, clipboard, window_, CurrentTime);
    XFlush(display_);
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
    reply.property = None;
    std::lock_guard lock(mutex_);
    if (request.target == targets) {
        std::vector<Atom> offered = texts;
        offered.push_back(targets);
        XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
        reply.property = property;
    } else if (std::find(texts.begin(), texts.end(), request.target) != texts.end()) {
        // TEXT lets the owner choose; every other target names its own type.
        const Atom type = request.target == texts[2] ? texts.front() : request.target;
        XChangeProperty(display_, request.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
        reply.property = property;
        readCopy_ = owned_;
        changed_.notify_all();
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
}

} // namespace bench
