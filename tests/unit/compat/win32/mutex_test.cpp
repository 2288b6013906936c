// Named mutexes: ownership per thread, handles of one name within a process, the lock
// directory and its checks. Each test sees the per-user lock places privately (PrivateLocks.h):
// an empty /run/user, and its own folder as the fixed lock folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include "PrivateLocks.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class NamedMutexTest : public testing::Test {
protected:
    void SetUp() override { testsupport::isolateUserLocks(runtime.path()); }
    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("TMPDIR");
    }
    testsupport::TempDir runtime;
    testsupport::TempDir home;
};

unsigned modeOf(const fs::path& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

DWORD waitOnOtherThread(HANDLE mutex)
{
    DWORD result = 0;
    std::thread([&] { result = WaitForSingleObject(mutex, 0); }).join();
    return result;
}

TEST_F(NamedMutexTest, OwnerThreadMayWaitAgainOtherThreadsTimeOut)
{
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "mp.clips");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(fs::exists(runtime / "mp.clips.lock"));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(waitOnOtherThread(mutex), WAIT_TIMEOUT);

    // A second handle of the name is the same mutex.
    HANDLE again = CreateMutexA(nullptr, TRUE, "mp.clips");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0);

    // Owned three times: free for others only after three releases.
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(again));
    EXPECT_EQ(waitOnOtherThread(mutex), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(waitOnOtherThread(again), WAIT_OBJECT_0);

    EXPECT_TRUE(CloseHandle(again));
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST_F(NamedMutexTest, ReleasingWithoutOwningFails)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "mp.free");
    ASSERT_NE(mutex, nullptr);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST_F(NamedMutexTest, InvalidHandlesAndNames)
{
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(ReleaseMutex(nullptr));
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, nullptr), nullptr);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, ""), nullptr);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, std::string(300, 'n').c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(NamedMutexTest, SlashesCannotLeaveTheLockDirectory)
{
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "../escape/x");
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(fs::exists(runtime / "..%2Fescape%2Fx.lock"));
    EXPECT_TRUE(CloseHandle(mutex));
}

// The place is the user's, whatever the session's variables say: a start from a shell or a job
// without them meets the desktop's. A runtime folder is no place: it may appear after the first
// start, or go with the last session, and let a second instance in.
TEST_F(NamedMutexTest, RuntimeDirectoryAndTheEnvironmentPlayNoPart)
{
    EXPECT_EQ(testsupport::inFreshLockPlaces(home.path(), [] {
        const fs::path userRuntime = testsupport::runtimeUserDir();
        fs::create_directory(userRuntime);
        chmod(userRuntime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", "/tmp/elsewhere", 1);
        setenv("TMPDIR", "/tmp/elsewhere", 1);
        HANDLE mutex = CreateMutexA(nullptr, TRUE, "mp.clips");
        if (mutex == nullptr)
            return std::string("no mutex");
        if (!fs::exists(fs::path(testsupport::fallbackLockDir()) / "mp.clips.lock"))
            return std::string("no lock file in the fixed folder");
        if (!fs::is_empty(userRuntime) || fs::exists("/tmp/elsewhere"))
            return std::string("the runtime folder or the environment was used");
        CloseHandle(mutex);
        return std::string();
    }), "");
}

TEST_F(NamedMutexTest, RuntimeDirectoryOfAnotherUserIsPassedOver)
{
    if (!fs::is_directory("/run/user") || geteuid() != 0)
        GTEST_SKIP() << "needs /run/user and the right to give a directory away";
    const fs::path userRuntime = testsupport::runtimeUserDir();
    ASSERT_EQ(mkdir(userRuntime.c_str(), 0700), 0);
    ASSERT_EQ(chown(userRuntime.c_str(), getuid() + 1, getgid()), 0);
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "mp.clips");
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(fs::exists(runtime / "mp.clips.lock"));
    EXPECT_TRUE(fs::is_empty(userRuntime));
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST_F(NamedMutexTest, FallbackDirectoryIsMadePrivateWhateverTmpdirSays)
{
    EXPECT_EQ(testsupport::inFreshLockPlaces(home.path(), [] {
        const fs::path elsewhere = "/tmp/elsewhere";
        fs::create_directory(elsewhere);
        setenv("TMPDIR", elsewhere.c_str(), 1);
        const fs::path directory = testsupport::fallbackLockDir();
        HANDLE mutex = CreateMutexA(nullptr, TRUE, "mp.clips");
        if (mutex == nullptr)
            return std::string("no mutex");
        if (modeOf(directory) != 0700)
            return "mode " + std::to_string(modeOf(directory));
        if (!fs::exists(directory / "mp.clips.lock"))
            return std::string("no lock file");
        if (!fs::is_empty(elsewhere))
            return std::string("TMPDIR was used");
        CloseHandle(mutex);
        return std::string();
    }), "");
}

// The fixed folder is used only as a private folder of the user: one of the user's that others
// may enter is made private again; anything else there (another user's folder could hold
// planted lock files, a link could lead anywhere) sends the locks to the home folder, and
// standard error says where.
class FixedFolderTest : public NamedMutexTest {
protected:
    struct Case {
        testsupport::LockFolderOccupant occupant;
        bool home;
    };

    void expectLocksWhereTheyBelong(const Case& c)
    {
        SCOPED_TRACE(testsupport::nameOf(c.occupant));
        testsupport::TempDir caseHome;
        testing::internal::CaptureStderr();
        EXPECT_EQ(testsupport::inFreshLockPlaces(caseHome.path(), [&c] {
            const fs::path fixed = testsupport::fallbackLockDir();
            testsupport::occupy(fixed, c.occupant);
            const fs::path expected = c.home ? fs::path(testsupport::homeLockDir()) : fixed;
            HANDLE mutex = CreateMutexA(nullptr, TRUE, "mp.clips");
            if (mutex == nullptr)
                return "no mutex: " + std::to_string(GetLastError());
            if (!fs::exists(expected / "mp.clips.lock"))
                return "no lock file in " + expected.string();
            if (modeOf(expected) != 0700)
                return "mode " + std::to_string(modeOf(expected));
            CloseHandle(mutex);
            return std::string();
        }), "");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("named mutexes are kept in " + testsupport::homeLockDir()) != std::string::npos, c.home)
            << said;
    }
};

