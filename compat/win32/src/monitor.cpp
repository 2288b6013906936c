/*
 * Answers monitor queries from RandR, asking the server for the current layout on every call. It
 * tries logical monitors first (1.5), then active CRTCs (1.3), then the whole default screen. A
 * monitor's handle is tied to its rectangle in a process-wide table, so the same rectangle keeps
 * its handle across calls and layout changes. GetMonitorInfoW finds the handle's rectangle in the
 * layout of that moment and fails once no monitor has it.
 */
#include "win32/monitor.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include <X11/extensions/Xrandr.h>

#include "win32/desktop.h"
#include "win32/errors.h"
#include "x11_connection.h"

namespace {

namespace x11 = win32::x11;

// rect is in root-window coordinates, with right and bottom exclusive.
struct Monitor {
    RECT rect;
    bool primary;
};

// Every rectangle a handle was given for; a handle is its index plus one, so that handles stay
// the same while the layout does.
std::mutex g_handlesMutex;
// Entries are never removed; guarded by g_handlesMutex because any thread may ask.
std::vector<RECT> g_handleRects;

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// rectOf(100, 0, 1920, 1080) gives {100, 0, 2020, 1080}.
RECT rectOf(int x, int y, unsigned width, unsigned height)
{
    return {x, y, x + static_cast<LONG>(width), y + static_cast<LONG>(height)};
}

std::vector<Monitor> logicalMonitors(Display* d)
{
    std::vector<Monitor> monitors;
    int count = 0;
    // True asks for active monitors only; entries of zero width or height are skipped.
    XRRMonitorInfo* infos = XRRGetMonitors(d, x11::rootWindow(), True, &count);
    for (int i = 0; infos && i < count; ++i)
        if (infos[i].width > 0 && infos[i].height > 0)
            monitors.push_back({rectOf(infos[i].x, infos[i].y, infos[i].width, infos[i].height), infos[i].primary != 0});
    if (infos)
        XRRFreeMonitors(infos);
    return monitors;
}

std::vector<Monitor> activeCrtcs(Display* d)
{
    std::vector<Monitor> monitors;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, x11::rootWindow());
    if (!resources)
        return monitors;
    // With no primary output this is None, and then no CRTC is marked primary here.
    const RROutput primary = XRRGetOutputPrimary(d, x11::rootWindow());
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(d, resources, resources->crtcs[i]);
        if (!crtc)
            continue;
        // A CRTC whose mode is None drives nothing and is left out.
        if (crtc->mode != None && crtc->width > 0 && crtc->height > 0) {
            const bool drivesPrimary = std::find(crtc->outputs, crtc->outputs + crtc->noutput, primary)
                != crtc->outputs + crtc->noutput;
            monitors.push_back({rectOf(crtc->x, crtc->y, crtc->width, crtc->height), primary != None && drivesPrimary});
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return monitors;
}

// The monitors as the server sees them now; never empty while a display is open.
std::vector<Monitor> currentMonitors()
{
    Display* d = x11::display();
    if (!d)
        return {};
    std::vector<Monitor> monitors;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Only major version 1 is used. A 1.5 server that reports no monitors still falls back to its
    // CRTCs.
    if (XRRQueryExtension(d, &eventBase, &errorBase) && XRRQueryVersion(d, &major, &minor) && major == 1) {
        if (minor >= 5)
            monitors = logicalMonitors(d);
        if (monitors.empty() && minor >= 3)
            monitors = activeCrtcs(d);
    }
    // No RandR answer: the whole default screen at the origin is one monitor.
    if (monitors.empty())
        monitors.push_back({rectOf(0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))), true});
    // A layout without a primary output (Xvfb, many servers): the first monitor stands in.
    if (std::ranges::none_of(monitors, &Monitor::primary))
        monitors.front().primary = true;
    return monitors;
}

std::int64_t area(const RECT& rect)
{
    return static_cast<std::int64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
}

