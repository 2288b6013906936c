// The Windows clipboard over the X11 CLIPBOARD selection.
// - X11 has no clipboard lock: OpenClipboard fails only while another thread of ours has the
//   clipboard open (ERROR_ACCESS_DENIED). It asks the owner for its TARGETS and waits kOpenWait
//   for them; an owner that has not answered by then holds nobody up: the session opens with
//   the owner's offer unknown, and its reads (IsClipboardFormatAvailable, GetClipboardData) find
//   nothing, with the last error below. Writing needs nothing of the owner: EmptyClipboard and
//   SetClipboardData replace its copy, as any X client may take the selection.
// - CF_UNICODETEXT, CF_TEXT and CF_OEMTEXT are all offered when the owner has any text
//   target (Windows, too, makes each text format from the others); text reaches the caller
//   as UTF-16 or as UTF-8 bytes, cut at the first NUL. CF_DIB and CF_BITMAP are available
//   when the owner offers an image/* target.
// - RegisterClipboardFormatA names an X target; such a format is available when the owner
//   offers that target, and GetClipboardData gives its bytes as they came.
// - A copy (one owner change) is read within kReadLimit of its first read, TARGETS and data,
//   INCR included: one request at a time, each target asked once, and what came kept until the
//   clipboard changes (a text is handed to one reader, so that a copy of many megabytes is not
//   kept twice). No call waits long for an owner: an answer that has not come within kOpenWait
//   (TARGETS, on OpenClipboard) or kDataWait (GetClipboardData) leaves the session's reads
//   failing with last error ERROR_IO_PENDING; the transfer goes on while the thread pumps
//   messages, and when it has ended, or the limit has passed, WM_CLIPBOARDUPDATE comes again, so
//   that a slow owner's copy is read then rather than lost. Past the limit a read that has not
//   ended fails: with WAIT_TIMEOUT when the owner never answered (TARGETS or data), ERROR_TIMEOUT
//   when it had begun sending; a text that does not fit in memory fails with
//   ERROR_NOT_ENOUGH_MEMORY, and data that its owner refused (or that could not be read) with
//   ERROR_NOT_SUPPORTED. A session remembers a failed format, so it is never waited for twice.
//   An owner that takes the clipboard while OpenClipboard asks its predecessor is asked in turn.
// - The data always comes from the owner whose targets the session saw: when the clipboard
//   changed in between (the same window may take it again with new data), the transfer fails
//   (ERROR_INVALID_DATA) and the change's own WM_CLIPBOARDUPDATE follows.
// - Copies that nobody read: a copy is done with once data of it was read, it was found without
//   text, a reader that saw its offer emptied the clipboard, or its read failed for its owner's
//   sake (the limit, memory, a refusal).
//   EmptyClipboard ends a read of the copy still under way (it raises no update). An OpenClipboard
//   that comes after copies nobody was done with succeeds with a last error that tells, once,
//   what became of them, oldest first and one kind per open: ERROR_RETRY for copies that other
//   copies (ours included) replaced, ERROR_INVALID_WINDOW_HANDLE for copies whose owner went away
//   first.
// - SetClipboardData makes us the owner of CLIPBOARD and PRIMARY (terminals paste PRIMARY
//   on Shift+Insert); our own text is read back from our copy, without asking the server.
//   EmptyClipboard without a new text empties CLIPBOARD when the clipboard is closed.
// - AddClipboardFormatListener: XFixes reports every new CLIPBOARD owner, ours included, and
//   an owner that goes away (the clipboard is then empty) as WM_CLIPBOARDUPDATE to each
//   listening window.
// Limits: no image data, registered formats are read only (names are case-sensitive, as X
// atoms are), no delayed rendering (a null handle).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include "clipboard_changes.h"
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

