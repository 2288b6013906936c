// The per-thread message queue: posting, filtering, dispatching to window procedures, and
// WaitMessage waking for everything that can bring work.
#include <atomic>
#include <chrono>
#include <thread>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>
#include <win32/message_wait.h>

#include "ChildProcess.h"
#include "MessagePump.h"

namespace {

using namespace std::chrono_literals;

// Runs an action on another thread after a short delay, so that it lands while we wait.
class Later {
public:
    // The action is moved into the thread's lambda, and the thread starts at once but sleeps 100ms
    // first, which gives the caller time to block in WaitMessage before the action lands.
    explicit Later(std::function<void()> action)
        : thread_([action = std::move(action)] {
            std::this_thread::sleep_for(100ms);
            action();
        })
    {
    }
    // Joining here means that leaving a Later's scope blocks until its action has run, so each
    // test can check the action's effect right after the closing brace.
    ~Later() { thread_.join(); }

private:
    std::thread thread_;
};

TEST(MessageQueue, PeekFiltersByWindowAndRangeAndDispatchReachesTheProcedure)
{
    pump::MessageWindow first;
    pump::MessageWindow second;
    ASSERT_TRUE(PostMessageW(first.hwnd(), WM_USER + 1, 10, 20));
    ASSERT_TRUE(PostMessageW(second.hwnd(), WM_USER + 2, 30, 40));
    // Posting with a null window makes this a thread message, which the window-specific peeks
    // below never return.
    ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 3, 0, 0));

    MSG msg;
    // The range starts above WM_USER + 1, and the other two messages do not belong to the first
    // window, so nothing matches.
    EXPECT_FALSE(PeekMessageW(&msg, first.hwnd(), WM_USER + 2, WM_USER + 3, PM_REMOVE));
    // PM_NOREMOVE leaves the message queued, so the PM_REMOVE peek on the next line still finds
    // it.
    ASSERT_TRUE(PeekMessageW(&msg, first.hwnd(), 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, first.hwnd(), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    EXPECT_FALSE(PeekMessageW(&msg, first.hwnd(), 0, 0, PM_REMOVE));

    // A WM_USER message is not a key message, so TranslateMessage reports that it translated
    // nothing.
    EXPECT_FALSE(TranslateMessage(&msg));
    DispatchMessageW(&msg);
    ASSERT_EQ(first.received().size(), 1u);
    EXPECT_EQ(first.received()[0].wParam, 10u);
    EXPECT_EQ(first.received()[0].lParam, 20);

    // A window filter of -1 matches only messages posted with no window, so the thread message
    // comes out ahead of the second window's.
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 3u);
    EXPECT_EQ(msg.hwnd, nullptr);
    // A null filter matches any message of the thread, and only the second window's message is
    // left.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, second.hwnd());
}

TEST(MessageQueue, DestroyedWindowGetsNoMoreMessages)
{
    auto window = std::make_unique<pump::MessageWindow>();
    const HWND hwnd = window->hwnd();
    ASSERT_TRUE(IsWindow(hwnd));
    PostMessageW(hwnd, WM_USER, 0, 0);
    // Destroying the window also drops the message already posted to it, so the peek below finds
    // nothing.
    window.reset();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, WindowClassesAndMessageOnlyWindows)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = "MorrowpadClassTest";
    EXPECT_NE(RegisterClassA(&windowClass), 0);
    // Registering a class name that is already registered fails with zero.
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr), nullptr);
    // Visible windows come from GLFW only.
    EXPECT_EQ(CreateWindowExA(0, "MorrowpadClassTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    HWND hwnd = CreateWindowExA(0, "MorrowpadClassTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // ShowWindow returns whether the window was visible before the call, and this message-only
    // window never was.
    EXPECT_FALSE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    EXPECT_TRUE(DestroyWindow(hwnd));
    // The second call fails because the handle no longer names a window.
    EXPECT_FALSE(DestroyWindow(hwnd));
}

TEST(MessageQueue, QuitMessageIsAThreadMessage)
{
    PostQuitMessage(3);
    MSG msg;
    // PostQuitMessage's exit code comes back in wParam.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

// Each case starts with an empty queue that the thread has looked at.
class WaitMessageTest : public ::testing::Test {
protected:
    // Draining every pending message also leaves the queue as looked at, so WaitMessage returns
    // only for something that arrives later.
    void SetUp() override
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

TEST_F(WaitMessageTest, ReturnsForAMessageNotYetLookedAt)
{
    PostMessageW(nullptr, WM_USER, 0, 0);
    // No peek has seen this message yet, so WaitMessage returns at once instead of blocking.
    EXPECT_TRUE(WaitMessage());
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WaitMessageTest, WakesForPostsFromOtherThreadsAndForWakeCalls)
{
    pump::MessageWindow window;
    {
        Later post([&] { PostMessageW(window.hwnd(), WM_USER, 0, 0); });
        EXPECT_TRUE(WaitMessage());
    }
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, window.hwnd(), 0, 0, PM_REMOVE));
    // No message is posted here, so only the wake call can end this wait.
    Later wake([] { win32::wakeMessageWait(); });
    EXPECT_TRUE(WaitMessage());
}

TEST_F(WaitMessageTest, WakesForAHotkeyPressedWhileWaiting)
{
    pump::MessageWindow window;
    ASSERT_TRUE(RegisterHotKey(window.hwnd(), 7, MOD_CONTROL | MOD_NOREPEAT, VK_F1 + 8));
    {
        // xdotool runs on the Later thread, so the key press reaches the X server while this
        // thread is blocked.
        Later press([] { testsupport::runCommand({"xdotool", "key", "ctrl+F9"}); });
        EXPECT_TRUE(WaitMessage());
    }
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, window.hwnd(), WM_HOTKEY, WM_HOTKEY, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    UnregisterHotKey(window.hwnd(), 7);
}

TEST_F(WaitMessageTest, WakesForGlfwEvents)
{
    ASSERT_TRUE(glfwInit());
    {
        Later post([] { glfwPostEmptyEvent(); });
        EXPECT_TRUE(WaitMessage());
    }
    // Polling consumes the empty event before GLFW is shut down.
    glfwPollEvents();
    glfwTerminate();
}

TEST_F(WaitMessageTest, WakesForAPollSource)
{
    struct PipeSource : win32::PollSource {
        int fds[2];
        bool seen = false;
        PipeSource() { EXPECT_EQ(pipe(fds), 0); }
        ~PipeSource() override
        {
            close(fds[0]);
            close(fds[1]);
        }
        // Adds the pipe's read end to the descriptors the wait polls, asking for readability, and
        // leaves the timeout argument untouched.
        void prepare(std::vector<pollfd>& pollFds, int&) override { pollFds.push_back({fds[0], POLLIN, 0}); }
        bool check(const pollfd* pollFds, std::size_t count) override
        {
            // The source receives back the descriptors it added; seen is set only when exactly one
            // came back and it reported POLLIN.
            seen = count == 1 && (pollFds[0].revents & POLLIN);
            return seen;
        }
    } source;
    win32::addPollSource(&source);
    {
        Later write([&] { EXPECT_EQ(::write(source.fds[1], "x", 1), 1); });
        EXPECT_TRUE(WaitMessage());
    }
    // The source is removed before its destructor closes the pipe at the end of this scope.
    win32::removePollSource(&source);
    EXPECT_TRUE(source.seen);
}

} // namespace