// How far a coordinate lies outside [start, end): 0 inside.
std::int64_t outside(LONG coordinate, LONG start, LONG end)
{
    // For the range [0, 1920), coordinate 1925 gives max(-1925, 6, 0) = 6, and -3 gives 3.
    return std::max<std::int64_t>({start - coordinate, coordinate - (end - 1), 0});
}

std::int64_t squaredDistance(const RECT& rect, POINT point)
{
    const std::int64_t dx = outside(point.x, rect.left, rect.right);
    const std::int64_t dy = outside(point.y, rect.top, rect.bottom);
    return dx * dx + dy * dy;
}

// Of the monitors containing the point, the smallest wins, so the more specific one is chosen when
// monitors overlap. With none, MONITOR_DEFAULTTONULL gives null and MONITOR_DEFAULTTOPRIMARY the
// primary. currentMonitors always marks one primary, so that find has a match. Any other flag
// gives the nearest monitor, and the first of equals on a tie.
const Monitor* monitorAt(const std::vector<Monitor>& monitors, POINT point, DWORD fallback)
{
    const Monitor* found = nullptr;
    for (const Monitor& monitor : monitors)
        if (squaredDistance(monitor.rect, point) == 0 && (!found || area(monitor.rect) < area(found->rect)))
            found = &monitor;
    if (found || monitors.empty() || fallback == MONITOR_DEFAULTTONULL)
        return found;
    if (fallback == MONITOR_DEFAULTTOPRIMARY)
        return &*std::ranges::find_if(monitors, &Monitor::primary);
    return &*std::ranges::min_element(monitors, {}, [point](const Monitor& m) { return squaredDistance(m.rect, point); });
}

HMONITOR handleFor(const RECT& rect)
{
    std::lock_guard lock(g_handlesMutex);
    auto known = std::ranges::find_if(g_handleRects, [&](const RECT& r) { return sameRect(r, rect); });
    if (known == g_handleRects.end())
        known = g_handleRects.insert(known, rect);
    return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(known - g_handleRects.begin()) + 1);
}

bool rectOfHandle(HMONITOR handle, RECT& rect)
{
    // Handle 0, or a number past the table, was never given out.
    const auto index = reinterpret_cast<std::uintptr_t>(handle);
    std::lock_guard lock(g_handlesMutex);
    if (index == 0 || index > g_handleRects.size())
        return false;
    rect = g_handleRects[index - 1];
    return true;
}

RECT intersection(const RECT& a, const RECT& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

} // namespace

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags)
{
    const std::vector<Monitor> monitors = currentMonitors();
    const Monitor* monitor = monitorAt(monitors, pt, dwFlags);
    return monitor ? handleFor(monitor->rect) : nullptr;
}

BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi)
{
    RECT rect{};
    if (!lpmi || lpmi->cbSize < sizeof(MONITORINFO) || !rectOfHandle(hMonitor, rect)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<Monitor> monitors = currentMonitors();
    const auto monitor = std::ranges::find_if(monitors, [&](const Monitor& m) { return sameRect(m.rect, rect); });
    if (monitor == monitors.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT work{};
    // The work area is clipped to this monitor. If the call fails, work stays empty and the
    // monitor's whole rectangle is used.
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = intersection(work, rect);
    lpmi->rcMonitor = rect;
    lpmi->rcWork = work.left < work.right && work.top < work.bottom ? work : rect;
    lpmi->dwFlags = monitor->primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC hdc, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData)
{
    // Only enumeration of the whole desktop is supported: no DC, no clip. The callback gets its
    // own copy of the rectangle. A FALSE return stops the loop, yet the function still returns
    // TRUE.
    if (hdc || lprcClip || !lpfnEnum) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (const Monitor& monitor : currentMonitors()) {
        RECT rect = monitor.rect;
        if (!lpfnEnum(handleFor(monitor.rect), nullptr, &rect, dwData))
            break;
    }
    return TRUE;
}
