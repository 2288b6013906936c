/*
 * Turns RCSS text into rules. Comments are stripped first, then the text is walked as pairs of a
 * prelude and a braced block. Each block is parsed once into a property list shared by every
 * comma-separated selector of its prelude, and each valid selector becomes one rule. Bad
 * declarations and selectors are logged and skipped rather than ending the parse.
 */
#include <memory>

#include "RmlUi/Core/Log.h"
#include "style/StyleSheet.h"

namespace Rml {

namespace {

String StripComments(const String& text)
{
    String result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            // An unclosed comment drops the rest of the text.
            if (end == String::npos)
                break;
            i = end + 2;
            continue;
        }
        result += text[i++];
    }
    return result;
}

// The index just past the brace that closes the block opened at open_brace.
size_t SkipBlock(const String& text, size_t open_brace)
{
    // Counts nested braces so that an inner block does not end the outer one. With no closing
    // brace, the end of the text is returned.
    int depth = 0;
    for (size_t i = open_brace; i < text.size(); ++i) {
        if (text[i] == '{')
            ++depth;
        else if (text[i] == '}' && --depth == 0)
            return i + 1;
    }
    return text.size();
}

} // namespace

void ParseDeclarationBlock(std::string_view block, const String& source, PropertyList& out)
{
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find(';', start);
        // A missing final semicolon still yields the last declaration, and empty declarations such
        // as ";;" are skipped.
        if (end == std::string_view::npos)
            end = block.size();
        const std::string_view declaration = Trim(block.substr(start, end - start));
        start = end + 1;
        if (declaration.empty())
            continue;
        // Splits at the first colon, so a value may itself hold colons.
        const size_t colon = declaration.find(':');
        if (colon == std::string_view::npos ||
            !ParseDeclaration(declaration.substr(0, colon), declaration.substr(colon + 1), out)) {
            Log::Message(Log::LT_WARNING, "Syntax error parsing property declaration '%.*s' in %s.",
                         int(declaration.size()), declaration.data(), source.c_str());
        }
    }
}

void ParseStyleSheet(const String& raw_text, const String& source, StyleSheet& sheet)
{
    const String text = StripComments(raw_text);
    size_t position = 0;
    while (position < text.size()) {
        // Text after the last block, with no brace, is ignored.
        const size_t open = text.find('{', position);
        if (open == String::npos)
            break;
        const std::string_view prelude = Trim(std::string_view(text).substr(position, open - position));
        const size_t after = SkipBlock(text, open);
        position = after;
        // At-rules (@media, @spritesheet ...) are not supported: their blocks are skipped whole.
        if (!prelude.empty() && prelude.front() == '@')
            continue;
        // close is the index of the block's closing brace, so the declarations lie strictly
        // between the braces.
        const size_t close = after > open + 1 ? after - 1 : open + 1;
        auto properties = std::make_shared<PropertyList>();
        ParseDeclarationBlock(std::string_view(text).substr(open + 1, close - open - 1), source, *properties);

        size_t selector_start = 0;
        // The <= lets the part after the last comma be parsed. An empty part, as in "a," or an
        // empty prelude, fails ParseSelector and is logged.
        while (selector_start <= prelude.size()) {
            size_t comma = prelude.find(',', selector_start);
            if (comma == std::string_view::npos)
                comma = prelude.size();
            const std::string_view selector_text = prelude.substr(selector_start, comma - selector_start);
            selector_start = comma + 1;
            Selector selector;
            if (!ParseSelector(selector_text, selector)) {
                Log::Message(Log::LT_WARNING, "Invalid selector '%.*s' in %s.", int(selector_text.size()),
                             selector_text.data(), source.c_str());
                continue;
            }
            sheet.AddRule(std::move(selector), properties);
        }
    }
}

} // namespace Rml
