#pragma once
// A folder written by one process at a time: an exclusive flock(2) on a lock file in it, held
// for the rest of the process's life and dropped by the kernel when the process ends, however it
// ends.
#include <string>

struct FolderLockResult {
    enum class State { Held, HeldByAnother, Unavailable };
    State state = State::Unavailable;
    std::string reason; // the system's error text when Unavailable

    bool held() const { return state == State::Held; }
};

// Takes the lock of folder (an absolute path) without waiting, making the folder (owner-only)
// and its lock file when missing. A folder this process holds already is Held again. Main
// thread only.
FolderLockResult lockFolderForLife(const std::string& folder);
