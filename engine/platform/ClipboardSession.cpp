#include "ClipboardSession.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include <windows.h>

#include "core/EngineLogger.h"
#include "core/Utf8Scan.h"

namespace {

constexpr int kOpenAttempts = 5;
constexpr DWORD kOpenRetryMillis = 20;
constexpr std::int32_t kCannotLock = 0;
// The format that password managers offer, with kSecretMark as its data, on copies that a
// clipboard history must not keep.
constexpr const char* kPasswordManagerHint = "x-kde-passwordManagerHint";
constexpr std::string_view kSecretMark = "secret";

// Locks a global block for one read and unlocks it on every path.
class LockedBlock {
public:
    explicit LockedBlock(HANDLE block) : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
    ~LockedBlock()
    {
        if (data_)
            GlobalUnlock(block_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    const void* data() const { return data_; }
    SIZE_T size() const { return GlobalSize(block_); }

private:
    HANDLE block_;
    void* data_;
};

// The engine log, once it is made: the logger reads the clipboard (the debug switch) while it
// is being made, and a line from that read would make it again.
EngineLogger* engineLog()
{
    return EngineLogger::exists() ? EngineLogger::instance() : nullptr;
}

// The line for a read that failed because of its owner, and not because the clipboard changed
// meanwhile (the change's own update follows); null for other failures.
const char* ownerFailure(DWORD error)
{
    switch (error) {
    case WAIT_TIMEOUT:
        return "[ClipboardMgr] Clipboard read failed: the owner stopped answering (no answer within 3 s of the copy)";
    case ERROR_TIMEOUT:
        return "[ClipboardMgr] Clipboard read failed: the owner did not finish sending within the time limit (3 s "
               "from the copy)";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "[ClipboardMgr] Clipboard read failed: the text does not fit in memory";
    case ERROR_NOT_SUPPORTED:
        return "[ClipboardMgr] Clipboard read failed: the owner refused to hand over what it offered";
    default:
        return nullptr;
    }
}

} // namespace

ClipboardSession::ClipboardSession()
{
    open();
}

ClipboardSession::~ClipboardSession()
{
    close();
}

void ClipboardSession::open()
{
    locked = false;
    textFormat_.reset();
    pending_ = false;
    told_ = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kOpenAttempts && !locked; ++attempt) {
        SetLastError(ERROR_SUCCESS);
        locked = OpenClipboard(nullptr) != FALSE;
        if (!locked)
            Sleep(kOpenRetryMillis);
    }
    const DWORD error = GetLastError();
    EngineLogger* log = engineLog();
    // Copies that came and went before any reader came to them are missed: say so, and why.
    if (locked && log && error == ERROR_RETRY)
        log->info("[ClipboardMgr] Skipped copies that were replaced before they could be read");
    if (locked && log && error == ERROR_INVALID_WINDOW_HANDLE)
        log->info("[ClipboardMgr] Skipped copies whose owner went away before they could be read");
    if (!locked) {
        // The script that asked may not report the error it gets.
        if (log)
            log->warn("[ClipboardMgr] Cannot lock clipboard: another program held it through every attempt");
        if (ClipboardErrorHandler handler = clipboard_error_handler())
            handler(kCannotLock);
    }
}

void ClipboardSession::close()
{
    if (!locked)
        return;
    CloseClipboard();
    locked = false;
}

bool ClipboardSession::empty()
{
    textFormat_.reset();
    return EmptyClipboard() != FALSE;
}

bool ClipboardSession::available(unsigned format) const
{
    SetLastError(ERROR_SUCCESS);
    if (IsClipboardFormatAvailable(format))
        return true;
    noteFailure(GetLastError());
    return false;
}

void ClipboardSession::noteFailure(std::uint32_t error) const
{
    pending_ = pending_ || error == ERROR_IO_PENDING;
    EngineLogger* log = engineLog();
    if (!log || error == told_)
        return;
    // The script that asked may not report what it gets. An owner that has not answered yet
    // brings a clipboard update when it does: that is no failure yet.
    if (error == ERROR_IO_PENDING)
        log->debug("[ClipboardMgr] The clipboard's owner has not answered yet: its copy is read once it has");
    else if (ownerFailure(error))
        log->warn("{}", ownerFailure(error));
    else
        return;
    told_ = error;
}

bool ClipboardSession::is_available(ClipboardFormat format) const
{
    switch (format) {
    case clipboard_format::text:
        return available(CF_TEXT) || available(CF_UNICODETEXT) || available(CF_OEMTEXT);
    case clipboard_format::image:
        return available(CF_DIB);
    default:
        return format <= UINT32_MAX && available(static_cast<UINT>(format));
    }
}

void* ClipboardSession::clipboardData(unsigned format) const
{
    SetLastError(ERROR_SUCCESS);
    HANDLE data = GetClipboardData(format);
    if (data == nullptr)
        noteFailure(GetLastError());
    return data;
}

// With UTF-8 as the system's code page, CF_TEXT holds the text in UTF-8 already, as converting
// CF_UNICODETEXT gives it wherever it is valid UTF-8: it is read as it is, so a text of many
// megabytes makes neither a UTF-16 copy (two or four times its size) nor two conversions. Text
// that is not valid UTF-8 comes through CF_UNICODETEXT, whose conversion replaces what is not.
// Data the owner did not deliver is not asked for again in the other format: the read that
// follows fails, and says why, once.
unsigned ClipboardSession::findTextFormat() const
{
    if (GetACP() == CP_UTF8 && available(CF_TEXT)) {
        LockedBlock block(GetClipboardData(CF_TEXT));
        const auto* text = static_cast<const char*>(block.data());
        if (!text || isUtf8(std::string_view(text, strnlen(text, block.size()))))
            return CF_TEXT;
    }
    return available(CF_UNICODETEXT) ? CF_UNICODETEXT : CF_TEXT;
}

unsigned ClipboardSession::textFormat() const
{
    if (!textFormat_)
        textFormat_ = findTextFormat();
    return *textFormat_;
}

std::uint64_t ClipboardSession::data_length(ClipboardFormat format) const
{
    if (format != clipboard_format::text)
        return 0;
    if (textFormat() == CF_UNICODETEXT) {
        LockedBlock block(clipboardData(CF_UNICODETEXT));
        if (!block.data())
            return 0;
        const int length = WideCharToMultiByte(CP_UTF8, 0, static_cast<LPCWSTR>(block.data()), -1, nullptr, 0,
                                               nullptr, nullptr);
        return static_cast<std::uint64_t>(std::max(length, 0));
    }
    LockedBlock block(clipboardData(CF_TEXT));
    if (!block.data())
        return 0;
    return strnlen(static_cast<const char*>(block.data()), block.size()) + 1;
}

bool ClipboardSession::read_data(ClipboardFormat format, char* buffer, std::size_t size) const
{
    if (buffer == nullptr || format != clipboard_format::text || !is_available(format))
        return false;
    if (textFormat() == CF_UNICODETEXT) {
        // The conversion fails when the buffer cannot hold the whole text and its terminator,
        // so the text is not measured again first (a pass over every character).
        LockedBlock block(clipboardData(CF_UNICODETEXT));
        if (!block.data())
            return false;
        const int capacity = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
        return WideCharToMultiByte(CP_UTF8, 0, static_cast<LPCWSTR>(block.data()), -1, buffer, capacity, nullptr,
                                   nullptr)
            > 0;
    }
    // ANSI text as it is (UTF-8 above); never more than the block holds.
    LockedBlock block(clipboardData(CF_TEXT));
    if (!block.data())
        return false;
    std::memcpy(buffer, block.data(), std::min<std::size_t>(size, block.size()));
    return true;
}

bool ClipboardSession::write_data(ClipboardFormat format, const char* bytes, std::size_t size)
{
    if (format != clipboard_format::text || size == 0)
        return false;
    const int length = static_cast<int>(size);
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
    if (units <= 0)
        return false;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (static_cast<SIZE_T>(units) + 1) * sizeof(WCHAR));
    if (block == nullptr)
        return false;
    MultiByteToWideChar(CP_UTF8, 0, bytes, length, static_cast<LPWSTR>(GlobalLock(block)), units);
    GlobalUnlock(block);
    if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
        GlobalFree(block);
        return false;
    }
    return true;
}

bool ClipboardSession::is_marked_secret() const
{
    static const UINT hintFormat = RegisterClipboardFormatA(kPasswordManagerHint);
    if (!locked || hintFormat == 0 || !available(hintFormat))
        return false;
    LockedBlock block(clipboardData(hintFormat));
    return block.data() && std::string_view(static_cast<const char*>(block.data()), block.size()) == kSecretMark;
}
