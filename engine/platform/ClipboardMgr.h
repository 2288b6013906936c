#pragma once
// The engine's way to the system clipboard: UTF-8 text in and out, and what is on it.
// Operations throw std::runtime_error ("Cannot lock clipboard") when the clipboard stays
// busy; callers decide what that means to them.
#include <string>

#include "ClipboardAccess.h"
#include "core/MgrSingleton.h"

class ClipboardMgr : public MgrSingleton<ClipboardMgr> {
public:
    // Empty when there is no text.
    std::string getClipText(ClipboardReader reader = ClipboardReader::paste);
    bool setClipText(const std::string& text);
    bool hasText(ClipboardReader reader = ClipboardReader::paste);
    bool hasImage();
};
