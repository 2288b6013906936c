// Named mutexes: ownership per thread, handles of one name within a process, the lock
// directory and its checks. Each test sees the per-user lock places privately (PrivateLocks.h):
// an empty /run/user, and its own folder as the fixed lock folder.
#include <cstdlib>
#include <filesystem>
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
TEST_F(NamedMutexTest, FixedFolderThatIsNotPrivateIsMadePrivateOrPassedOver)
{
    using testsupport::LockFolderOccupant;
    struct Case {
        LockFolderOccupant occupant;
        bool home;
    };
    const Case cases[] = {
        {LockFolderOccupant::OwnFolderOpenToAll, false}, {LockFolderOccupant::OwnFolderReadableByAll, false},
        {LockFolderOccupant::LinkToOwnFolder, true},     {LockFolderOccupant::File, true},
        {LockFolderOccupant::OthersFolder, true},        {LockFolderOccupant::OthersOpenFolder, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::nameOf(c.occupant));
        if (testsupport::needsRoot(c.occupant) && geteuid() != 0)
            continue;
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
