#pragma once
// Owning CLIPBOARD and PRIMARY with a text: every request is answered from our own copy
// (TARGETS, TIMESTAMP, MULTIPLE, UTF8_STRING, text/plain;charset=utf-8, STRING, TEXT), large texts
// by INCR, for as long as no other program takes the selection. Requests arrive whenever
// the connection's events are routed: in WaitMessage, PeekMessageW and clipboard calls.
// A program that gives up its clipboard while it owns CLIPBOARD hands the text to the clipboard
// manager, when one owns CLIPBOARD_MANAGER, by the SAVE_TARGETS convention.
#include <optional>
#include <string>

namespace win32::selection {

// Makes our helper window the owner of CLIPBOARD and PRIMARY; true when CLIPBOARD is ours.
bool own(const std::string& text);
// Empties CLIPBOARD (whoever owns it) and gives up PRIMARY if it is ours.
void clearClipboard();
// Our text while we own CLIPBOARD.
std::optional<std::string> ownedClipboardText();
// While we own CLIPBOARD and a clipboard manager runs: asks it to save our text and serves its
// requests until it answers, takes the selection over, or kHandOverWait has passed.
void handOverToClipboardManager();

} // namespace win32::selection
