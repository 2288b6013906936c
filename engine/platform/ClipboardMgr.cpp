#include "ClipboardMgr.h"

#include "ClipboardAccess.h"

std::string ClipboardMgr::getClipText()
{
    std::string text;
    read_clipboard_text(text);
    return text;
}

bool ClipboardMgr::setClipText(const std::string& text)
{
    return write_clipboard_text(text);
}

bool ClipboardMgr::hasText()
{
    return clipboard_has_format(clipboard_format::text);
}

bool ClipboardMgr::hasImage()
{
    return clipboard_has_format(clipboard_format::image);
}
