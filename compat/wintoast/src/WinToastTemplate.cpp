#include "wintoast/WinToast.h"

namespace WinToastLib {

WinToastTemplate::WinToastTemplate(WinToastTemplateType type)
    : templateType(type)
{
}

void WinToastTemplate::setTextField(const std::wstring& text, TextField field)
{
    lines[field == FirstLine ? 0 : 1] = text;
}

void WinToastTemplate::setExpiration(std::int64_t millisecondsFromNow)
{
    expirationMs = millisecondsFromNow;
}

void WinToastTemplate::setDuration(Duration duration)
{
    displayDuration = duration;
}

const std::wstring& WinToastTemplate::textField(TextField field) const
{
    return lines[field == FirstLine ? 0 : 1];
}

} // namespace WinToastLib
