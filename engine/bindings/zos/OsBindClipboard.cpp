#include "OsBindClipboard.h"

#include "platform/ClipboardMgr.h"

void os_bind_clipboard(sol::state_view& state, sol::table& zos)
{
    sol::table clipboard = state.create_table();
    zos.set("clipboard", clipboard);
    clipboard.set_function("has_text", [] { return ClipboardMgr::instance()->hasText(); });
    clipboard.set_function("has_image", [] { return ClipboardMgr::instance()->hasImage(); });
    clipboard.set_function("get_clip_text", [] { return ClipboardMgr::instance()->getClipText(); });
    // Scripts are not told whether the text was written.
    clipboard.set_function("set_clip_text", [](const std::string& text) { ClipboardMgr::instance()->setClipText(text); });
}
