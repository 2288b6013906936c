// JSON text read by our reader against the JSON library's parser: whatever the reader takes, the
// library takes too, with the same values (numbers as the doubles they become in Lua, the last
// of two members of one name kept); whatever it leaves to the library it leaves untouched.
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scripting/JsonTextReader.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The values the reader hands on, made into a tree as the library makes its own.
class TreeSink final : public JsonValueSink {
public:
    void nullValue() override { place(nullptr); }
    void booleanValue(bool value) override { place(value); }
    void numberValue(double value) override { place(value); }
    void stringValue(std::string_view value) override { place(std::string(value)); }
    void memberKey(std::string_view name) override { keys_.emplace_back(name); }
    void openContainer(bool array) override
    {
        open_.push_back(array ? nlohmann::json::array() : nlohmann::json::object());
    }
    void closeContainer() override
    {
        nlohmann::json done = std::move(open_.back());
        open_.pop_back();
        place(std::move(done));
    }

    nlohmann::json root;

private:
    void place(nlohmann::json value)
    {
        if (open_.empty()) {
            root = std::move(value);
        } else if (open_.back().is_array()) {
            open_.back().push_back(std::move(value));
        } else {
            open_.back()[keys_.back()] = std::move(value);
            keys_.pop_back();
        }
    }

    std::vector<nlohmann::json> open_;
    std::vector<std::string> keys_;
};

// Equal as Lua sees them: every number a double.
bool same(const nlohmann::json& read, const nlohmann::json& parsed)
{
    if (parsed.is_number())
        return read.is_number() && read.get<double>() == parsed.get<double>();
    if (read.type() != parsed.type() || read.size() != parsed.size())
        return false;
    if (parsed.is_array()) {
        for (std::size_t i = 0; i < parsed.size(); ++i)
            if (!same(read[i], parsed[i]))
                return false;
        return true;
    }
    if (parsed.is_object()) {
        for (const auto& [name, member] : parsed.items())
            if (!read.contains(name) || !same(read[name], member))
                return false;
        return true;
    }
    return read == parsed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string scratch = text;
    TreeSink sink;
    const bool read = readJsonText(scratch, sink);
    nlohmann::json parsed;
    bool parses = true;
    try {
        parsed = nlohmann::json::parse(text, nullptr, true, false);
    } catch (const nlohmann::json::exception&) {
        parses = false;
    }
    if (!read) {
        check(scratch == text);
        return 0;
    }
    check(parses);
    check(same(sink.root, parsed));
    return 0;
}
