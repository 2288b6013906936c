// The Windows clipboard over the X11 CLIPBOARD selection.
// - OpenClipboard asks the owner for its TARGETS. X11 has no clipboard lock; an owner that
//   does not answer is the X11 form of a clipboard held by another program: the attempt
//   fails, and a caller's retries keep waiting for the same answer (kOpenWait below).
// - CF_UNICODETEXT, CF_TEXT and CF_OEMTEXT are all offered when the owner has any text
//   target (Windows, too, makes each text format from the others); text reaches the caller
//   as UTF-16 or as UTF-8 bytes, cut at the first NUL. CF_DIB and CF_BITMAP are available
//   when the owner offers an image/* target.
// - RegisterClipboardFormatA names an X target; such a format is available when the owner
//   offers that target, and GetClipboardData gives its bytes as they came.
// - An owner's TARGETS are asked once and kept until the clipboard changes. An owner that
//   answers them after OpenClipboard gave up raises WM_CLIPBOARDUPDATE again when the answer
//   comes, so a slow owner's copy is read then rather than lost. An owner that takes the
//   clipboard while OpenClipboard asks its predecessor is asked in turn.
// - A data transfer fails when the owner stays silent for a second (last error WAIT_TIMEOUT)
//   or has not finished after kTransferLimit (ERROR_TIMEOUT), however it trickles, and a text
//   that does not fit in memory fails with ERROR_NOT_ENOUGH_MEMORY; a session
//   remembers a failed format, so it is never waited for twice. The data always comes from
//   the owner whose targets the session saw: when the clipboard changed in between (the same
//   window may take it again with new data), the transfer fails (ERROR_INVALID_DATA) and the
//   change's own WM_CLIPBOARDUPDATE follows.
// - Copies that nobody read: each change counts, and a copy is done with once data of it was
//   read, it was found without text, or its reader emptied the clipboard. An OpenClipboard
//   that comes after copies nobody read (replaced before a reader came to them, or while it
//   read them) succeeds with last error ERROR_RETRY, once for those copies.
// - SetClipboardData makes us the owner of CLIPBOARD and PRIMARY (terminals paste PRIMARY
//   on Shift+Insert); our own text is read back from our copy, without asking the server.
//   EmptyClipboard without a new text empties CLIPBOARD when the clipboard is closed.
// - AddClipboardFormatListener: XFixes reports every new CLIPBOARD owner, ours included, and
//   an owner that goes away (the clipboard is then empty) as WM_CLIPBOARDUPDATE to each
//   listening window.
// Limits: no image data, registered formats are read only (names are case-sensitive, as X
// atoms are), no delayed rendering (a null handle).
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include "selection_owner.h"
#include "selection_reader.h"
#include "text_targets.h"
#include "win32/clipboard.h"
#include "win32/errors.h"
#include "win32/memory.h"
#include "win32/message.h"
#include "win32/mutex.h"
#include "win32/unicode.h"
#include "window_table.h"
#include "x11_connection.h"

