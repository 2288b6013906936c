/*
 * Times the harness's own reads of a JSON file. Each public function wraps one way of loading it
 * in timed, which reads the clock before and after the load and returns the milliseconds between.
 * fileText reads the file whole into a string sized from its length on disk. The SAX and tree
 * functions parse that string with nlohmann::json, while the simdjson one loads its own padded
 * copy. A failed read or parse throws, so no time is returned for a load that did not finish.
 */
#include "JsonReferences.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "Clock.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // The string is sized from the file's length before reading, so a file that shrinks in between
    // makes read fail and throw.
    std::string text(fs::file_size(file), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
        throw std::runtime_error("cannot read " + file.string());
    return text;
}

// Takes every event and keeps nothing but a count, so that the pass is not left out.
struct CountingSax : nlohmann::json_sax<nlohmann::json> {
    std::size_t events = 0;

    // Returning true from every callback lets sax_parse go on to the end of the input.
    bool count()
    {
        ++events;
        return true;
    }

    bool null() override { return count(); }
    bool boolean(bool) override { return count(); }
    bool number_integer(number_integer_t) override { return count(); }
    bool number_unsigned(number_unsigned_t) override { return count(); }
    bool number_float(number_float_t, const string_t&) override { return count(); }
    bool string(string_t&) override { return count(); }
    bool binary(binary_t&) override { return count(); }
    bool start_object(std::size_t) override { return count(); }
    bool key(string_t&) override { return count(); }
    bool end_object() override { return count(); }
    bool start_array(std::size_t) override { return count(); }
    bool end_array() override { return count(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        // A parse error is thrown rather than returned as false, so a malformed file ends the
        // timing with an exception instead of a short pass.
        throw std::runtime_error(error.what());
    }
};

template <typename Load>
double timed(Load load)
{
    const Clock::time_point start = Clock::now();
    load();
    return millisecondsBetween(start, Clock::now());
}

} // namespace

double readWhole(const fs::path& file)
{
    // The text is read and dropped at once, so this times only opening, sizing and copying the
    // file into memory.
    return timed([&] { fileText(file); });
}

double readAndPassSax(const fs::path& file)
{
    return timed([&] {
        CountingSax sax;
        nlohmann::json::sax_parse(fileText(file), &sax);
    });
}

double readAndParseFast(const fs::path& file)
{
    return timed([&] {
        // padded_string adds the trailing padding simdjson needs, which is why its own load is
        // used rather than fileText; the read is still inside the timed span.
        const simdjson::padded_string text = simdjson::padded_string::load(file.string());
        simdjson::dom::parser parser;
        if (const simdjson::error_code error = parser.parse(text).error())
            throw std::runtime_error(std::string("simdjson: ") + simdjson::error_message(error));
    });
}

double readAndParseTree(const fs::path& file)
{
    return timed([&] { const nlohmann::json tree = nlohmann::json::parse(fileText(file)); });
}

} // namespace bench
