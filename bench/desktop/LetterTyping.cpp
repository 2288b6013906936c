/*
 * Runs a typing thread that presses the letter a, waits for the recorder to see the press and then
 * its release, and stores the press-to-arrival time under the mutex. stop sets an atomic flag and
 * joins, so the loop finishes its current letter first. A letter that never arrives ends the
 * thread and leaves its reason for problem.
 */
#include "LetterTyping.h"

#include <X11/keysym.h>

namespace bench {

namespace {

using namespace std::chrono_literals;

// A key about every third frame, as a user typing on.
constexpr auto keyInterval = 50ms;
// A key that takes longer than this did not come through at all.
constexpr auto keyTimeout = 10s;

} // namespace

LetterTyping::LetterTyping(Keyboard& keyboard, testsupport::KeyRecorder& recorder)
    : keyboard_(keyboard), recorder_(recorder), thread_([this] { type(); })
{
}

LetterTyping::~LetterTyping()
{
    stop();
}

std::vector<LetterTyping::Letter> LetterTyping::stop()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    return letters_;
}

std::string LetterTyping::problem()
{
    std::lock_guard lock(mutex_);
    return problem_;
}

void LetterTyping::type()
{
    const auto fail = [this](const char* why) {
        std::lock_guard lock(mutex_);
        problem_ = why;
    };
    while (!stopping_) {
        recorder_.clear();
        const Clock::time_point pressed = keyboard_.press({XK_a});
        if (!recorder_.waitForKeys(1, keyTimeout)) {
            fail("a letter pressed during the start never reached the focused program");
            return;
        }
        const double milliseconds = millisecondsBetween(pressed, Clock::now());
        {
            std::lock_guard lock(mutex_);
            letters_.push_back({pressed, milliseconds});
        }
        if (!recorder_.waitForKeys(2, keyTimeout)) {
            fail("a letter's release during the start never reached the focused program");
            return;
        }
        // Sleeping until the press time plus the interval keeps a steady pace; when the waits took
        // longer, the next press goes at once.
        std::this_thread::sleep_until(pressed + keyInterval);
    }
}

} // namespace bench
