#pragma once
// One started clipboard program under measurement, in a fresh folder of its own, ready to
// record copies: the figures that both programs give (copy to disk, the list shown with the
// hotkey, idle cost, memory) are measured through this.
#include <memory>
#include <string>

#include <sys/types.h>

#include "FileWatch.h"
#include "ListWindow.h"

namespace bench {

class Subject {
public:
    virtual ~Subject() = default;

    virtual pid_t pid() const = 0;
    // The file that holds the history once a copy is durable.
    virtual FileWatch& historyFile() = 0;
    virtual ListWindow& list() = 0;
};

} // namespace bench
