#include "tray/BaseTray.h"

#include <utility>

namespace Tray {

BaseTray::BaseTray(std::string identifier)
    : identifier_(std::move(identifier))
{
}

// Entries the caller still holds must not reach a tray that is gone.
void BaseTray::detachEntries()
{
    for (const auto& entry : entries_)
        entry->setParent(nullptr);
    entries_.clear();
}

} // namespace Tray
