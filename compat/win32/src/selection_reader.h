#pragma once
// Reading a selection from its owner: one conversion at a time into a property of a receiver
// window of ours, answered with SelectionNotify, large answers by INCR. Owners answer when
// they like or never, so every wait is bounded. A request that its waiter left pending goes on
// while events are routed (INCR included) and may be collected later; whenSettled tells when it
// ended. A conversion given up before its end gets a new receiver window for the next one, so an
// owner that goes on sending into the old one can never mix its data into a later answer.
// Memory: an INCR answer grows as it comes (room is reserved up front only from the owner's hint
// at its size, within reason); an answer that does not fit in memory ends its conversion, never
// the process.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace win32::selection {

enum class ConversionState {
    Pending,
    Done,
    Failed,     // refused, or its owner went away
    OutOfMemory // the answer did not fit in memory
};

struct SelectionData {
    Atom type = None;
    int format = 0;
    // For format 32 the Xlib layout: one unsigned long per item.
    std::string bytes;
};

// What is known of the latest request.
struct ConversionStatus {
    Atom selection = None;
    Atom target = None;
    Window owner = None;
    ConversionState state = ConversionState::Failed;
    // The owner has begun an INCR transfer.
    bool sending = false;
    // Collected, given up or abandoned: nothing of it is left to take.
    bool collected = true;
};

using Clock = std::chrono::steady_clock;

// Asks the owner of selection for target; replaces any earlier conversion. A parameter (the
// atoms of a side-effect target such as SAVE_TARGETS) is put into the property first.
void requestConversion(Atom selection, Atom target, Window owner, const std::vector<unsigned long>& parameter = {});
ConversionStatus latestConversion();
// Routes events until the conversion ends or the deadline passes.
ConversionState waitForConversion(Clock::time_point deadline);
// The data of a finished conversion; the request is then collected, and given up when it
// has not ended.
SelectionData takeConversion();
// Calls then once, from a thread's message pump (PeekMessageW, WaitMessage), when the latest
// request has ended or the deadline has passed while nobody waits for it: never inside a call
// that is still waiting or about to collect it. Replacing, abandoning or collecting the request
// first cancels the call.
void whenSettled(Clock::time_point deadline, std::function<void()> then);
// The selection has a new owner: a conversion from the old one fails, and neither it nor an
// answer not collected yet is reused.
void abandonConversion(Atom selection);

} // namespace win32::selection
