#pragma once
// The harness as "another program" that copies text: it owns CLIPBOARD on an X connection of
// its own and answers every request from a thread of its own at once, so a subject reading
// the clipboard never waits on the harness. Serves TARGETS and the text targets (UTF8_STRING,
// STRING, TEXT, text/plain); a text above incrementalFrom bytes goes in pieces of that size
// (INCR), each as soon as the requestor has taken the one before: a mebibyte, as command-line
// owners send them (the server takes requests that large through BIG-REQUESTS).
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"

struct _XDisplay;

namespace bench {

class ClipboardOwner {
public:
    static constexpr std::size_t incrementalFrom = 1024 * 1024;

    ClipboardOwner();
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Takes CLIPBOARD with text; returns the moment the request went to the X server.
    Clock::time_point copy(std::string text);
    // Waits until some program has read the whole text of the latest copy; false on time-out.
    bool waitUntilRead(std::chrono::milliseconds timeout);

private:
    // A text going to one requestor in pieces.
    struct Transfer {
        unsigned long requestor = 0;
        unsigned long property = 0;
        unsigned long type = 0;
        std::shared_ptr<const std::string> text;
        std::uint64_t copy = 0;
        std::size_t sent = 0;
        bool finished = false; // the empty piece that ends it has been written
    };

    void serve();
    void takeOwnership();
    void answer(const void* request);
    // Writes the next piece of a transfer whose requestor deleted the property.
    void continueTransfer(const void* propertyEvent);
    void served(std::uint64_t copy);

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    int wakeFd_ = -1;
    std::thread thread_;
    std::vector<Transfer> transfers_; // the serving thread's own

    std::mutex mutex_;
    std::condition_variable changed_;
    std::shared_ptr<const std::string> text_;
    std::uint64_t copies_ = 0;       // copies asked for
    std::uint64_t owned_ = 0;        // copies that took the selection
    std::uint64_t readCopy_ = 0;     // latest copy whose whole text was served
    Clock::time_point ownedAt_;
    bool stopping_ = false;
};

} // namespace bench
