#include "ClipboardAccess.h"

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "ClipboardSession.h"
#include "core/EngineLogger.h"

namespace {

constexpr const char* kErrorMessages[] = {"Cannot lock clipboard", "Image format is not supported"};

ClipboardErrorHandler errorHandler = throw_clipboard_error;

// How often a paste looks again for an owner's answer that is on its way, and when it gives up
// on a clipboard whose copies keep changing (one copy's read ends by itself sooner).
constexpr std::chrono::milliseconds kPendingPastePoll{20};
constexpr std::chrono::seconds kLongestPasteWait{5};

// Whether the session's copy is kept from this reader; said once in the log, never with the text.
// A mark still on its way keeps the copy back until the update that its answer brings.
bool withheld(const ClipboardSession& session, ClipboardReader reader)
{
    if (reader != ClipboardReader::monitor)
        return false;
    const bool secret = session.is_marked_secret();
    if (session.is_pending())
        return true;
    if (secret)
        EngineLogger::instance()->info("[ClipboardMgr] Skipped a copy that its owner marked as secret");
    return secret;
}

bool readTextFrom(const ClipboardSession& session, std::string& out, ClipboardReader reader)
{
    if (!session.isLocked() || withheld(session, reader) || !session.is_available(clipboard_format::text))
        return false;
    const std::uint64_t length = session.data_length(clipboard_format::text);
    if (length == 0) {
        out.clear();
        return true;
    }
    // Read into the string that is handed out, cut at the first NUL in place: a copy of a text
    // of many megabytes costs as much as the read.
    std::string buffer(length, '\0');
    session.read_data(clipboard_format::text, buffer.data(), buffer.size());
    buffer.resize(std::strlen(buffer.c_str()));
    out = std::move(buffer);
    return true;
}

// One read of the clipboard's text; pending tells that the owner's answer is still on its way
// (a text still on its way is no text yet).
bool readTextOnce(std::string& out, ClipboardReader reader, bool& pending)
{
    ClipboardSession session;
    const bool read = readTextFrom(session, out, reader);
    pending = session.is_pending();
    return read && !pending;
}

} // namespace

void throw_clipboard_error(std::int32_t code)
{
    const bool known = code >= 0 && code < static_cast<std::int32_t>(std::size(kErrorMessages));
    throw std::runtime_error(known ? kErrorMessages[code] : "Unknown clipboard error");
}

ClipboardErrorHandler clipboard_error_handler()
{
    return errorHandler;
}

bool read_clipboard_text(std::string& out, ClipboardReader reader)
{
    bool pending = false;
    bool read = readTextOnce(out, reader, pending);
    // A paste is asked for by the user and answered at once: it waits for a slow owner, whose read
    // ends at the clipboard's own limit. A monitor reads at the update that the answer brings.
    const auto giveUp = std::chrono::steady_clock::now() + kLongestPasteWait;
    while (pending && reader == ClipboardReader::paste && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(kPendingPastePoll);
        read = readTextOnce(out, reader, pending);
    }
    return read;
}

bool write_clipboard_text(const std::string& text)
{
    ClipboardSession session;
    if (!session.isLocked())
        return false;
    session.empty();
    return session.write_data(clipboard_format::text, text.data(), text.size());
}

bool clipboard_has_format(ClipboardFormat format, ClipboardReader reader)
{
    ClipboardSession session;
    return session.isLocked() && !withheld(session, reader) && session.is_available(format);
}
