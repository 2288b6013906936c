#pragma once
// The harness as "another program" that copies text: it owns CLIPBOARD on an X connection of
// its own and answers every request from a thread of its own at once, so a subject reading
// the clipboard never waits on the harness. Serves TARGETS and the text targets (UTF8_STRING,
// STRING, TEXT, text/plain); texts above the server's request size (INCR) are not served.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "Clock.h"

struct _XDisplay;

namespace bench {

class ClipboardOwner {
public:
    ClipboardOwner();
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Takes CLIPBOARD with text; returns the moment the request went to the X server.
    Clock::time_point copy(const std::string& text);
    // Waits until some program has read the text of the latest copy; false on time-out.
    bool waitUntilRead(std::chrono::milliseconds timeout);

private:
    void serve();
    void takeOwnership();
    void answer(const void* request);

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    int wakeFd_ = -1;
    std::thread thread_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
    std::uint64_t copies_ = 0;       // copies asked for
    std::uint64_t owned_ = 0;        // copies that took the selection
    std::uint64_t readCopy_ = 0;     // latest copy whose text was served
    Clock::time_point ownedAt_;
    bool stopping_ = false;
};

} // namespace bench
