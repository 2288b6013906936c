/*
 * Starts the key_recorder tool over a window geometry and waits for its "ready <window>" line.
 * Everything the tool prints after that is read as line records: key presses and releases, grab
 * notices, and hex-encoded pastes per selection. consumed_ marks where the current view begins, so
 * clear() hides earlier lines without touching the captured output. Waits re-scan that view each
 * time more output arrives.
 */
#include "KeyRecorder.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace testsupport {

// Falls back to the current folder when MORROWPAD_BINARY_DIR is unset.
std::string testToolPath(const std::string& name)
{
    const char* binaryDir = std::getenv("MORROWPAD_BINARY_DIR");
    return std::string(binaryDir ? binaryDir : ".") + "/tests/tools/" + name;
}

KeyRecorder::KeyRecorder(WindowGeometry geometry)
    : process_({testToolPath("key_recorder"), std::to_string(geometry.x), std::to_string(geometry.y),
                std::to_string(geometry.width), std::to_string(geometry.height)},
               ChildOptions{.captureOutput = true})
{
    if (!process_.waitForOutput("\n", std::chrono::seconds(20)) || process_.output().rfind("ready ", 0) != 0)
        throw std::runtime_error("key_recorder did not start: " + process_.output());
    // Offset 6 skips "ready ", and stoul reads the window number up to the newline. consumed_ then
    // starts after that line, so the ready line never counts as a record.
    window_ = std::stoul(process_.output().substr(6));
    consumed_ = process_.output().find('\n') + 1;
}

namespace {

std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Waits until count() reaches wanted, looking again as each line arrives (benchmarks time
// pastes by it) and running pump in between; false on time-out or when the client has gone.
template <typename Count>
bool waitUntil(ChildProcess& process, Count count, std::size_t wanted, std::chrono::milliseconds timeout,
               const std::function<void()>& pump = {})
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // count() re-parses all output since consumed_ on every round, so each check sees every line
    // received so far.
    while (count() < wanted) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !process.running())
            return false;
        // A pumping caller answers selection requests itself, so it must get back to them soon.
        if (pump)
            pump();
        // Waits at most 10 ms when pumping and 100 ms otherwise, and never past the deadline. A
        // wait that times out simply loops back to check again.
        process.waitForMoreOutput(std::min(left, std::chrono::milliseconds(pump ? 10 : 100)));
    }
    return true;
}

} // namespace

// Each line is tested against every prefix in turn, so lines keep their arrival order across
// prefixes.
std::vector<std::string> KeyRecorder::linesFrom(std::initializer_list<std::string_view> prefixes)
{
    std::vector<std::string> lines;
    std::istringstream stream(process_.output().substr(consumed_));
    for (std::string line; std::getline(stream, line);)
        for (std::string_view prefix : prefixes)
            if (line.starts_with(prefix))
                lines.push_back(line);
    return lines;
}

std::vector<std::string> KeyRecorder::keys()
{
    return linesFrom({"press ", "release "});
}

bool KeyRecorder::sawGrab()
{
    return !linesFrom({"grabbed"}).empty();
}

std::vector<std::string> KeyRecorder::pastes(const std::string& selection)
{
    std::vector<std::string> texts;
    const std::string prefix = "paste " + selection + " ";
    for (const std::string& line : linesFrom({prefix})) {
        const std::string hex = line.substr(prefix.size());
        // A "-" payload is skipped, so it does not add to the count that waitForPastes compares.
        if (hex != "-")
            texts.push_back(fromHex(hex));
    }
    return texts;
}

bool KeyRecorder::waitForKeys(std::size_t count, std::chrono::milliseconds timeout)
{
    return waitUntil(process_, [this] { return keys().size(); }, count, timeout);
}

bool KeyRecorder::waitForPastes(const std::string& selection, std::size_t count, std::chrono::milliseconds timeout,
                                const std::function<void()>& pump)
{
    return waitUntil(process_, [this, &selection] { return pastes(selection).size(); }, count, timeout, pump);
}

// Later queries and waits count only lines that arrive after this point, and the captured text
// itself is kept.
void KeyRecorder::clear()
{
    consumed_ = process_.output().size();
}

} // namespace testsupport
