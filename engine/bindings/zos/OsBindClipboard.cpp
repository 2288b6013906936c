#include "OsBindClipboard.h"

#include "platform/ClipboardMgr.h"

void os_bind_clipboard(sol::state_view& state, sol::table& zos)
{
    sol::table clipboard = state.create_table();
    zos.set("clipboard", clipboard);
    // Scripts keep what they read (the history): a copy marked secret is no text to them.
    clipboard.set_function("has_text", [] { return ClipboardMgr::instance()->hasText(ClipboardReader::monitor); });
    clipboard.set_function("has_image", [] { return ClipboardMgr::instance()->hasImage(); });
    clipboard.set_function("get_clip_text",
                           [] { return ClipboardMgr::instance()->getClipText(ClipboardReader::monitor); });
    // Scripts are not told whether the text was written.
    clipboard.set_function("set_clip_text", [](const std::string& text) { ClipboardMgr::instance()->setClipText(text); });
}