// How long an OpenClipboard that asks the owner waits for its TARGETS; later opens only look
// whether the answer has come. A reader reads the copy at the update that the answer raises.
constexpr auto kOpenWait = std::chrono::milliseconds(20);
// Without a clipboard open, one answer is waited for as long as Windows retries a lock.
constexpr auto kQueryWait = std::chrono::milliseconds(100);
// How long a GetClipboardData that asks the owner waits for the data: a prompt owner's text
// comes within one call, a longer transfer goes on while the thread does its other work.
constexpr auto kDataWait = std::chrono::milliseconds(50);
// A copy's read ends this long after it began, whatever its owner does.
constexpr auto kReadLimit = std::chrono::seconds(3);
// Windows numbers registered formats from here.
constexpr UINT kFirstRegisteredFormat = 0xC000;

struct ClipboardView {
    std::optional<std::string> ownText;
    Window owner = None;
    std::vector<Atom> targets;
    // The owner changes when the view was taken: the copy's number.
    std::uint64_t ownerChanges = 0;
    // While the owner's targets are unknown, the last error that reads of the view leave:
    // ERROR_IO_PENDING while they are on their way, WAIT_TIMEOUT once the limit has passed.
    DWORD unanswered = ERROR_SUCCESS;
};

// What has been read of the copy on the clipboard, kept until it changes.
struct CopyRead {
    std::uint64_t ownerChanges = 0;
    Window owner = None;
    // Its read began kReadLimit before this.
    Clock::time_point limit;
    std::optional<std::vector<Atom>> targets;
    // Answers not handed over yet, and targets whose read failed with the last error it left.
    std::unordered_map<Atom, selection::SelectionData> answers;
    std::unordered_map<Atom, DWORD> failures;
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
// Guarded by g_mutex: the copy being read.
std::optional<CopyRead> g_copy;

std::mutex g_formatsMutex;
std::vector<std::string> g_registeredFormats;

std::mutex g_listenersMutex;
std::vector<HWND> g_listeners;
bool g_followingOwners = false;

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
    const bool ownerLeft = notify.subtype != XFixesSetSelectionOwnerNotify;
    clipboard_changes::record(ownerLeft ? None : notify.owner);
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

// The record of the copy that the owner's window holds at that count of owner changes; a new
// one when the clipboard changed. Call with g_mutex held.
CopyRead& copyOf(Window owner, std::uint64_t changes)
{
    if (!g_copy || g_copy->owner != owner || g_copy->ownerChanges != changes)
        g_copy = CopyRead{changes, owner, Clock::now() + kReadLimit, std::nullopt, {}, {}};
    return *g_copy;
}

// Whether the latest request was made of this copy: a request is abandoned when the clipboard
// changes, so one still uncollected is the current copy's.
bool inFlightFor(const selection::ConversionStatus& latest, const CopyRead& copy)
{
    return !latest.collected && latest.selection == clipboardAtom() && latest.owner == copy.owner;
}

bool settledFor(const CopyRead& copy, Atom target)
{
    if (target == x11::atom("TARGETS"))
        return copy.targets.has_value();
    return copy.answers.contains(target) || copy.failures.contains(target);
}

// Keeps with the copy how its latest request ended: TARGETS as its targets (an owner that
// refuses them offers nothing we could name), data as an answer, or the failure. Past the
// copy's limit a data transfer still under way is given up; TARGETS are still looked for, so
// that an owner that answers at last can be opened again. Call with g_mutex held.
void settle(CopyRead& copy)
{
    const selection::ConversionStatus latest = selection::latestConversion();
    const bool isTargets = latest.target == x11::atom("TARGETS");
    const bool overdue = Clock::now() >= copy.limit;
    if (!inFlightFor(latest, copy) || (latest.state == ConversionState::Pending && (!overdue || isTargets)))
        return;
    selection::SelectionData data = selection::takeConversion();
    if (isTargets) {
        copy.targets = latest.state == ConversionState::Done ? atomsOf(data) : std::vector<Atom>{};
        return;
    }
    switch (latest.state) {
    case ConversionState::Done: copy.answers[latest.target] = std::move(data); break;
    case ConversionState::Pending: copy.failures[latest.target] = latest.sending ? ERROR_TIMEOUT : WAIT_TIMEOUT; break;
    case ConversionState::OutOfMemory: copy.failures[latest.target] = ERROR_NOT_ENOUGH_MEMORY; break;
    case ConversionState::Failed: copy.failures[latest.target] = ERROR_NOT_SUPPORTED; break;
    }
}

enum class Reply { Settled, Pending, Replaced };

// Asks the copy's owner for target, once per copy, and waits until `until` when this call
// asks. While another request of the copy is under way, this target's turn has not come.
// Settled: the answer or the failure is kept with the copy. Pending: the last error is
// ERROR_IO_PENDING when WM_CLIPBOARDUPDATE follows the end of the request under way, or
// WAIT_TIMEOUT past the copy's limit. Replaced: the clipboard changed meanwhile. Call with
// g_mutex held.
Reply converse(CopyRead& copy, Atom target, Clock::time_point until)
{
    x11::processEvents();
    if (clipboard_changes::count() != copy.ownerChanges)
        return Reply::Replaced;
    settle(copy);
    if (!settledFor(copy, target) && !inFlightFor(selection::latestConversion(), copy)) {
        selection::requestConversion(clipboardAtom(), target, copy.owner);
        selection::waitForConversion(until);
        if (clipboard_changes::count() != copy.ownerChanges)
            return Reply::Replaced;
        settle(copy);
    }
    if (settledFor(copy, target))
        return Reply::Settled;
    if (Clock::now() >= copy.limit) {
        SetLastError(WAIT_TIMEOUT);
        return Reply::Pending;
    }
    selection::whenSettled(copy.limit, notifyListeners);
    SetLastError(ERROR_IO_PENDING);
    return Reply::Pending;
}

// The clipboard as seen now: our own text, nothing, or the owner's TARGETS. An owner that
// comes while its predecessor is asked is asked in turn, within the wait. Unanswered while the
// owner has not answered (with the last error that converse leaves). Call with g_mutex held.
ClipboardView readView(std::chrono::milliseconds wait)
{
    Display* display = x11::display();
    if (!display)
        return ClipboardView{};
    followOwners(display);
    const auto giveUp = Clock::now() + wait;
    for (;;) {
        const Window owner = XGetSelectionOwner(display, clipboardAtom());
        // A new owner's window may carry the id of an old one: its owner change, queued before
        // the reply above, must end an old request and the record kept of the old copy first.
        x11::processEvents();
        const std::uint64_t changes = clipboard_changes::count();
        if (owner == None)
            return ClipboardView{std::nullopt, None, {}, changes};
        if (owner == x11::helperWindow())
            return ClipboardView{selection::ownedClipboardText(), owner, {}, changes};
        CopyRead& copy = copyOf(owner, changes);
        const Reply reply = converse(copy, x11::atom("TARGETS"), giveUp);
        if (reply == Reply::Settled)
            return ClipboardView{std::nullopt, owner, *copy.targets, changes};
        if (reply == Reply::Pending)
            return ClipboardView{std::nullopt, owner, {}, changes, GetLastError()};
        if (Clock::now() >= giveUp) {
            // The new owner is asked by the read that its own update brings.
            return ClipboardView{std::nullopt, None, {}, clipboard_changes::count(), ERROR_IO_PENDING};
        }
    }
}

void doneWith(const ClipboardView& view)
{
    clipboard_changes::doneWith(view.ownerChanges);
}

// Whether the view's owner has not told its targets: the last error then says why, and a reader
// told that the owner let the limit pass is done with the copy.
bool unanswered(const ClipboardView& view)
{
    if (view.unanswered == ERROR_SUCCESS)
        return false;
    if (view.unanswered == WAIT_TIMEOUT)
        doneWith(view);
    SetLastError(view.unanswered);
    return true;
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
// tells why. A text is handed over once; other data stays with the copy.
std::optional<selection::SelectionData> fetch(const ClipboardView& view, Atom target)
{
    const bool replaced = XGetSelectionOwner(x11::display(), clipboardAtom()) != view.owner;
    // Owner changes queued before the reply above count.
    x11::processEvents();
    const bool changed = clipboard_changes::count() != view.ownerChanges;
    if (replaced || changed || !g_copy || g_copy->ownerChanges != view.ownerChanges) {
        SetLastError(ERROR_INVALID_DATA);
        return std::nullopt;
    }
    CopyRead& copy = *g_copy;
    const Reply reply = converse(copy, target, Clock::now() + kDataWait);
    if (reply == Reply::Replaced)
        SetLastError(ERROR_INVALID_DATA);
    if (reply != Reply::Settled)
        return std::nullopt;
    if (const auto failed = copy.failures.find(target); failed != copy.failures.end()) {
        SetLastError(failed->second);
        return std::nullopt;
    }
    const auto answer = copy.answers.find(target);
    const auto textTargets = selection::textTargets();
    if (std::ranges::find(textTargets, target) == textTargets.end())
        return answer->second;
    selection::SelectionData text = std::move(answer->second);
    copy.answers.erase(answer);
    return text;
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

HGLOBAL textBlock(UINT format, std::string_view utf8)
{
    utf8 = utf8.substr(0, strnlen(utf8.data(), utf8.size()));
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
        // A text is handed over once: the session's other text formats are made from its bytes.
        for (UINT bytes : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
            if (auto made = g_open.data.find(bytes); made != g_open.data.end())
                return textBlock(format, textOfBlock(bytes, made->second).value_or(std::string()));
        const auto text = fetchText(g_open.view);
        return text ? textBlock(format, *text) : nullptr;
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
    if (openedHere())
        return TRUE;
    if (g_open.thread) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    ClipboardView view = readView(kOpenWait);
    const DWORD passedOver = clipboard_changes::tellPassedOver(view.ownerChanges);
    g_open = OpenState{std::this_thread::get_id(), std::move(view)};
    SetLastError(passedOver);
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
    // A copy whose offer has not come is replaced unseen: the next open tells of it.
    if (g_open.view.unanswered == ERROR_SUCCESS)
        doneWith(g_open.view);
    // A read of the copy still under way is of no use now, and raises no update.
    selection::abandonConversion(clipboardAtom());
    g_open.view = ClipboardView{};
    g_open.emptied = true;
    g_open.written = false;
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    std::lock_guard lock(g_mutex);
    if (openedHere()) {
        if (unanswered(g_open.view))
            return FALSE;
        const bool available = isAvailable(g_open.view, format);
        // A text reader has nothing to read in a copy without text.
        if (!available && isTextFormat(format))
            doneWith(g_open.view);
        return available ? TRUE : FALSE;
    }
    const ClipboardView view = readView(kQueryWait);
    return !unanswered(view) && isAvailable(view, format) ? TRUE : FALSE;
}

HANDLE GetClipboardData(UINT format)
{
    std::lock_guard lock(g_mutex);
    const bool readable = isTextFormat(format) || registeredTarget(format) != None;
    if (!openedHere() || unanswered(g_open.view) || !readable || !isAvailable(g_open.view, format))
        return nullptr;
    if (auto cached = g_open.data.find(format); cached != g_open.data.end())
        return cached->second;
    if (auto failed = g_open.failures.find(format); failed != g_open.failures.end()) {
        SetLastError(failed->second);
        return nullptr;
    }
    HGLOBAL block = fetchBlock(format);
    if (!block) {
        const DWORD error = GetLastError();
        g_open.failures[format] = error;
        // The caller is told why the copy's read failed.
        if (error == WAIT_TIMEOUT || error == ERROR_TIMEOUT || error == ERROR_NOT_ENOUGH_MEMORY
            || error == ERROR_NOT_SUPPORTED)
            doneWith(g_open.view);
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
