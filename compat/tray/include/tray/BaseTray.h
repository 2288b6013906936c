#pragma once
// The menu model shared by every tray: entries in the order they were added.
#include <memory>
#include <string>
#include <vector>

#include "tray/TrayEntry.h"

namespace Tray {

class BaseTray {
public:
    explicit BaseTray(std::string identifier);
    virtual ~BaseTray() = default;
    BaseTray(const BaseTray&) = delete;
    BaseTray& operator=(const BaseTray&) = delete;

    // Appends a copy of the entry at the end of the menu and returns it for later changes.
    template <typename T>
    std::shared_ptr<T> addEntry(const T& entry)
    {
        auto added = std::make_shared<T>(entry);
        added->setParent(this);
        entries_.push_back(added);
        update();
        return added;
    }

    const std::vector<std::shared_ptr<TrayEntry>>& getEntries() const { return entries_; }
    const std::string& getIdentifier() const { return identifier_; }

    // Removes the icon and the menu; the tray shows nothing afterwards.
    virtual void exit() = 0;
    // Brings the shown menu in line with the entries.
    virtual void update() = 0;

protected:
    void detachEntries();

private:
    std::string identifier_;
    std::vector<std::shared_ptr<TrayEntry>> entries_;
};

} // namespace Tray
