// Named mutexes: ownership per thread, handles of one name within a process, the lock
// directory and its checks.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class NamedMutexTest : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }
    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("TMPDIR");
    }
    testsupport::TempDir runtime;
};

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

TEST_F(NamedMutexTest, WithoutRuntimeDirectoryAPrivateDirectoryIsUsed)
{
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", runtime.path().c_str(), 1);
    const fs::path directory = runtime / ("win32-mutex-" + std::to_string(getuid()));
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "mp.clips");
    ASSERT_NE(mutex, nullptr);
    struct stat info {};
    ASSERT_EQ(lstat(directory.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::exists(directory / "mp.clips.lock"));
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST_F(NamedMutexTest, SharedOrLinkedFallbackDirectoryIsRefused)
{
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", runtime.path().c_str(), 1);
    const fs::path directory = runtime / ("win32-mutex-" + std::to_string(getuid()));

    fs::create_directory(directory);
    fs::permissions(directory, fs::perms::all);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "mp.clips"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    fs::remove(directory);

    fs::create_directory(runtime / "elsewhere");
    fs::permissions(runtime / "elsewhere", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory_symlink(runtime / "elsewhere", directory);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "mp.clips"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

} // namespace
