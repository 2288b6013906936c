#pragma once
// One started clipboard program under measurement, in a fresh folder of its own, ready to
// record copies: the figures that both programs give (copy to disk, the list shown with the
// hotkey, idle cost, memory) are measured through this.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <sys/types.h>

#include "Clock.h"
#include "FileWatch.h"
#include "ListWindow.h"

namespace bench {

class Subject {
public:
    virtual ~Subject() = default;

    virtual pid_t pid() const = 0;
    // The file the program saves its history to.
    virtual FileWatch& historyFile() = 0;
    virtual ListWindow& list() = 0;
    // How many saves of the history the program has reported durable so far; nullopt for a
    // program that reports none.
    virtual std::optional<std::size_t> savesReported() { return std::nullopt; }
    // When the save with that index (from 0, in the order reported) was reported; nullopt when it
    // was not within the time-out or the program reports none.
    virtual std::optional<Clock::time_point> waitForSaveReported(std::size_t, std::chrono::milliseconds)
    {
        return std::nullopt;
    }
};

} // namespace bench
