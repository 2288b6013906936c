#pragma once
// The program keeps its single-instance locks in one place per user, whatever the environment
// says, so copies started by tests that run side by side (and by the user) would exclude each
// other. A private mount namespace gives a test its own place instead: an empty /run/user and a
// folder of the test bound over the fixed lock folder. Programs started with the same folder
// share their locks; everything else stays apart. Needs root, or user namespaces otherwise.
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// The user's runtime folder, /run/user/<uid>, which the program leaves alone.
std::string runtimeUserDir();
// Where the program keeps its locks: /tmp/win32-mutex-<uid>.
std::string fallbackLockDir();
// Where it keeps them when something that is not the user's holds that name: in the home folder
// from the password database.
std::string homeLockDir();

// Gives the calling thread, and what it starts afterwards, that private view with folder as the
// place of the locks. Throws std::runtime_error when the namespace cannot be made.
void isolateUserLocks(const std::filesystem::path& folder);

// The same from system calls alone, for a child between fork and exec; false with errno set.
bool enterPrivateLockView(const char* folder, const char* fallback) noexcept;

// Runs check in a child process that sees fresh, empty file systems at /tmp and /run, and the
// folder home in place of the user's home folder: a test may put anything at the lock places
// and see where the program goes. Programs that check starts see the same. Returns what check
// reported: empty when it passed.
std::string inFreshLockPlaces(const std::filesystem::path& home, const std::function<std::string()>& check);

// What a test may find at the fixed lock folder's name.
enum class LockFolderOccupant {
    OwnFolderOpenToAll,
    OwnFolderReadableByAll,
    LinkToOwnFolder,
    File,
    OthersFolder,     // the user nobody's, private
    OthersOpenFolder, // the user nobody's, open to all
};
// A name for test traces.
const char* nameOf(LockFolderOccupant occupant);
// Whether making it needs root (giving a folder away).
bool needsRoot(LockFolderOccupant occupant);
// Puts occupant at path, inside inFreshLockPlaces (a link leads into its fresh /tmp). Throws
// std::filesystem::filesystem_error when it cannot be made.
void occupy(const std::filesystem::path& path, LockFolderOccupant occupant);

} // namespace testsupport
