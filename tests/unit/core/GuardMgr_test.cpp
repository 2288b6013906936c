// Single instance: the guard id from the script configuration, a second process refused, a
// killed holder freeing the name, and one place for the locks whatever is found at the fixed one.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "PrivateLocks.h"
#include "TempDir.h"
#include "core/GuardMgr.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;

class GuardTest : public testing::Test {
protected:
    // Lock files go to a folder of this test alone, for the test and the probes it starts.
    void SetUp() override { testsupport::isolateUserLocks(runtimeDir.path()); }

    testsupport::TempDir runtimeDir;
    testsupport::TempDir home;

    std::unique_ptr<ChildProcess> startProbe(const std::string& configuration)
    {
        testsupport::ChildOptions options;
        options.captureOutput = true;
        return std::make_unique<ChildProcess>(std::vector<std::string>{CORE_PROBE, "guard", configuration}, options);
    }

    // Starts a probe and returns what it found: "alone" or "another".
    std::string verdict(ChildProcess& probe)
    {
        if (probe.waitForOutput("alone", 10s))
            return "alone";
        if (probe.waitForOutput("another", 1s))
            return "another";
        return "no answer: " + probe.output();
    }

    // Whatever holds the fixed folder's name, every start finds the same place: one runs, the
    // next is refused, and the locks go to the home folder when the name is not a private
    // folder of the user.
    void expectOneStartAndTheNextRefused(testsupport::LockFolderOccupant occupant)
    {
        SCOPED_TRACE(testsupport::nameOf(occupant));
        testsupport::TempDir caseHome;
        EXPECT_EQ(testsupport::inFreshLockPlaces(caseHome.path(), [&] {
            testsupport::occupy(testsupport::fallbackLockDir(), occupant);
            auto first = startProbe(R"({"guard_id": "clips"})");
            const std::string firstVerdict = verdict(*first);
            auto second = startProbe(R"({"guard_id": "clips"})");
            const std::string secondVerdict = verdict(*second);
            if (firstVerdict != "alone" || secondVerdict != "another")
                return firstVerdict + ", then " + secondVerdict + ":\n" + first->output() + second->output();
            return std::string();
        }), "");
    }
};

TEST_F(GuardTest, SecondProcessWithTheSameIdIsRefusedAndADifferentIdRuns)
{
    auto first = startProbe(R"({"guard_id": "clips"})");
    ASSERT_EQ(verdict(*first), "alone");

    auto second = startProbe(R"({"guard_id": "clips", "app_name": "Morrowpad"})");
    EXPECT_EQ(verdict(*second), "another");
    EXPECT_NE(second->output().find("[debug] [Guard] already exist one instance.\r\n"), std::string::npos)
        << second->output();
    const auto status = second->wait(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

    auto other = startProbe(R"({"guard_id": "clips-debug"})");
    EXPECT_EQ(verdict(*other), "alone");
    EXPECT_TRUE(first->running());
}

TEST_F(GuardTest, KilledHolderFreesTheName)
{
    auto first = startProbe(R"({"guard_id": "clips"})");
    ASSERT_EQ(verdict(*first), "alone");
    first->signal(SIGKILL);
    first->wait(10s);
    auto next = startProbe(R"({"guard_id": "clips"})");
    EXPECT_EQ(verdict(*next), "alone");
}

TEST_F(GuardTest, IdsWithSlashesStayOneNameInTheRuntimeDirectory)
{
    auto first = startProbe(R"({"guard_id": "../a/b"})");
    ASSERT_EQ(verdict(*first), "alone");
    auto second = startProbe(R"({"guard_id": "../a/b"})");
    EXPECT_EQ(verdict(*second), "another");
    auto similar = startProbe(R"({"guard_id": "..%2Fa%2Fb"})");
    EXPECT_EQ(verdict(*similar), "alone");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(runtimeDir.path()), {}), 2);
}

TEST_F(GuardTest, NoUsableIdMeansNoGuard)
{
    struct Case {
        const char* configuration;
        bool logged;
    };
    const Case cases[] = {
        {"null", false},
        {R"({})", false},
        {R"({"guard_id": ""})", false},
        {R"(["guard_id"])", false},
        {R"({"guard_id": 7})", true},
        {R"({"guard_id": {"name": "clips"}})", true},
        {R"({"guard_id": null})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configuration);
        GuardMgr guard;
        testing::internal::CaptureStdout();
        guard.createMutex(nlohmann::json::parse(c.configuration));
        EXPECT_FALSE(guard.isAnotherInstanceRunning());
        EXPECT_TRUE(guard.init());
        guard.shutdown();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("[error] [Guard] guard_id is not a string") != std::string::npos, c.logged) << log;
    }
    EXPECT_TRUE(std::filesystem::is_empty(runtimeDir.path()));
}

