#pragma once
// Pumping this thread's message queue in tests, with deadlines instead of blocking waits.
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <windows.h>

namespace pump {

// The messages of one kind for hwnd: waits until count of them came (for up to 10 s), then
// listens for settle longer so that any extra one shows too.
inline std::vector<MSG> collect(HWND hwnd, UINT message, std::size_t count,
                                std::chrono::milliseconds settle = std::chrono::milliseconds(300))
{
    std::vector<MSG> found;
    const auto take = [&] {
        MSG msg;
        while (PeekMessageW(&msg, hwnd, message, message, PM_REMOVE))
            found.push_back(msg);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (take(); found.size() < count && std::chrono::steady_clock::now() < deadline; take())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto settled = std::chrono::steady_clock::now() + settle;
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        take();
    } while (std::chrono::steady_clock::now() < settled);
    return found;
}

// Pumps (reading the X connection) until done() holds; false on time-out.
inline bool until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG msg;
        PeekMessageW(&msg, reinterpret_cast<HWND>(-1), WM_NULL, WM_NULL, PM_NOREMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A message-only window whose procedure counts what it receives.
class MessageWindow {
public:
    MessageWindow()
    {
        static const ATOM registered = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = procedure;
            windowClass.lpszClassName = "MorrowpadTestWindow";
            return RegisterClassA(&windowClass);
        }();
        (void)registered;
        hwnd_ = CreateWindowExA(0, "MorrowpadTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~MessageWindow() { DestroyWindow(hwnd_); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    const std::vector<MSG>& received() const { return received_; }

private:
    static LRESULT procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            self->received_.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
        return message == WM_NCCREATE ? TRUE : 0;
    }

    HWND hwnd_ = nullptr;
    std::vector<MSG> received_;
};

} // namespace pump
