/*
 * Writes an nlohmann JSON tree through JsonTextOutput by a recursive walk, so the text leaves in
 * chunks as it is made. write starts the walk at indent zero and then flushes, and writeValue
 * handles one value, giving each child its own indent plus one step.
 */
#include "JsonFileWriter.h"

JsonFileWriter::JsonFileWriter(JsonTextOutput::Sink sink) : out_(std::move(sink)) {}

void JsonFileWriter::write(const nlohmann::json& value)
{
    writeValue(value, 0);
    out_.flush();
}

void JsonFileWriter::writeValue(const nlohmann::json& value, unsigned indent)
{
    using Type = nlohmann::json::value_t;
    constexpr unsigned step = JsonTextOutput::indentStep;
    switch (value.type()) {
    case Type::object:
    case Type::array: {
        const bool isObject = value.is_object();
        // An empty container stays on one line, so it gets no newline and no closing indent.
        if (value.empty()) {
            out_.put(isObject ? "{}" : "[]");
            return;
        }
        out_.put(isObject ? "{\n" : "[\n");
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out_.put(",\n");
            first = false;
            out_.indent(indent + step);
            if (isObject) {
                out_.string(it.key());
                out_.put(": ");
            }
            writeValue(it.value(), indent + step);
        }
        // The closer goes on its own line at the parent's indent: [1,2] at indent 0 gives "[\n
        // 1,\n    2\n]".
        out_.put('\n');
        out_.indent(indent);
        out_.put(isObject ? '}' : ']');
        return;
    }
    case Type::string:
        out_.string(value.get_ref<const std::string&>());
        return;
    case Type::number_float:
        out_.floating(value.get<double>());
        return;
    case Type::binary: {
        // Nothing stores binary values; the library's pretty form, shifted to this depth.
        for (const char c : value.dump(step, ' ', false, nlohmann::json::error_handler_t::replace)) {
            out_.put(c);
            // The dump indents nested lines only relative to column zero, so each new line is
            // moved right by this value's indent.
            if (c == '\n')
                out_.indent(indent);
        }
        return;
    }
    default:
        // null, booleans and integers are short: the library's own text.
        out_.put(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return;
    }
}
