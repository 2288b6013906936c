/*
 * Implements BaseApp's stages by calling the other managers' singletons in a fixed order, and
 * times frames with the performance counter. init reads the realtime setting, then starts
 * resources, the renderer, the GUI and scripts, and stops at the first GUI or script failure.
 * shutdown runs roughly in reverse and ends with the HTTP client. markFrameStart records the
 * instant that limitFrameRate measures against. endFrame first destroys the windows queued for
 * deletion, then sleeps off whatever is left of the frame budget.
 */
#include "BaseApp.h"

#include <limits>

#include <GLFW/glfw3.h>
#include <windows.h>

#include "ConfigMgr.h"
#include "EngineLogger.h"
#include "ResourceManager.h"
#include "gui/GuiSystemMgr.h"
#include "platform/OsMgr.h"
#include "platform/OsWindow.h"
#include "render/Renderer2dMgr.h"
#include "scripting/ScriptingMgr.h"
#include "services/HttpClientMgr.h"

namespace {

constexpr std::int64_t nanosPerSecond = 1'000'000'000;
constexpr std::int64_t nanosPerMilli = 1'000'000;
constexpr std::int64_t nanosPerDay = 86'400 * nanosPerSecond;
constexpr std::uint32_t millisPerDay = 86'400'000;

// The refresh rate of the primary monitor, 0 when there is none or it reports none.
std::int32_t monitorRefreshRate()
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    return mode != nullptr ? mode->refreshRate : 0;
}

} // namespace

bool BaseApp::before_init()
{
    return ScriptingMgr::instance()->before_init();
}

bool BaseApp::init()
{
    realtime = ConfigMgr::instance()->get_app_realtime();
    ResourceManager::instance()->init();
    Renderer2dMgr::instance()->init();
    if (!GuiSystemMgr::instance()->init()) {
        EngineLogger::instance()->error("[BaseApp] Gui System init failed.");
        return false;
    }
    if (!ScriptingMgr::instance()->init()) {
        EngineLogger::instance()->error("[BaseApp] Script System init failed.");
        return false;
    }
    ScriptingMgr::instance()->pumpResponses();
    return true;
}

void BaseApp::update(float dt)
{
    ResourceManager::instance()->update(dt);
    ScriptingMgr::instance()->update(dt);
    Renderer2dMgr::instance()->update(dt);
    GuiSystemMgr::instance()->update(dt);
}

void BaseApp::render()
{
    Renderer2dMgr::instance()->draw();
    Renderer2dMgr::instance()->render();
    GuiSystemMgr::instance()->render();
}

void BaseApp::shutdown()
{
    ScriptingMgr::instance()->shutdown();
    GuiSystemMgr::instance()->shutdown();
    Renderer2dMgr::instance()->shutdown();
    ResourceManager::instance()->shutdown();
    // Network workers wake the frame loop and log: they end here, before the window system
    // and the loggers go.
    HttpClientMgr::instance()->shutdown();
}

bool BaseApp::post_shutdown()
{
    ScriptingMgr::instance()->post_shutdown();
    return true;
}

void BaseApp::setRunning(bool value)
{
    running.store(value);
    glfwPostEmptyEvent();
}

void BaseApp::wakeUp()
{
    glfwPostEmptyEvent();
}

bool BaseApp::shouldRunRealtime() const
{
    // keepRealtime forces realtime. Otherwise the configured realtime flag applies when hidden
    // running is allowed or the primary window is visible. A hidden or missing primary window
    // without that setting drops to non-realtime.
    if (keepRealtime)
        return true;
    if (ConfigMgr::instance()->get_app_realtime_when_hide())
        return realtime;
    const OsWindow* primary = OsMgr::instance()->getPrimaryWindow();
    if (primary != nullptr && primary->isVisible())
        return realtime;
    return false;
}

void BaseApp::markFrameStart()
{
    frameStart = monotonicNow();
}

void BaseApp::pumpResponses()
{
    ScriptingMgr::instance()->pumpResponses();
}

void BaseApp::endFrame()
{
    OsMgr::instance()->destroyPendingWindows();
    limitFrameRate();
}

void BaseApp::limitFrameRate()
{
    std::int32_t fps = ConfigMgr::instance()->get_app_fps();
    // An fps of 0 in the config follows the monitor's refresh rate; if that is also 0, the budget
    // becomes 0 and no sleep happens.
    if (fps == 0)
        fps = monitorRefreshRate();
    const std::int32_t budget = frameBudgetMicros(fps);
    // Nanoseconds become microseconds to match the budget; e.g. at fps 60 the budget is 16,666 µs,
    // so 10,000 µs elapsed leaves a 6,666 µs sleep.
    const std::int64_t elapsed = (monotonicNow() - frameStart) / 1000;
    if (elapsed >= budget)
        return;
    sleepMicros(budget - elapsed);
}

std::int64_t BaseApp::monotonicNow()
{
    LARGE_INTEGER counts{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&counts);
    QueryPerformanceFrequency(&frequency);
    return countsToNanoseconds(counts.QuadPart, frequency.QuadPart);
}

std::int64_t BaseApp::countsToNanoseconds(std::int64_t counts, std::int64_t frequency)
{
    // Split so that counts * 10^9 cannot overflow.
    return counts / frequency * nanosPerSecond + counts % frequency * nanosPerSecond / frequency;
}

std::int32_t BaseApp::frameBudgetMicros(std::int32_t fps)
{
    // Integer division truncates: 60 gives 16,666 and 144 gives 6,944.
    return fps == 0 ? 0 : 1'000'000 / fps;
}

std::uint32_t BaseApp::sleepChunkMillis(std::int64_t remainingNanos)
{
    // A single Sleep is capped at one day; the loop in sleepMicros sleeps again for the rest.
    if (remainingNanos > nanosPerDay)
        return millisPerDay;
    // Rounds up, so 2,500,000 ns sleeps 3 ms and even 1 ns sleeps 1 ms rather than 0.
    return static_cast<std::uint32_t>((remainingNanos + nanosPerMilli - 1) / nanosPerMilli);
}

void BaseApp::sleepMicros(std::int64_t micros)
{
    constexpr std::int64_t maxNanos = std::numeric_limits<std::int64_t>::max();
    const std::int64_t now = monotonicNow();
    // Clamps the wait so that now + wait cannot exceed the int64 maximum; micros × 1000 is used
    // only when it fits below that bound.
    const std::int64_t wait = micros > (maxNanos - now) / 1000 ? maxNanos - now : micros * 1000;
    const std::int64_t deadline = now + wait;
    // The remaining time is re-measured after each Sleep, so early or late wake-ups are corrected,
    // and the loop ends once the deadline has passed.
    for (std::int64_t remaining = wait; remaining > 0; remaining = deadline - monotonicNow())
        Sleep(sleepChunkMillis(remaining));
}
