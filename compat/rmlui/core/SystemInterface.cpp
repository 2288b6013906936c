/*
 * Gives the base SystemInterface's default behaviour, which the fallback interface uses: a
 * monotonic clock, text passed through unchanged, path joining, logging to stderr, and no-ops for
 * platform features.
 */
#include "RmlUi/Core/SystemInterface.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace Rml {

double SystemInterface::GetElapsedTime()
{
    // The start time is captured on the first call, so time counts from that call. steady_clock is
    // not affected by changes to the wall clock.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int SystemInterface::TranslateString(String& translated, const String& input)
{
    translated = input;
    return 0;
}

void SystemInterface::JoinPath(String& translated_path, const String& document_path, const String& path)
{
    // A leading "/" is dropped and the rest is taken as it is, with no ".." resolution.
    if (!path.empty() && path[0] == '/') {
        translated_path = path.substr(1);
        return;
    }
    // A drive letter ("C:...") before the first separator means an absolute Windows path.
    const size_t colon = path.find(':');
    // With no separator, find_first_of returns npos, so any colon counts. For example, "C:file" is
    // kept unchanged.
    if (colon != String::npos && colon < path.find_first_of("/\\")) {
        translated_path = path;
        return;
    }

    String joined = document_path;
    for (char& c : joined)
        if (c == '\\')
            c = '/';
    const size_t last_slash = joined.rfind('/');
    // For example, document "ui\main.rml" and path "../img/x.png" give "ui/../img/x.png", which
    // the loop below reduces to "img/x.png".
    joined = (last_slash == String::npos ? String() : joined.substr(0, last_slash + 1)) + path;

    // Each "dir/.." cancels out; a ".." with nothing left before it stays.
    std::vector<String> segments;
    size_t begin = 0;
    // The <= also handles the part after the last slash, including an empty one: "a/" yields the
    // segments "a" and "".
    while (begin <= joined.size()) {
        size_t end = joined.find('/', begin);
        if (end == String::npos)
            end = joined.size();
        String segment = joined.substr(begin, end - begin);
        // An empty previous segment comes from a leading slash and is never popped. A ".." after
        // another ".." is kept, so "../../x" stays as it is.
        if (segment == ".." && !segments.empty() && segments.back() != ".." && !segments.back().empty())
            segments.pop_back();
        else
            segments.push_back(std::move(segment));
        begin = end + 1;
    }
    joined.clear();
    for (size_t i = 0; i < segments.size(); ++i)
        joined += (i ? "/" : "") + segments[i];
    translated_path = joined;
}

bool SystemInterface::LogMessage(Log::Type /*type*/, const String& message)
{
    // The log type is ignored; every message goes to stderr on its own line.
    std::fprintf(stderr, "%s\n", message.c_str());
    return true;
}

void SystemInterface::SetMouseCursor(const String& /*cursor_name*/) {}

void SystemInterface::SetClipboardText(const String& /*text*/) {}

void SystemInterface::GetClipboardText(String& /*text*/) {}

void SystemInterface::ActivateKeyboard(Vector2f /*caret_position*/, float /*line_height*/) {}

void SystemInterface::DeactivateKeyboard() {}

} // namespace Rml
