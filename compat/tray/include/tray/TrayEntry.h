#pragma once
// Menu entries of the tray kit. An entry belongs to at most one tray; changing its text, its
// disabled state or a toggle's state updates that tray's menu at once.
#include <functional>
#include <string>

namespace Tray {

class BaseTray;

class TrayEntry {
public:
    explicit TrayEntry(std::string text);
    virtual ~TrayEntry() = default;

    const std::string& getText() const { return text_; }
    void setText(std::string text);
    bool isDisabled() const { return disabled_; }
    void setDisabled(bool disabled);

    BaseTray* getParent() const { return parent_; }
    void setParent(BaseTray* tray) { parent_ = tray; }

protected:
    void changed();

private:
    std::string text_;
    bool disabled_ = false;
    BaseTray* parent_ = nullptr;
};

class Button : public TrayEntry {
public:
    Button(std::string text, std::function<void()> callback);
    void clicked();

private:
    std::function<void()> callback_;
};

// A check item; its action receives the new state after each click.
class Toggle : public TrayEntry {
public:
    Toggle(std::string text, bool state, std::function<void(bool)> callback);
    bool isToggled() const { return toggled_; }
    // Sets the check mark without calling the action.
    void setToggled(bool state);
    void onToggled();

private:
    bool toggled_;
    std::function<void(bool)> callback_;
};

// Text only; clicking it does nothing.
class Label : public TrayEntry {
public:
    explicit Label(std::string text);
};

class Separator : public TrayEntry {
public:
    Separator();
};

} // namespace Tray
