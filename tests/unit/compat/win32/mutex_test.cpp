// Named mutexes: ownership per thread, handles of one name within a process, the lock
// directory and its checks. Each test sees the per-user lock places privately (PrivateLocks.h):
// an empty /run/user, and its own folder as the fixed fallback.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
};

// Runs check in a child whose /tmp is a fresh, empty file system, so the fallback folder does not
// exist yet; returns what check reported (empty when it passed).
std::string withFreshTmp(const std::function<std::string()>& check)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const bool fresh = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                           && mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") == 0;
        const std::string failure = fresh ? check() : "no fresh /tmp";
        [[maybe_unused]] const ssize_t written = write(fds[1], failure.data(), failure.size());
        _exit(0);
    }
    close(fds[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? failure : "the check crashed";
}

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
// without them meets the desktop's instance.
TEST_F(NamedMutexTest, UsersRuntimeDirectoryIsUsedWhateverTheEnvironmentSays)
{
    if (!fs::is_directory("/run/user"))
        GTEST_SKIP() << "no /run/user on this system";
    const fs::path userRuntime = testsupport::runtimeUserDir();
    ASSERT_EQ(mkdir(userRuntime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", (runtime / "elsewhere").c_str(), 1);
    setenv("TMPDIR", (runtime / "elsewhere").c_str(), 1);
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "mp.clips");
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(fs::exists(userRuntime / "mp.clips.lock"));
    EXPECT_TRUE(fs::is_empty(runtime.path()));
    EXPECT_TRUE(CloseHandle(mutex));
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
    EXPECT_EQ(withFreshTmp([] {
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

// Someone else's directory of that name could hold planted lock files or links.
TEST_F(NamedMutexTest, SharedOrLinkedFallbackDirectoryIsRefused)
{
    EXPECT_EQ(withFreshTmp([] {
        const fs::path directory = testsupport::fallbackLockDir();
        fs::create_directory(directory);
        fs::permissions(directory, fs::perms::all);
        if (CreateMutexA(nullptr, TRUE, "mp.clips") != nullptr || GetLastError() != ERROR_ACCESS_DENIED)
            return std::string("a shared directory was used");
        fs::remove(directory);
        fs::create_directory("/tmp/elsewhere");
        fs::permissions("/tmp/elsewhere", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directory_symlink("/tmp/elsewhere", directory);
        if (CreateMutexA(nullptr, TRUE, "mp.clips") != nullptr || GetLastError() != ERROR_ACCESS_DENIED)
            return std::string("a linked directory was used");
        return std::string();
    }), "");
}

} // namespace
