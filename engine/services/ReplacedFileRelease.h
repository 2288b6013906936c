#pragma once
// Closes the descriptors of files that a save replaced, on a thread of its own. The last
// close of a replaced file frees all its blocks, which takes as long as writing a good part of
// it did; the save is durable before that and need not wait for it.
#include <condition_variable>
#include <mutex>
#include <vector>

class ReplacedFileRelease {
public:
    // Never destroyed, so a save made while statics are torn down still finds it; what is left
    // open at exit the system closes.
    static ReplacedFileRelease& instance();

    // Takes over fd and closes it soon.
    void closeLater(int fd);
    // Returns once every descriptor handed over so far is closed.
    void waitUntilClosed();

private:
    ReplacedFileRelease() = default;
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> pending_;
    bool closing_ = false;
    bool started_ = false;
};
