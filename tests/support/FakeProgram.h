#pragma once
// Stand-ins for the desktop's programs (openers, elevation helpers) for one test: PATH is
// changed for the object's lifetime and restored afterwards.
#include <chrono>
#include <string>

#include "TempDir.h"

namespace testsupport {

// PATH set to path until the object goes.
class PathOverride {
public:
    explicit PathOverride(const std::string& path);
    ~PathOverride();
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

private:
    std::string saved_;
};

// A program named name, first on PATH, that records how it was called and exits 0.
class FakeProgram {
public:
    explicit FakeProgram(const std::string& name);

    // The argument count and then each argument, one a line, once it ran; empty when it did
    // not run within the timeout.
    std::string waitForArguments(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    TempDir dir_;
    std::string name_;
    PathOverride path_;
};

} // namespace testsupport
