#include "Xclip.h"

#include "ChildProcess.h"

namespace testsupport {

bool copyWithXclip(const std::string& text, const std::string& selection)
{
    // The text goes through printf's argument, never through the shell's parsing.
    return runCommand({"/bin/sh", "-c", "printf '%s' \"$1\" | xclip -selection \"$2\" -i", "sh", text, selection}) == 0;
}

std::optional<std::string> pasteWithXclip(const std::string& selection)
{
    std::string text;
    if (runCommand({"xclip", "-selection", selection, "-o"}, &text) != 0)
        return std::nullopt;
    return text;
}

} // namespace testsupport
