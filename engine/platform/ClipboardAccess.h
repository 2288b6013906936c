#pragma once
// The clipboard access layer: one operation opens the system clipboard, works and closes it
// again, on every path. Text is UTF-8 here and the system's text format below. A clipboard
// that cannot be opened goes to the error handler, which throws by default.
#include <cstdint>
#include <string>

// 0 none, 1 text, 2 image; any other value is a format number the system registered.
using ClipboardFormat = std::uint64_t;

namespace clipboard_format {
constexpr ClipboardFormat none = 0;
constexpr ClipboardFormat text = 1;
constexpr ClipboardFormat image = 2;
} // namespace clipboard_format

// Who reads: a monitor keeps what it reads (the history), so a copy whose owner marked it
// secret (a password manager's) reads as no text; a paste reads every copy and waits for a slow
// owner; a peek reads every copy but waits for no owner (a slow one's text reads as none).
enum class ClipboardReader { paste, monitor, peek };

// Codes: 0 "Cannot lock clipboard", 1 "Image format is not supported".
using ClipboardErrorHandler = void (*)(std::int32_t code);

// Throws std::runtime_error with the code's message.
void throw_clipboard_error(std::int32_t code);
ClipboardErrorHandler clipboard_error_handler();

bool read_clipboard_text(std::string& out, ClipboardReader reader = ClipboardReader::paste);
bool write_clipboard_text(const std::string& text);
bool clipboard_has_format(ClipboardFormat format, ClipboardReader reader = ClipboardReader::paste);
