/*
 * A singleton that is never destroyed queues descriptors under the mutex and starts one detached
 * worker. The worker closes each batch outside the lock and then signals, which lets
 * waitUntilClosed return.
 */
#include "ReplacedFileRelease.h"

#include <thread>

#include <unistd.h>

ReplacedFileRelease& ReplacedFileRelease::instance()
{
    static auto* release = new ReplacedFileRelease;
    return *release;
}

void ReplacedFileRelease::closeLater(int fd)
{
    std::lock_guard lock(mutex_);
    pending_.push_back(fd);
    // Started with the first file: a run that never saves has no thread for it.
    if (!started_) {
        std::thread([this] { run(); }).detach();
        started_ = true;
    }
    changed_.notify_all();
}

void ReplacedFileRelease::waitUntilClosed()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pending_.empty() && !closing_; });
}

void ReplacedFileRelease::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !pending_.empty(); });
        std::vector<int> closing;
        closing.swap(pending_);
        // This flag covers the batch just taken out of pending_, so a waiter cannot see an empty
        // queue while closes still run.
        closing_ = true;
        lock.unlock();
        for (const int fd : closing)
            ::close(fd);
        lock.lock();
        closing_ = false;
        changed_.notify_all();
    }
}
