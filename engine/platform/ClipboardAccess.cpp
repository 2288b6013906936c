#include "ClipboardAccess.h"

#include <cstring>
#include <stdexcept>

#include "ClipboardSession.h"
#include "core/EngineLogger.h"

namespace {

constexpr const char* kErrorMessages[] = {"Cannot lock clipboard", "Image format is not supported"};

ClipboardErrorHandler errorHandler = throw_clipboard_error;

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
    ClipboardSession session;
    if (!session.isLocked() || withheld(session, reader) || !session.is_available(clipboard_format::text))
        return false;
    const std::uint64_t length = session.data_length(clipboard_format::text);
    if (length == 0) {
        out.clear();
        // A text still on its way is no text yet: the update its answer brings reads it.
        return !session.is_pending();
    }
    // Read into the string that is handed out, cut at the first NUL in place: a copy of a text
    // of many megabytes costs as much as the read.
    std::string buffer(length, '\0');
    session.read_data(clipboard_format::text, buffer.data(), buffer.size());
    buffer.resize(std::strlen(buffer.c_str()));
    out = std::move(buffer);
    return true;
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
