#pragma once
// Writes a JSON value in the JSON store's file format: exactly the bytes of nlohmann's
// dump(4, ' ', false, error_handler_t::replace), handed out in chunks as they are made instead
// of as one string. A large history then never exists twice in memory, and the file can be
// written while the rest is still being formatted.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class JsonFileWriter {
public:
    using Sink = std::function<void(std::string_view chunk)>;

    explicit JsonFileWriter(Sink sink);

    // The whole document; every byte has reached the sink when this returns.
    void write(const nlohmann::json& value);

private:
    void writeValue(const nlohmann::json& value, unsigned indent);
    void writeString(const std::string& text);
    void writeFloat(double number);
    void writeIndent(unsigned indent);
    void put(std::string_view bytes);
    void put(char byte);
    void flush();

    Sink sink_;
    std::string buffer_;
};