namespace win32 {

namespace {

using selection::Clock;
using selection::ConversionState;

// How long an OpenClipboard that asks the owner waits for its TARGETS; later attempts only
// look whether the answer has come, for as long as the request may still be answered. A
// caller that retries as Windows programs do (5 attempts 20 ms apart) thus gives up on an
// owner that never answers after about 120 ms.
constexpr auto kOpenWait = std::chrono::milliseconds(20);
constexpr auto kOpenRequestLifetime = std::chrono::seconds(1);
// Without a clipboard open, one answer is waited for as long as Windows retries a lock.
constexpr auto kQueryWait = std::chrono::milliseconds(100);
// A data transfer (INCR included) ends when the owner stays silent this long, and ends
// whatever the owner does after kTransferLimit: a read holds the calling thread no longer.
constexpr auto kTransferSilence = std::chrono::milliseconds(1000);
constexpr auto kTransferLimit = std::chrono::seconds(3);
// Windows numbers registered formats from here.
constexpr UINT kFirstRegisteredFormat = 0xC000;

struct ClipboardView {
    std::optional<std::string> ownText;
    Window owner = None;
    std::vector<Atom> targets;
    // g_ownerChanges when the view was taken.
    std::uint64_t ownerChanges = 0;
};

struct OpenState {
    std::optional<std::thread::id> thread;
    ClipboardView view;
    bool emptied = false;
    bool written = false;
    std::unordered_map<UINT, HGLOBAL> data;
    // Formats whose transfer failed in this session, with the error it left.
    std::unordered_map<UINT, DWORD> failures;
};

std::mutex g_mutex;
OpenState g_open;
HGLOBAL g_lastWrittenBlock = nullptr;

std::mutex g_formatsMutex;
std::vector<std::string> g_registeredFormats;

std::mutex g_listenersMutex;
std::vector<HWND> g_listeners;
bool g_followingOwners = false;
// Owner changes seen so far; a view taken before the latest is out of date.
std::atomic<std::uint64_t> g_ownerChanges = 0;
// Guarded by g_mutex: the current owner's view, so that a reader asks an owner for its TARGETS
// once; the owner changes up to which every copy is done with.
std::optional<ClipboardView> g_ownerView;
std::uint64_t g_doneChanges = 0;

Atom clipboardAtom()
{
    return x11::atom("CLIPBOARD");
}

bool isTextFormat(UINT format)
{
    return format == CF_TEXT || format == CF_UNICODETEXT || format == CF_OEMTEXT;
}

bool isImageFormat(UINT format)
{
    return format == CF_DIB || format == CF_BITMAP || format == CF_DIBV5;
}

// The X target of a registered format; None for any other number.
Atom registeredTarget(UINT format)
{
    std::lock_guard lock(g_formatsMutex);
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= g_registeredFormats.size())
        return None;
    return x11::atom(g_registeredFormats[format - kFirstRegisteredFormat].c_str());
}

std::vector<Atom> atomsOf(const selection::SelectionData& data)
{
    if (data.format != 32)
        return {};
    const auto* values = reinterpret_cast<const unsigned long*>(data.bytes.data());
    return {values, values + data.bytes.size() / sizeof(unsigned long)};
}

void notifyListeners()
{
    std::vector<HWND> listeners;
    {
        std::lock_guard lock(g_listenersMutex);
        listeners = g_listeners;
    }
    for (HWND hwnd : listeners) {
        if (!PostMessageW(hwnd, WM_CLIPBOARDUPDATE, 0, 0)) {
            std::lock_guard lock(g_listenersMutex);
            std::erase(g_listeners, hwnd);
        }
    }
}

void onSelectionOwnerChange(XEvent& event)
{
    const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    if (notify.selection != clipboardAtom())
        return;
    ++g_ownerChanges;
    selection::abandonConversion(clipboardAtom());
    notifyListeners();
}

// XFixes reports every new owner of CLIPBOARD and every owner that goes away: for the
// listeners, and so that a request to an owner that went away is not waited for.
bool followOwners(Display* display)
{
    std::lock_guard lock(g_listenersMutex);
    if (g_followingOwners)
        return true;
    int eventBase = 0, errorBase = 0, major = 5, minor = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase) || !XFixesQueryVersion(display, &major, &minor))
        return false;
    g_followingOwners = true;
    x11::addEventHandler(eventBase + XFixesSelectionNotify, onSelectionOwnerChange);
    // An owner that goes away (closes or loses its window) changes the clipboard too, and a
    // request to it is never answered.
    XFixesSelectSelectionInput(display, x11::helperWindow(), clipboardAtom(),
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                   | XFixesSelectionClientCloseNotifyMask);
    XFlush(display);
    return true;
}

// The owner's answer to a request that OpenClipboard gave up waiting for is an update of its
// own, as long as a reader can still collect it.
void notifyWhenAnswered(Window owner)
{
    selection::whenAnsweredLate([owner] {
        if (selection::conversionRequested(clipboardAtom(), x11::atom("TARGETS"), owner,
                                           Clock::now() - kOpenRequestLifetime))
            notifyListeners();
    });
}

// The clipboard as seen now: our own text, nothing, or the owner's TARGETS. An owner that
// comes while its predecessor is asked is asked in turn, within the wait. Empty while the
// owner has not answered within the wait. Call with g_mutex held.
std::optional<ClipboardView> readView(std::chrono::milliseconds wait)
{
    Display* display = x11::display();
    if (!display)
        return ClipboardView{};
    const bool following = followOwners(display);
    const Atom targets = x11::atom("TARGETS");
    const auto giveUp = Clock::now() + wait;
    for (;;) {
        const Window owner = XGetSelectionOwner(display, clipboardAtom());
        // A new owner's window may carry the id of an old one: its owner change, queued before
        // the reply above, must end an old request and the view kept of the old owner first.
        x11::processEvents();
        const std::uint64_t changes = g_ownerChanges;
        if (owner == None)
            return ClipboardView{std::nullopt, None, {}, changes};
        if (owner == x11::helperWindow())
            return ClipboardView{selection::ownedClipboardText(), owner, {}, changes};
        if (following && g_ownerView && g_ownerView->owner == owner && g_ownerView->ownerChanges == changes)
            return g_ownerView;
        auto deadline = Clock::now();
        if (!selection::conversionRequested(clipboardAtom(), targets, owner, deadline - kOpenRequestLifetime)) {
            selection::requestConversion(clipboardAtom(), targets, owner);
            deadline = giveUp;
        }
        if (selection::waitForConversion(deadline) == ConversionState::Pending) {
            notifyWhenAnswered(owner);
            return std::nullopt;
        }
        const selection::SelectionData answer = selection::takeConversion();
        if (g_ownerChanges == changes) {
            // An owner that refuses TARGETS offers nothing we could name.
            ClipboardView view{std::nullopt, owner, atomsOf(answer), changes};
            if (following)
                g_ownerView = view;
            return view;
        }
        if (Clock::now() >= giveUp)
            return std::nullopt;
    }
}

