#pragma once
// Selection owners seen from a connection of the test's own, and owners of the test's own: one
// that never answers (a hung program), one that answers each target as told (a password
// manager's marked copy, an owner that trickles its data or sends it in pieces), one that copies
// again and again (late, or only when the test lets it), and a clipboard manager.
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace testsupport {

// The window that owns the selection ("CLIPBOARD", "PRIMARY"); 0 when none does.
unsigned long selectionOwner(const std::string& selectionAtom);

// Owns the selection on a connection that it never reads, so every request waits.
class SilentSelectionOwner {
public:
    explicit SilentSelectionOwner(const std::string& selectionAtom = "CLIPBOARD");
    ~SilentSelectionOwner();
    SilentSelectionOwner(const SilentSelectionOwner&) = delete;
    SilentSelectionOwner& operator=(const SilentSelectionOwner&) = delete;

private:
    _XDisplay* display_ = nullptr;
};

// How an owner of the test's own answers a request for one of its targets.
enum class Delivery {
    Whole,       // the data at once
    Incremental, // by INCR with its size, in pieces of 64 KiB, each as soon as asked for
    Trickle,     // by INCR, a byte every 200 ms (well within any wait for the next chunk), without end
    Never,       // no answer at all
    Refused,     // offered in TARGETS, but refused when asked for
};

struct OfferedTarget {
    std::string name;
    std::string data;
    Delivery delivery = Delivery::Whole;
};

class SelectionEventLoop;

// Owns CLIPBOARD once constructed and answers from a thread of its own until destroyed:
// TARGETS lists the offered targets, each target is answered as its delivery says, any other
// target is refused.
class ScriptedSelectionOwner {
public:
    explicit ScriptedSelectionOwner(std::vector<OfferedTarget> targets);
    ~ScriptedSelectionOwner();
    ScriptedSelectionOwner(const ScriptedSelectionOwner&) = delete;
    ScriptedSelectionOwner& operator=(const ScriptedSelectionOwner&) = delete;

private:
    std::unique_ptr<SelectionEventLoop> loop_;
};

// Takes CLIPBOARD with one text after another from one window, as a program that copies again
// and again does, and answers from a thread of its own until destroyed: TARGETS lists
// UTF8_STRING, which gives the latest text.
struct CopyingHabits {
    // A busy program answers TARGETS this late.
    std::chrono::milliseconds targetsDelay{0};
    // A program that makes its text on request hands it over this late.
    std::chrono::milliseconds textDelay{0};
    // Asked for this target, it first takes the clipboard with the next queued text: a copy made
    // while the one before is being read.
    std::string copyWhenAskedFor;
    // Asked for this target, it answers only once release() is called: as slow as the test needs.
    std::string holdUntilReleased;
};

class CopyingSelectionOwner {
public:
    explicit CopyingSelectionOwner(CopyingHabits habits = {});
    ~CopyingSelectionOwner();
    CopyingSelectionOwner(const CopyingSelectionOwner&) = delete;
    CopyingSelectionOwner& operator=(const CopyingSelectionOwner&) = delete;

    // Takes the clipboard with text; returns once the server has made it the owner.
    void copy(const std::string& text);
    // Texts to take one by one, as copyWhenAskedFor says.
    void queue(std::deque<std::string> texts);
    // How often the target was asked for so far.
    std::size_t asked(const std::string& target) const;
    // Answers the requests held so far, and the ones to come.
    void release();

private:
    std::unique_ptr<SelectionEventLoop> loop_;
};

// A clipboard manager: owns CLIPBOARD_MANAGER and, asked by an exiting CLIPBOARD owner to convert
// SAVE_TARGETS, fetches those targets of CLIPBOARD in one MULTIPLE request (as desktop managers
// do), takes CLIPBOARD over and then answers the request. It serves the saved data until
// destroyed.
class ClipboardManager {
public:
    ClipboardManager();
    ~ClipboardManager();
    ClipboardManager(const ClipboardManager&) = delete;
    ClipboardManager& operator=(const ClipboardManager&) = delete;

    // The targets that the last hand-over asked to save, in order; empty before one.
    std::vector<std::string> savedTargets() const;
    // The data saved for the target; nullopt when it was not saved.
    std::optional<std::string> saved(const std::string& target) const;

private:
    std::unique_ptr<SelectionEventLoop> loop_;
};

} // namespace testsupport
