/*
 * Runs the xclip command for copy and paste in tests. Copying writes the text to a temp file, runs
 * xclip -i on it, then polls until the selection owner differs from the one seen before. Pasting
 * runs xclip -o as a child with captured output and waits in 5 ms steps for up to a minute,
 * calling the pump between steps so that an owner in the test's own process can answer.
 */
#include "Xclip.h"

#include <chrono>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "ChildProcess.h"
#include "SelectionOwner.h"
#include "TempDir.h"

namespace testsupport {

namespace {

std::vector<std::string> xclipArguments(const std::string& selection, const std::string& target)
{
    std::vector<std::string> argv{"xclip", "-selection", selection};
    // With an empty target, -t is left out.
    if (!target.empty()) {
        argv.push_back("-t");
        argv.push_back(target);
    }
    return argv;
}

std::string selectionAtom(const std::string& selection)
{
    // Any name other than primary or secondary maps to CLIPBOARD.
    return selection == "primary" ? "PRIMARY" : selection == "secondary" ? "SECONDARY" : "CLIPBOARD";
}

} // namespace

bool copyWithXclip(const std::string& text, const std::string& selection, const std::string& target)
{
    // The owner is read before xclip runs, so a later change shows that xclip has taken the
    // selection.
    const unsigned long previous = selectionOwner(selectionAtom(selection));
    // From a file: texts of any size, never parsed by a shell.
    TempDir dir;
    dir.write("text", text);
    auto argv = xclipArguments(selection, target);
    argv.push_back("-i");
    argv.push_back((dir / "text").string());
    if (runCommand(argv) != 0)
        return false;
    // xclip serves from a child process that may take the selection after the command ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 5 ms for up to 10 s.
    while (selectionOwner(selectionAtom(selection)) == previous) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::optional<std::string> pasteWithXclip(const std::string& selection, const std::string& target,
                                          const std::function<void()>& pump)
{
    auto argv = xclipArguments(selection, target);
    argv.push_back("-o");
    ChildProcess xclip(argv, ChildOptions{.captureOutput = true});
    std::optional<int> status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // wait returns nullopt while xclip is still running.
    while (!(status = xclip.wait(std::chrono::milliseconds(5)))) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        if (pump)
            pump();
    }
    // A killed xclip and a non-zero exit status both give nullopt.
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return std::nullopt;
    return xclip.output();
}

} // namespace testsupport