TEST_F(GuardTest, WithoutAScriptConfigurationThereIsNoGuard)
{
    GuardMgr guard;
    EXPECT_TRUE(guard.init());
    guard.shutdown();
}

// Only when no private place is left at all: the fixed folder's name is taken and so is the home
// folder's. The history folder's own lock then keeps a second writer away.
TEST_F(GuardTest, MutexThatCouldNotBeMadeIsLoggedAndStartUpGoesOn)
{
    EXPECT_EQ(testsupport::inFreshLockPlaces(home.path(), [] {
        testsupport::occupy(testsupport::fallbackLockDir(), testsupport::LockFolderOccupant::File);
        testsupport::occupy(std::filesystem::path(testsupport::homeLockDir()).parent_path(),
                            testsupport::LockFolderOccupant::File);
        GuardMgr guard;
        guard.createMutex(nlohmann::json{{"guard_id", "clips"}});
        testing::internal::CaptureStdout();
        const bool started = guard.init();
        const std::string log = testing::internal::GetCapturedStdout();
        guard.shutdown();
        if (!started)
            return "refused: " + log;
        if (log.find("[error] [Guard] error: system:6") == std::string::npos)
            return "not logged: " + log;
        return std::string();
    }), "");
}

TEST_F(GuardTest, SecondStartIsRefusedWhateverOfTheUsersHoldsTheFixedFolder)
{
    using testsupport::LockFolderOccupant;
    for (const LockFolderOccupant occupant :
         {LockFolderOccupant::LinkToOwnFolder, LockFolderOccupant::File, LockFolderOccupant::OwnFolderOpenToAll})
        expectOneStartAndTheNextRefused(occupant);
}

TEST_F(GuardTest, SecondStartIsRefusedWhenAnotherUsersFolderHoldsTheFixedFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "skipped: giving a folder to another user needs root";
    using testsupport::LockFolderOccupant;
    for (const LockFolderOccupant occupant : {LockFolderOccupant::OthersFolder, LockFolderOccupant::OthersOpenFolder})
        expectOneStartAndTheNextRefused(occupant);
}

// A lock file of a wrong kind in the guard's own folder leaves the start without a guard, as a
// mutex that cannot be made does; the line before the guard's own names the file and its flaw.
TEST_F(GuardTest, ALockFileOfAWrongKindIsNamedAndTheStartGoesOn)
{
    std::filesystem::create_directory(runtimeDir / "mp.clips.lock");
    GuardMgr guard;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    guard.createMutex(nlohmann::json{{"guard_id", "clips"}});
    const bool started = guard.init();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string log = testing::internal::GetCapturedStdout();
    guard.shutdown();
    EXPECT_TRUE(started);
    EXPECT_NE(said.find("win32: named mutex \"mp.clips\" not made: its lock file " + testsupport::fallbackLockDir()
                        + "/mp.clips.lock is a folder; remove it\n"),
              std::string::npos)
        << said;
    EXPECT_NE(log.find("[error] [Guard] error: system:6"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::is_directory(runtimeDir / "mp.clips.lock"));
}

// The user's runtime folder may appear after the first start (a login after a start from a
// job): the next start still finds the first.
TEST_F(GuardTest, RuntimeFolderThatAppearsAfterTheFirstStartLetsNoSecondIn)
{
    EXPECT_EQ(testsupport::inFreshLockPlaces(home.path(), [&] {
        auto first = startProbe(R"({"guard_id": "clips"})");
        const std::string firstVerdict = verdict(*first);
        const std::string runtime = testsupport::runtimeUserDir();
        if (mkdir(runtime.c_str(), 0700) != 0)
            return std::string("no runtime folder");
        auto second = startProbe(R"({"guard_id": "clips"})");
        const std::string secondVerdict = verdict(*second);
        if (firstVerdict != "alone" || secondVerdict != "another")
            return firstVerdict + ", then " + secondVerdict;
        return std::string();
    }), "");
}

TEST_F(GuardTest, ShutdownReleasesTheNameForTheNextProcess)
{
    GuardMgr guard;
    guard.createMutex(nlohmann::json{{"guard_id", "clips"}});
    ASSERT_TRUE(guard.init());
    auto blocked = startProbe(R"({"guard_id": "clips"})");
    EXPECT_EQ(verdict(*blocked), "another");
    guard.shutdown();
    auto next = startProbe(R"({"guard_id": "clips"})");
    EXPECT_EQ(verdict(*next), "alone");
}

} // namespace