TEST_F(FixedFolderTest, OneOfTheUsersIsMadePrivateAnythingElseOfTheUsersIsPassedOver)
{
    using testsupport::LockFolderOccupant;
    for (const Case& c : {Case{LockFolderOccupant::OwnFolderOpenToAll, false},
                          Case{LockFolderOccupant::OwnFolderReadableByAll, false},
                          Case{LockFolderOccupant::LinkToOwnFolder, true}, Case{LockFolderOccupant::File, true}})
        expectLocksWhereTheyBelong(c);
}

TEST_F(FixedFolderTest, AnotherUsersFolderIsPassedOver)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "skipped: giving a folder to another user needs root";
    using testsupport::LockFolderOccupant;
    for (const Case& c : {Case{LockFolderOccupant::OthersFolder, true}, Case{LockFolderOccupant::OthersOpenFolder, true}})
        expectLocksWhereTheyBelong(c);
}

// A lock file that is not a regular file of this user is never used, whatever holds it: the
// mutex is not made, the thing is left as it is, and standard error names it and its flaw.
class WrongLockFileTest : public NamedMutexTest {
protected:
    void expectRefused(const std::function<void(const fs::path&)>& occupy, const std::string& flaw)
    {
        const fs::path lockFile = runtime / "mp.clips.lock";
        occupy(lockFile);
        const fs::file_status before = fs::symlink_status(lockFile);
        testing::internal::CaptureStderr();
        EXPECT_EQ(CreateMutexA(nullptr, TRUE, "mp.clips"), nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
        // The test's folder stands in for the fixed one, whose name the program uses.
        const std::string named = (fs::path(testsupport::fallbackLockDir()) / "mp.clips.lock").string();
        EXPECT_EQ(said, "win32: named mutex \"mp.clips\" not made: its lock file " + named + " " + flaw + "; remove it\n");
        EXPECT_EQ(fs::symlink_status(lockFile).type(), before.type());
        fs::remove(lockFile);
    }
};

TEST_F(WrongLockFileTest, ALinkAFolderOrAFifoIsNeverUsed)
{
    home.write("own", "");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> occupy;
        const char* flaw;
    };
    const Case cases[] = {
        {"a link to a file of the user", [&](const fs::path& at) { fs::create_symlink(home / "own", at); },
         "is a symbolic link"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "is a folder"},
        {"a fifo", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c.occupy, c.flaw);
    }
}

// Another user who put a file there, while the folder was open to all, could hold its lock and
// so keep every start of this user out.
TEST_F(WrongLockFileTest, AFileOfAnotherUserIsNeverUsed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "skipped: giving a file to another user needs root";
    expectRefused(
        [](const fs::path& at) {
            std::ofstream(at).close();
            ASSERT_EQ(chown(at.c_str(), 65534, 65534), 0);
            ASSERT_EQ(chmod(at.c_str(), 0666), 0);
        },
        "belongs to another user");
}

// With no private place left the mutex is not made, and the caller hears why.
TEST_F(NamedMutexTest, NoPrivatePlaceAtAllIsAnError)
{
    EXPECT_EQ(testsupport::inFreshLockPlaces(home.path(), [] {
        testsupport::occupy(testsupport::fallbackLockDir(), testsupport::LockFolderOccupant::File);
        testsupport::occupy(fs::path(testsupport::homeLockDir()).parent_path(), testsupport::LockFolderOccupant::File);
        if (CreateMutexA(nullptr, TRUE, "mp.clips") != nullptr || GetLastError() != ERROR_ACCESS_DENIED)
            return std::string("a mutex without a private place");
        return std::string();
    }), "");
}

} // namespace
