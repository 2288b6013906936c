#pragma once
// Selection owners seen from a connection of the test's own, and an owner that never answers
// (a hung program).
#include <string>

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

} // namespace testsupport
