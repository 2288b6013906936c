#pragma once
// A user typing on in another program while Morrowpad starts and fills its list: a letter (which
// the list does not take) about every 50 ms through XTest, each once the one before and its
// release have reached the focused client, each timed from its press to its arrival there. It
// types on a thread of its own, so that it goes on while the harness waits for the program's
// start; the keyboard and the recorder are its alone until it stops.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"
#include "KeyRecorder.h"
#include "Keyboard.h"

namespace bench {

class LetterTyping {
public:
    struct Letter {
        Clock::time_point pressed;
        double milliseconds = 0; // to its arrival at the focused client
    };

    // Starts typing into the recorder's window, which must have the focus.
    LetterTyping(Keyboard& keyboard, testsupport::KeyRecorder& recorder);
    ~LetterTyping();
    LetterTyping(const LetterTyping&) = delete;
    LetterTyping& operator=(const LetterTyping&) = delete;

    // Stops after the letter under way; the letters that arrived.
    std::vector<Letter> stop();
    // Why typing stopped by itself (a letter or its release that never arrived); empty while it
    // goes on.
    std::string problem();

private:
    void type();

    Keyboard& keyboard_;
    testsupport::KeyRecorder& recorder_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<Letter> letters_;
    std::string problem_;
    std::thread thread_;
};

} // namespace bench
