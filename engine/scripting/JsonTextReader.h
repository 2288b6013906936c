#pragma once
// Reads JSON text as the JSON library's strict parser does, without its copies: the library's
// lexer keeps two growing copies of every string it reads, so a history with a text of 1 GiB
// took several times that in memory and minutes to read. Here strings are read where they stand
// in the text, unescaped in place, and handed on from there.
//
// The reader takes only what it knows to read exactly as the library does; anything else (every
// text the library refuses, a byte-order mark, nesting deeper than maxNestingDepth, a number
// longer than 64 characters or out of a double's range) is left to the library, which then
// reads the untouched text and reports as before.
#include <string>
#include <string_view>

// The values of a JSON text in document order: each container opened before and closed after
// its content, each member's key before its value.
class JsonValueSink {
public:
    virtual void nullValue() = 0;
    virtual void booleanValue(bool value) = 0;
    // Integers as the library converts them (signed or unsigned 64 bits), then to a double.
    virtual void numberValue(double value) = 0;
    virtual void stringValue(std::string_view value) = 0;
    virtual void memberKey(std::string_view name) = 0;
    virtual void openContainer(bool array) = 0;
    virtual void closeContainer() = 0;

protected:
    ~JsonValueSink() = default;
};

// The whole text is checked before any value reaches the sink. False when the text is left to
// the library: nothing reached the sink and the text is unchanged. True when every value went
// to the sink: the text then holds what unescaping in place left of it.
bool readJsonText(std::string& text, JsonValueSink& sink);
