#pragma once
// The clipboard held open by another thread of the process for as long as the object lives: the
// one way it can be busy under X11, which has no lock that other programs could hold.
#include <future>
#include <thread>

#include <windows.h>

namespace testsupport {

class ClipboardHeldOpen {
public:
    ClipboardHeldOpen()
        : holder_([this] {
              opened_.set_value(OpenClipboard(nullptr) != FALSE);
              release_.get_future().wait();
              CloseClipboard();
          })
    {
        held_ = opened_.get_future().get();
    }
    ~ClipboardHeldOpen()
    {
        release_.set_value();
        holder_.join();
    }
    ClipboardHeldOpen(const ClipboardHeldOpen&) = delete;
    ClipboardHeldOpen& operator=(const ClipboardHeldOpen&) = delete;

    bool held() const { return held_; }

private:
    std::promise<bool> opened_;
    std::promise<void> release_;
    std::thread holder_;
    bool held_ = false;
};

} // namespace testsupport
