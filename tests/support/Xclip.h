#pragma once
// The X selections as another program sets and reads them: through xclip.
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// Makes an xclip process the owner of the selection ("clipboard" or "primary") with text,
// offered as target (empty: xclip's own choice); returns once xclip owns the selection. It
// keeps serving it until another program takes the selection. False when xclip failed.
bool copyWithXclip(const std::string& text, const std::string& selection = "clipboard",
                   const std::string& target = "");

// The selection's text as xclip reads it (as target when given); nullopt when it has no owner
// or no text. pump runs while xclip waits: a test whose own process owns the selection must
// answer xclip from there.
std::optional<std::string> pasteWithXclip(const std::string& selection = "clipboard", const std::string& target = "",
                                          const std::function<void()>& pump = {});

} // namespace testsupport
