#pragma once
// The pieces of the JSON store's file format (nlohmann's dump(4, ' ', false, replace) byte for
// byte: strings with only the escapes JSON requires, invalid UTF-8 as U+FFFD, the library's
// shortest float form, four spaces a level), gathered in 1 MiB chunks for a sink. A document
// then never exists whole in memory, and the file is written while the rest is formatted.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

class JsonTextOutput {
public:
    using Sink = std::function<void(std::string_view chunk)>;
    static constexpr unsigned indentStep = 4;
    static constexpr std::size_t chunkSize = 1 << 20;

    explicit JsonTextOutput(Sink sink);

    // The small pieces go into the chunk with one test for room each: a document is mostly
    // made of them.
    void put(std::string_view bytes)
    {
        if (bytes.size() > room()) {
            putLarge(bytes);
            return;
        }
        std::memcpy(end_, bytes.data(), bytes.size());
        end_ += bytes.size();
    }
    void put(char byte)
    {
        if (end_ == limit_)
            flush();
        *end_++ = byte;
    }
    void indent(unsigned columns)
    {
        static constexpr std::string_view spaces = "                                ";
        for (; columns > spaces.size(); columns -= static_cast<unsigned>(spaces.size()))
            put(spaces);
        put(spaces.substr(0, columns));
    }
    void string(std::string_view text);
    void integer(std::int64_t number);
    // Not finite: null, as the library writes it.
    void floating(double number);
    // Hands what is gathered to the sink; every byte has reached it after this.
    void flush();

private:
    std::size_t room() const { return static_cast<std::size_t>(limit_ - end_); }
    void putLarge(std::string_view bytes);
    void longString(std::string_view text);
    void replacedString(std::string_view text);

    Sink sink_;
    std::unique_ptr<char[]> buffer_;
    char* end_;
    char* limit_;
};
