#pragma once
// Reading a selection from its owner: one conversion at a time into a property of a receiver
// window of ours, answered with SelectionNotify, large answers by INCR. Owners answer when
// they like or never, so every wait is bounded. A request that its waiter left pending may
// still be answered and collected later (whenAnsweredLate tells when); the answer to one given
// up is dropped. A conversion given up before its end gets a new receiver window for the next
// one, so an owner that goes on sending into the old one can never mix its data into a later
// answer. Memory: an INCR answer grows as it comes (room is reserved up front only from the
// owner's hint at its size, within reason); an answer that does not fit in memory ends its
// conversion, never the process.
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

using Clock = std::chrono::steady_clock;

// Asks the owner of selection for target; replaces any earlier conversion. A parameter (the
// atoms of a side-effect target such as SAVE_TARGETS) is put into the property first.
void requestConversion(Atom selection, Atom target, Window owner, const std::vector<unsigned long>& parameter = {});
// True while the latest request is for selection, target and owner, was made after since
// and has not been collected.
bool conversionRequested(Atom selection, Atom target, Window owner, Clock::time_point since);
// Routes events until the conversion ends or the deadline passes.
ConversionState waitForConversion(Clock::time_point deadline);
// Routes events until the conversion ends, the owner stays silent for that long, or the
// deadline passes.
ConversionState waitWhileTransferring(std::chrono::milliseconds silence, Clock::time_point deadline);
// The data of a finished conversion; the request is then collected, and given up when it
// has not ended.
SelectionData takeConversion();
// Calls then, on the thread that routes the answer, once the latest request is answered
// while nobody waits for it any longer, so that the answer can still be collected. Replacing,
// abandoning or collecting the request first cancels the call.
void whenAnsweredLate(std::function<void()> then);
// The selection has a new owner: a conversion from the old one fails, and neither it nor an
// answer not collected yet is reused.
void abandonConversion(Atom selection);

} // namespace win32::selection
