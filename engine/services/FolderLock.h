#pragma once
// A folder written by one process at a time: an exclusive flock(2) on a lock file in it, held
// for the rest of the process's life and dropped by the kernel when the process ends, however it
// ends.
#include <string>

struct FolderLockResult {
    enum class State { Held, HeldByAnother, Unavailable };
    State state = State::Unavailable;
    std::string reason; // when Unavailable: the path in the way and the system's error text
    bool renewed = false; // Held again after the lock file held so far was removed or replaced

    bool held() const { return state == State::Held; }
};

// Takes the lock of folder (an absolute path) without waiting, making the folder (owner-only)
// and its lock file when missing. A folder this process holds already is Held again while its
// lock file is still the one locked. One that was removed or replaced would lock out no one who
// starts now: the lock is taken anew at its place (renewed), or is found held by another
// process, which has the folder from then on; what cannot be locked at its place keeps out every
// other process too, and the lock held so far stays. Main thread only.
FolderLockResult lockFolderForLife(const std::string& folder);
