#include "MorrowpadLog.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace bench {

namespace {

// The panel prints this once the hotkey is registered; the clipboard handler is registered in
// the same call right after it.
constexpr std::string_view readyText = "result=handler_";
// "[List] filled <n> entries in <ms> ms", once every entry of the list is made after start.
constexpr std::string_view fillText = "[List] filled ";
// The store's line once a save has replaced the file and synced its folder.
constexpr std::string_view saveText = "[JsonDb] Successfully save json to file: data/history.mdb";
// "[ClipboardMgr] Clipboard read failed: <why>", where the owner did not deliver in time.
constexpr std::string_view clipboardFailureText = "[ClipboardMgr] Clipboard read failed";
// "[OsMgr] keyboard hook stalled for <ms> ms: keys went on to the focused program"
constexpr std::string_view hookStallText = "keyboard hook stalled for ";

std::optional<MorrowpadLog::Fill> parseFill(std::string_view line, Clock::time_point at)
{
    const std::size_t start = line.find(fillText);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::string rest(line.substr(start + fillText.size()));
    MorrowpadLog::Fill fill{.at = at};
    char unit[4] = {};
    if (std::sscanf(rest.c_str(), "%d entries in %lf %3s", &fill.entries, &fill.milliseconds, unit) != 3 ||
        std::string_view(unit) != "ms")
        return std::nullopt;
    return fill;
}

} // namespace

bool MorrowpadLog::read(const std::string& output, Clock::time_point now)
{
    bool timed = false;
    for (std::size_t end; (end = output.find('\n', scanned_)) != std::string::npos; scanned_ = end + 1) {
        const std::string_view line(output.data() + scanned_, end - scanned_);
        if (!readyAt_ && line.find(readyText) != std::string_view::npos) {
            readyAt_ = now;
            timed = true;
        } else if (line.find(saveText) != std::string_view::npos) {
            saves_.push_back(now);
            timed = true;
        } else if (const std::size_t failure = line.find(clipboardFailureText); failure != std::string_view::npos) {
            clipboardFailure_ = line.substr(failure);
        } else if (const std::size_t stall = line.find(hookStallText); stall != std::string_view::npos) {
            hookStalls_.push_back(std::atof(std::string(line.substr(stall + hookStallText.size())).c_str()));
        } else if (!fill_) {
            fill_ = parseFill(line, now);
            timed = timed || fill_;
        }
    }
    return timed;
}

} // namespace bench
