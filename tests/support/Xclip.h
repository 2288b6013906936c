#pragma once
// The X selections as another program sets and reads them: through xclip.
#include <optional>
#include <string>

namespace testsupport {

// Makes an xclip process the owner of the selection ("clipboard" or "primary") with text; it
// keeps serving it until another program takes the selection. False when xclip failed.
bool copyWithXclip(const std::string& text, const std::string& selection = "clipboard");

// The selection's text as xclip reads it; nullopt when it has no owner or no text.
std::optional<std::string> pasteWithXclip(const std::string& selection = "clipboard");

} // namespace testsupport
