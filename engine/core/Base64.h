#pragma once
// Standard base64 (RFC 4648 alphabet, "=" fill, no line breaks).
#include <string>

std::string base64_encode(const std::string& bytes);

// Strict decoding; throws std::runtime_error naming what is wrong with the text.
std::string base64_decode(const std::string& text);
