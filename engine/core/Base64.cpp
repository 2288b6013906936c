/*
 * Encodes and decodes base64 using a 256-entry reverse table built at compile time from the
 * alphabet. Encoding packs each 3-byte slice into a 24-bit group and emits four 6-bit symbols,
 * padding a short last slice with "=". Decoding first validates the length, the padding and every
 * character. It then shifts the symbols through a bit accumulator and emits a byte each time eight
 * bits are ready.
 */
#include "Base64.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int notInAlphabet = -1;

constexpr std::array<int, 256> makeDecodeTable()
{
    std::array<int, 256> table{};
    // Every byte outside the alphabet, "=" included, maps to -1, which the decoder rejects.
    table.fill(notInAlphabet);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}
constexpr std::array<int, 256> decodeTable = makeDecodeTable();

} // namespace

std::string base64_encode(const std::string& bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        unsigned group = 0;
        for (std::size_t j = 0; j < 3; ++j)
            group = (group << 8) | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        for (std::size_t j = 0; j < 4; ++j)
            text += j <= count ? alphabet[(group >> (18 - 6 * j)) & 0x3F] : '=';
    }
    return text;
}

std::string base64_decode(const std::string& text)
{
    if (text.empty())
        return {};
    if (text.size() % 4 != 0)
        throw std::runtime_error("Invalid base64 encoded data - Size not divisible by 4");
    std::size_t padding = 0;
    // This counts every "=" among the last four characters, wherever it sits among them.
    for (std::size_t i = text.size() - 4; i < text.size(); ++i)
        padding += text[i] == '=' ? 1 : 0;
    if (padding > 2)
        throw std::runtime_error("Invalid base64 encoded data - Found more than 2 padding signs");
    // Only the trailing run of "=" is fill; an "=" anywhere else is an invalid character.
    std::size_t trailing = 0;
    // For example, in "AB=C" padding is 1, but the last character is not "=", so trailing stays 0
    // and the inner "=" is rejected as invalid below.
    while (trailing < padding && text[text.size() - 1 - trailing] == '=')
        ++trailing;
    const std::size_t dataLength = text.size() - trailing;

    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    unsigned group = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataLength; ++i) {
        const int value = decodeTable[static_cast<unsigned char>(text[i])];
        if (value == notInAlphabet)
            throw std::runtime_error("Invalid base64 encoded data - Invalid character");
        group = (group << 6) | static_cast<unsigned>(value);
        bits += 6;
        // Two symbols give 12 bits: one byte is emitted and the last four bits are dropped without
        // being checked.
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return bytes;
}
