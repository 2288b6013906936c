// Raw mouse input reaches a hidden message-only window for clicks anywhere on the desktop,
// and stops when removed.
#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "ChildProcess.h"

namespace {

// Filled by inputProc and read by the test; it is cleared between phases so that each phase counts
// only its own input.
std::vector<RAWINPUT> g_inputs;

// Window procedure of the message-only window: it handles only WM_INPUT and passes every other
// message to the default procedure.
LRESULT CALLBACK inputProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INPUT)
        return DefWindowProcW(window, message, wParam, lParam);
    RAWINPUT input{};
    // GetRawInputData reads the buffer size from here and returns the bytes copied, so a record of
    // any other size returns another count and is not kept.
    UINT size = sizeof input;
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER))
        == sizeof(RAWINPUT))
        g_inputs.push_back(input);
    return 0;
}

void runWhilePumping(const std::vector<std::string>& argv)
{
    testsupport::ChildProcess child(argv);
    MSG message{};
    // The child's input arrives while it runs, so the thread's queue is emptied in a busy loop
    // until the child exits.
    while (child.running())
        PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    // Then it keeps emptying the queue for another 300 ms, because input the command caused just
    // before exiting can still be on its way.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until)
        PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
}

TEST(RawInput, ButtonsAndWheelOfTheWholeDesktop)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = inputProc;
    windowClass.lpszClassName = "RawInputTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "RawInputTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Usage page 1, usage 2 is the HID mouse. RIDEV_INPUTSINK delivers input even when the target
    // window is not in the foreground, which a message-only window never is.
    RAWINPUTDEVICE mouse{1, 2, RIDEV_INPUTSINK, window};
    ASSERT_TRUE(RegisterRawInputDevices(&mouse, 1, sizeof mouse));

    // The clicks are left, wheel up (4), right and wheel down (5). The checks below expect exactly
    // four records, one per click, in that order.
    runWhilePumping({"xdotool", "mousemove", "1500", "900", "click", "1", "click", "4", "click", "3", "click", "5"});
    ASSERT_EQ(g_inputs.size(), 4u);
    EXPECT_EQ(g_inputs[0].header.dwType, static_cast<DWORD>(RIM_TYPEMOUSE));
    EXPECT_EQ(g_inputs[0].header.dwSize, 48u);
    EXPECT_EQ(g_inputs[0].data.mouse.usButtonFlags, RI_MOUSE_LEFT_BUTTON_DOWN);
    EXPECT_EQ(g_inputs[1].data.mouse.usButtonFlags, RI_MOUSE_WHEEL);
    EXPECT_EQ(static_cast<SHORT>(g_inputs[1].data.mouse.usButtonData), WHEEL_DELTA);
    EXPECT_EQ(g_inputs[2].data.mouse.usButtonFlags, RI_MOUSE_RIGHT_BUTTON_DOWN);
    EXPECT_EQ(static_cast<SHORT>(g_inputs[3].data.mouse.usButtonData), -WHEEL_DELTA);

    // Only while WM_INPUT is delivered is its data there.
    UINT size = sizeof(RAWINPUT);
    RAWINPUT stale{};
    // Handle 1 never came with a WM_INPUT, so the read fails with (UINT)-1.
    EXPECT_EQ(GetRawInputData(reinterpret_cast<HRAWINPUT>(1), RID_INPUT, &stale, &size, sizeof(RAWINPUTHEADER)),
              static_cast<UINT>(-1));

    // RIDEV_REMOVE takes a null target window. After it, a further click must add nothing.
    RAWINPUTDEVICE remove{1, 2, RIDEV_REMOVE, nullptr};
    ASSERT_TRUE(RegisterRawInputDevices(&remove, 1, sizeof remove));
    g_inputs.clear();
    runWhilePumping({"xdotool", "click", "1"});
    EXPECT_TRUE(g_inputs.empty());
    DestroyWindow(window);
}

TEST(RawInput, RefusesWhatIsNotTheMouse)
{
    // Page 1, usage 6 is the HID keyboard, which registration refuses. A mouse registration with
    // no target window is refused too.
    RAWINPUTDEVICE keyboard{1, 6, RIDEV_INPUTSINK, nullptr};
    EXPECT_FALSE(RegisterRawInputDevices(&keyboard, 1, sizeof keyboard));
    RAWINPUTDEVICE noWindow{1, 2, RIDEV_INPUTSINK, nullptr};
    EXPECT_FALSE(RegisterRawInputDevices(&noWindow, 1, sizeof noWindow));
}

} // namespace
