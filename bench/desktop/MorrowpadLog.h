#pragma once
// The lines of Morrowpad's output the harness times, each at the moment the harness read it:
// ready (the hotkey registered), the end of the list's fill after start, and every save of the
// history that reached its end (the line comes after the folder's fsync that makes it durable);
// the last clipboard read that failed, which tells why a copy was not recorded; and every stall
// of the keyboard hook (keys went on unasked until the main thread answered again).
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"

namespace bench {

class MorrowpadLog {
public:
    struct Fill {
        int entries = 0;
        double milliseconds = 0; // as the program measured it
        Clock::time_point at;
    };

    // Reads the lines completed since the last call, out of the whole output so far; true when
    // one of them was a timed line.
    bool read(const std::string& output, Clock::time_point now);

    std::optional<Clock::time_point> readyAt() const { return readyAt_; }
    std::optional<Fill> fill() const { return fill_; }
    const std::vector<Clock::time_point>& saves() const { return saves_; }
    const std::string& clipboardFailure() const { return clipboardFailure_; }
    // How long each stall of the keyboard hook lasted (ms, as the program gives it).
    const std::vector<double>& hookStalls() const { return hookStalls_; }

private:
    std::size_t scanned_ = 0;
    std::optional<Clock::time_point> readyAt_;
    std::optional<Fill> fill_;
    std::vector<Clock::time_point> saves_;
    std::string clipboardFailure_;
    std::vector<double> hookStalls_;
};

} // namespace bench
