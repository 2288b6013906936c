/*
 * A thin wrapper over the clipboard access layer, in which the reader decides how secret copies
 * and slow owners are treated.
 */
#include "ClipboardMgr.h"

std::string ClipboardMgr::getClipText(ClipboardReader reader)
{
    std::string text;
    // The success flag is dropped, so a failed read returns an empty string.
    read_clipboard_text(text, reader);
    return text;
}

bool ClipboardMgr::setClipText(const std::string& text)
{
    return write_clipboard_text(text);
}

bool ClipboardMgr::hasText(ClipboardReader reader)
{
    return clipboard_has_format(clipboard_format::text, reader);
}

bool ClipboardMgr::hasImage()
{
    return clipboard_has_format(clipboard_format::image);
}