// Whether copies before the view's came and went without being done with; they are reported
// once.
bool passedOverCopies(const ClipboardView& view)
{
    if (view.ownerChanges <= g_doneChanges + 1)
        return false;
    g_doneChanges = view.ownerChanges - 1;
    return true;
}

void doneWith(const ClipboardView& view)
{
    g_doneChanges = std::max(g_doneChanges, view.ownerChanges);
}

bool hasImageTarget(const std::vector<Atom>& targets)
{
    Display* display = x11::display();
    return std::ranges::any_of(targets, [display](Atom target) {
        char* name = XGetAtomName(display, target);
        const bool image = name && std::strncmp(name, "image/", 6) == 0;
        if (name)
            XFree(name);
        return image;
    });
}

bool isAvailable(const ClipboardView& view, UINT format)
{
    if (view.ownText)
        return isTextFormat(format);
    if (isTextFormat(format)) {
        const auto textTargets = selection::textTargets();
        return std::ranges::any_of(view.targets, [&](Atom target) {
            return std::ranges::find(textTargets, target) != textTargets.end();
        });
    }
    if (const Atom target = registeredTarget(format); target != None)
        return std::ranges::find(view.targets, target) != view.targets.end();
    return isImageFormat(format) && hasImageTarget(view.targets);
}

// The target's data from the owner the view was taken from; on failure the last error
// tells why.
std::optional<selection::SelectionData> fetch(const ClipboardView& view, Atom target)
{
    const bool replaced = XGetSelectionOwner(x11::display(), clipboardAtom()) != view.owner;
    // Owner changes queued before the reply above count.
    x11::processEvents();
    if (replaced || g_ownerChanges != view.ownerChanges) {
        SetLastError(ERROR_INVALID_DATA);
        return std::nullopt;
    }
    selection::requestConversion(clipboardAtom(), target, view.owner);
    const auto deadline = Clock::now() + kTransferLimit;
    const ConversionState state = selection::waitWhileTransferring(kTransferSilence, deadline);
    selection::SelectionData data = selection::takeConversion();
    if (state == ConversionState::Done)
        return data;
    if (state == ConversionState::Failed)
        SetLastError(ERROR_INVALID_DATA);
    else if (state == ConversionState::OutOfMemory)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    else
        SetLastError(Clock::now() >= deadline ? ERROR_TIMEOUT : WAIT_TIMEOUT);
    return std::nullopt;
}

std::optional<std::string> fetchText(const ClipboardView& view)
{
    if (view.ownText)
        return view.ownText;
    const auto preferred = selection::textTargets();
    auto target = std::ranges::find_if(preferred, [&](Atom candidate) {
        return std::ranges::find(view.targets, candidate) != view.targets.end();
    });
    if (target == preferred.end())
        return std::nullopt;
    auto data = fetch(view, *target);
    if (!data)
        return std::nullopt;
    return data->type == XA_STRING ? selection::latin1ToUtf8(data->bytes) : std::move(data->bytes);
}

HGLOBAL bytesBlock(const std::string& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (block && !bytes.empty()) {
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

HGLOBAL textBlock(UINT format, std::string utf8)
{
    utf8.resize(strnlen(utf8.c_str(), utf8.size()));
    const int length = static_cast<int>(utf8.size());
    const int units = format == CF_UNICODETEXT && length > 0
        ? MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0)
        : 0;
    const SIZE_T size = format == CF_UNICODETEXT ? (static_cast<SIZE_T>(units) + 1) * sizeof(WCHAR) : utf8.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    void* bytes = GlobalLock(block);
    if (format == CF_UNICODETEXT)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, static_cast<LPWSTR>(bytes), units);
    else
        std::memcpy(bytes, utf8.data(), utf8.size());
    GlobalUnlock(block);
    return block;
}

std::optional<std::string> textOfBlock(UINT format, HGLOBAL block)
{
    const SIZE_T size = GlobalSize(block);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    if (!bytes)
        return std::nullopt;
    std::string text;
    if (format == CF_UNICODETEXT) {
        const auto* wide = reinterpret_cast<const WCHAR*>(bytes);
        const int units = static_cast<int>(std::find(wide, wide + size / sizeof(WCHAR), 0) - wide);
        text.resize(units > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr) : 0);
        if (!text.empty())
            WideCharToMultiByte(CP_UTF8, 0, wide, units, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
    } else {
        text.assign(bytes, strnlen(bytes, size));
    }
    GlobalUnlock(block);
    return text;
}

