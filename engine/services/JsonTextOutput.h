#pragma once
// The pieces of the JSON store's file format (nlohmann's dump(4, ' ', false, replace) byte for
// byte: strings with only the escapes JSON requires, invalid UTF-8 as U+FFFD, the library's
// shortest float form, four spaces a level), gathered in 1 MiB chunks for a sink. A document
// then never exists whole in memory, and the file is written while the rest is formatted.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class JsonTextOutput {
public:
    using Sink = std::function<void(std::string_view chunk)>;
    static constexpr unsigned indentStep = 4;

    explicit JsonTextOutput(Sink sink);

    void put(std::string_view bytes);
    void put(char byte);
    void string(std::string_view text);
    void integer(std::int64_t number);
    // Not finite: null, as the library writes it.
    void floating(double number);
    void indent(unsigned columns);
    // Hands what is gathered to the sink; every byte has reached it after this.
    void flush();

private:
    Sink sink_;
    std::string buffer_;
};
