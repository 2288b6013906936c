#pragma once
// Walks UTF-8 text code point by code point. Malformed bytes decode as U+FFFD, one byte each, so
// arbitrary clipboard bytes never stop a walk. And the way back, one code point at a time.
#include <cstddef>
#include <string_view>

#include <RmlUi/Core/Types.h>

namespace Rml {

class Utf8Reader {
public:
    explicit Utf8Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return position_ >= text_.size(); }
    // Byte offset of the next code point.
    std::size_t Position() const { return position_; }
    Character Next();

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// code_point must be at most U+10FFFF.
void AppendUtf8(String& out, Character code_point);

} // namespace Rml
