#include "DebugMgr.h"

#include <exception>
#include <optional>

#include "StringUtils.h"
#include "platform/ClipboardMgr.h"

namespace {

constexpr const char* switchKey = "zeta_trace";
constexpr const char* switchValue = "1";

// The one place the switch reads the clipboard. A clipboard that cannot be read (held by a
// program that does not answer, or no display at all) means off: logger creation, and with
// it the start-up, must not stop there.
std::optional<std::string> clipboardText()
{
    try {
        ClipboardMgr* clipboard = ClipboardMgr::instance();
        if (!clipboard->hasText(ClipboardReader::peek))
            return std::nullopt;
        return clipboard->getClipText(ClipboardReader::peek);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

bool DebugMgr::is_debug_switch_on()
{
    const std::optional<std::string> text = clipboardText();
    return text && isSwitchText(*text);
}

bool DebugMgr::isSwitchText(const std::string& text)
{
    const std::vector<std::string> pair = split(split(text, ";").front(), ":");
    return pair.size() == 2 && pair[0] == switchKey && pair[1] == switchValue;
}
