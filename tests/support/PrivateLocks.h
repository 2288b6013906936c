#pragma once
// The program keeps its single-instance locks in one place per user, whatever the environment
// says, so copies started by tests that run side by side (and by the user) would exclude each
// other. A private mount namespace gives a test its own place instead: an empty /run/user and a
// folder of the test bound over the fixed fallback folder. Programs started with the same folder
// share their locks; everything else stays apart. Needs root, or user namespaces otherwise.
#include <filesystem>
#include <string>

namespace testsupport {

// Where the program looks first: /run/user/<uid>.
std::string runtimeUserDir();
// Where it looks when that is not the user's: /tmp/win32-mutex-<uid>.
std::string fallbackLockDir();

// Gives the calling thread, and what it starts afterwards, that private view with folder as the
// place of the locks. Throws std::runtime_error when the namespace cannot be made.
void isolateUserLocks(const std::filesystem::path& folder);

// The same from system calls alone, for a child between fork and exec; false with errno set.
bool enterPrivateLockView(const char* folder, const char* fallback) noexcept;

} // namespace testsupport
