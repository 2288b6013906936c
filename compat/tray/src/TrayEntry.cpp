#include "tray/TrayEntry.h"

#include <utility>

#include "tray/BaseTray.h"

namespace Tray {

TrayEntry::TrayEntry(std::string text)
    : text_(std::move(text))
{
}

void TrayEntry::setText(std::string text)
{
    text_ = std::move(text);
    changed();
}

void TrayEntry::setDisabled(bool disabled)
{
    disabled_ = disabled;
    changed();
}

void TrayEntry::changed()
{
    if (parent_)
        parent_->update();
}

Button::Button(std::string text, std::function<void()> callback)
    : TrayEntry(std::move(text))
    , callback_(std::move(callback))
{
}

void Button::clicked()
{
    if (callback_)
        callback_();
}

Toggle::Toggle(std::string text, bool state, std::function<void(bool)> callback)
    : TrayEntry(std::move(text))
    , toggled_(state)
    , callback_(std::move(callback))
{
}

void Toggle::setToggled(bool state)
{
    toggled_ = state;
    changed();
}

void Toggle::onToggled()
{
    toggled_ = !toggled_;
    if (callback_)
        callback_(toggled_);
}

Label::Label(std::string text)
    : TrayEntry(std::move(text))
{
}

Separator::Separator()
    : TrayEntry("")
{
}

} // namespace Tray
