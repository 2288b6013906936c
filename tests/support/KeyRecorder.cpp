#include "KeyRecorder.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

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
    window_ = std::stoul(process_.output().substr(6));
    consumed_ = process_.output().find('\n') + 1;
}

std::vector<std::string> KeyRecorder::keys()
{
    std::vector<std::string> lines;
    std::istringstream stream(process_.output().substr(consumed_));
    for (std::string line; std::getline(stream, line);)
        if (line.rfind("press ", 0) == 0 || line.rfind("release ", 0) == 0)
            lines.push_back(line);
    return lines;
}

bool KeyRecorder::waitForKeys(std::size_t count, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (keys().size() < count) {
        if (std::chrono::steady_clock::now() >= deadline || !process_.running())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void KeyRecorder::clear()
{
    consumed_ = process_.output().size();
}

} // namespace testsupport
