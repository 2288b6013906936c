#pragma once
// Scanning UTF-8 text a block at a time: strict sequences (no overlong forms, no surrogates,
// nothing above U+10FFFF, as the JSON library and the system's converter take them), whole
// texts, and the bytes that stand as they are inside JSON strings. Long texts are mostly long
// runs of ASCII, which are passed over eight or sixteen bytes at a time.
#include <cstddef>
#include <string_view>

// Length of the strict UTF-8 sequence at p, or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end);

// Whether the whole text is strict UTF-8.
bool isUtf8(std::string_view text);

// The first byte from p on that is not plain ASCII standing as it is in a JSON string (a
// control character, '"', '\\' or a byte of a multi-byte character), or end.
const unsigned char* skipPlainJsonBytes(const unsigned char* p, const unsigned char* end);
