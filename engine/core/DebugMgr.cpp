#include "DebugMgr.h"

#include <optional>

#include "StringUtils.h"

namespace {

constexpr const char* switchKey = "zeta_trace";
constexpr const char* switchValue = "1";

// The one place the switch reads the clipboard. Until the platform's clipboard reader is
// connected here there is no text, so the switch is off.
std::optional<std::string> clipboardText()
{
    return std::nullopt;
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