// Transfers the format's data from the owner into a new block; null on failure.
HGLOBAL fetchBlock(UINT format)
{
    if (isTextFormat(format)) {
        auto text = fetchText(g_open.view);
        return text ? textBlock(format, std::move(*text)) : nullptr;
    }
    auto data = fetch(g_open.view, registeredTarget(format));
    return data ? bytesBlock(data->bytes) : nullptr;
}

void freeSessionData()
{
    for (auto& [format, block] : g_open.data)
        GlobalFree(block);
    g_open.data.clear();
    g_open.failures.clear();
}

bool openedHere()
{
    return g_open.thread == std::this_thread::get_id();
}

} // namespace

} // namespace win32

using namespace win32;

BOOL OpenClipboard(HWND)
{
    std::lock_guard lock(g_mutex);
    if (g_open.thread)
        return openedHere() ? TRUE : FALSE;
    auto view = readView(kOpenWait);
    if (!view) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const bool passedOver = passedOverCopies(*view);
    g_open = OpenState{std::this_thread::get_id(), std::move(*view)};
    SetLastError(passedOver ? ERROR_RETRY : ERROR_SUCCESS);
    return TRUE;
}

BOOL CloseClipboard()
{
    std::lock_guard lock(g_mutex);
    if (!openedHere())
        return FALSE;
    if (g_open.emptied && !g_open.written)
        selection::clearClipboard();
    freeSessionData();
    g_open = OpenState{};
    return TRUE;
}

BOOL EmptyClipboard()
{
    std::lock_guard lock(g_mutex);
    if (!openedHere())
        return FALSE;
    freeSessionData();
    doneWith(g_open.view);
    g_open.view = ClipboardView{};
    g_open.emptied = true;
    g_open.written = false;
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    std::lock_guard lock(g_mutex);
    if (openedHere()) {
        const bool available = isAvailable(g_open.view, format);
        // A text reader has nothing to read in a copy without text.
        if (!available && isTextFormat(format))
            doneWith(g_open.view);
        return available ? TRUE : FALSE;
    }
    const auto view = readView(kQueryWait);
    return view && isAvailable(*view, format) ? TRUE : FALSE;
}

HANDLE GetClipboardData(UINT format)
{
    std::lock_guard lock(g_mutex);
    const bool readable = isTextFormat(format) || registeredTarget(format) != None;
    if (!openedHere() || !readable || !isAvailable(g_open.view, format))
        return nullptr;
    if (auto cached = g_open.data.find(format); cached != g_open.data.end())
        return cached->second;
    if (auto failed = g_open.failures.find(format); failed != g_open.failures.end()) {
        SetLastError(failed->second);
        return nullptr;
    }
    HGLOBAL block = fetchBlock(format);
    if (!block) {
        g_open.failures[format] = GetLastError();
        return nullptr;
    }
    g_open.data[format] = block;
    doneWith(g_open.view);
    return block;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    std::lock_guard lock(g_mutex);
    if (!openedHere() || !data || !isTextFormat(format))
        return nullptr;
    const std::optional<std::string> text = textOfBlock(format, data);
    if (!text || !selection::own(*text))
        return nullptr;
    // The clipboard owns the block from now on; we keep it until the next write.
    if (g_lastWrittenBlock && g_lastWrittenBlock != data)
        GlobalFree(g_lastWrittenBlock);
    g_lastWrittenBlock = data;
    freeSessionData();
    g_open.view = ClipboardView{*text, x11::helperWindow(), {}};
    g_open.written = true;
    return data;
}

UINT RegisterClipboardFormatA(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(g_formatsMutex);
    auto known = std::ranges::find(g_registeredFormats, name);
    if (known == g_registeredFormats.end())
        known = g_registeredFormats.insert(known, name);
    return kFirstRegisteredFormat + static_cast<UINT>(known - g_registeredFormats.begin());
}

BOOL AddClipboardFormatListener(HWND hwnd)
{
    Display* display = x11::display();
    if (!display || !liveWindow(hwnd) || !followOwners(display))
        return FALSE;
    std::lock_guard lock(g_listenersMutex);
    if (std::ranges::find(g_listeners, hwnd) == g_listeners.end())
        g_listeners.push_back(hwnd);
    return TRUE;
}

BOOL RemoveClipboardFormatListener(HWND hwnd)
{
    std::lock_guard lock(g_listenersMutex);
    return std::erase(g_listeners, hwnd) > 0 ? TRUE : FALSE;
}
