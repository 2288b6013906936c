#include "ClipboardAccess.h"

#include <stdexcept>

#include "ClipboardSession.h"

namespace {

constexpr const char* kErrorMessages[] = {"Cannot lock clipboard", "Image format is not supported"};

ClipboardErrorHandler errorHandler = throw_clipboard_error;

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

bool read_clipboard_text(std::string& out)
{
    ClipboardSession session;
    if (!session.isLocked() || !session.is_available(clipboard_format::text))
        return false;
    const std::uint64_t length = session.data_length(clipboard_format::text);
    if (length == 0) {
        out.clear();
        return true;
    }
    std::string buffer(length, '\0');
    session.read_data(clipboard_format::text, buffer.data(), buffer.size());
    out = buffer.c_str();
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

bool clipboard_has_format(ClipboardFormat format)
{
    ClipboardSession session;
    return session.isLocked() && session.is_available(format);
}
