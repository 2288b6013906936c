/*
 * Converts between Lua values and JSON in three ways. jsonToLua pushes a parsed nlohmann::json
 * tree recursively. luaToJson walks a Lua value through LuaReader into a tree. jsonTextToLua
 * builds tables straight from text through LuaValueBuilder, fed by readJsonText or, when that
 * refuses the text, by the library's SAX parser. Each entry point runs its work under
 * sol::protected_run and rethrows a Lua failure as sol::error. Both directions cap nesting at
 * maxNestingDepth, and JSON-to-Lua drops null members and elements because a table cannot hold
 * nil.
 */
#include "LuaJsonBridge.h"

#include "JsonTextReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// 2^63 is the first value above int64's range, so integralNumber accepts only the range from -2^63
// up to, but not including, 2^63.
constexpr double twoToThe63 = 9223372036854775808.0;

constexpr const char* stackError = "stack overflow (not enough space left on Lua stack to push valuees)";

// Checked before pushing; a Lua stack that cannot grow ends the conversion with an error.
void ensureStack(lua_State* L)
{
    if (!lua_checkstack(L, 4))
        throw sol::error(stackError);
}

std::string depthError(const char* direction)
{
    return std::string(direction) + ": nesting deeper than " + std::to_string(maxNestingDepth) + " levels";
}

// Depths 0 through maxNestingDepth are allowed, with the top value at 0; anything deeper throws.
void checkDepth(int depth, const char* direction)
{
    if (depth > maxNestingDepth)
        throw sol::error(depthError(direction));
}

// Leaves exactly one value on the stack; null, binary and discarded values become nil.
void pushJson(lua_State* L, const nlohmann::json& value, int depth)
{
    checkDepth(depth, "jsonToLua");
    ensureStack(L);
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        lua_pushboolean(L, value.get<bool>() ? 1 : 0);
        break;
    case nlohmann::json::value_t::number_integer:
        // Integers become Lua numbers and round past 2^53. Example: 2^53+1 becomes 2^53.
        lua_pushnumber(L, static_cast<lua_Number>(value.get<std::int64_t>()));
        break;
    case nlohmann::json::value_t::number_unsigned:
        lua_pushnumber(L, static_cast<lua_Number>(value.get<std::uint64_t>()));
        break;
    case nlohmann::json::value_t::number_float:
        lua_pushnumber(L, value.get<double>());
        break;
    case nlohmann::json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case nlohmann::json::value_t::array: {
        lua_createtable(L, 0, 0);
        // key counts every element, nulls included, so a null leaves a hole: [1,null,3] gives
        // t[1]=1 and t[3]=3, with t[2] absent.
        int key = 0;
        for (const auto& element : value) {
            ++key;
            if (element.is_null())
                continue;
            pushJson(L, element, depth + 1);
            lua_rawseti(L, -2, key);
        }
        break;
    }
    case nlohmann::json::value_t::object:
        lua_createtable(L, 0, 0);
        for (const auto& [name, member] : value.items()) {
            if (member.is_null())
                continue;
            lua_pushlstring(L, name.data(), name.size());
            pushJson(L, member, depth + 1);
            // The key is below the value and the table below both, hence -3.
            lua_rawset(L, -3);
        }
        break;
    default: // null, binary, discarded
        lua_pushnil(L);
        break;
    }
}

// Whole numbers within int64 become JSON integers, so 3.0 is written as 3. Values such as 0.5 or
// 1e19 stay floating.
nlohmann::json numberToJson(double v)
{
    if (const auto integral = integralNumber(v))
        return *integral;
    return v;
}

bool hasLengthMetamethod(lua_State* L, int index)
{
    // luaL_getmetafield pushes the field only when it is found, so one pop balances that case.
    if (!luaL_getmetafield(L, index, "__len"))
        return false;
    lua_pop(L, 1);
    return true;
}

// The length operator with __len honoured, which Debian's LuaJIT ignores for tables; tables
// without it are as long as listLength says.
lua_Number tableLength(lua_State* L, int index)
{
    // Without __len, listLength decides the length.
    if (!luaL_getmetafield(L, index, "__len"))
        return static_cast<lua_Number>(listLength(L, index));
    lua_pushvalue(L, index);
    // Calls __len with the table as its only argument. An error raised there propagates to
    // luaToJson's protected_run.
    lua_call(L, 1, 1);
    const lua_Number n = lua_tonumber(L, -1);
    // Only a finite, integral number is accepted; a result of 2.5, nan or a string throws.
    const bool integral = lua_type(L, -1) == LUA_TNUMBER && std::isfinite(n) && n == std::trunc(n);
    lua_pop(L, 1);
    if (!integral)
        throw sol::error("object length is not an integer");
    return n;
}

class LuaReader {
public:
    // droppedKeys may be null, and then dropped keys are not counted.
    LuaReader(lua_State* L, std::size_t* droppedKeys) : L_(L), droppedKeys_(droppedKeys) {}

    // Unsupported types become null rather than failing.
    nlohmann::json read(int index, int depth)
    {
        switch (lua_type(L_, index)) {
        case LUA_TBOOLEAN:
            return lua_toboolean(L_, index) != 0;
        case LUA_TNUMBER:
            return numberToJson(lua_tonumber(L_, index));
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L_, index, &length);
            return std::string(text, length);
        }
        case LUA_TTABLE:
            return readTable(index, depth);
        default: // nil, none, functions, userdata, threads
            return nullptr;
        }
    }

private:
    nlohmann::json readTable(int index, int depth)
    {
        checkDepth(depth, "luaToJson");
        ensureStack(L_);
        // Tables are told apart by address. path_ holds only the tables being read on the current
        // path, so a table shared by two branches is read twice, but a table that contains itself
        // throws.
        const void* self = lua_topointer(L_, index);
        for (const void* open : path_) {
            if (open == self)
                throw sol::error("luaToJson: a table contains itself");
        }
        path_.push_back(self);
        const bool measured = hasLengthMetamethod(L_, index);
        const lua_Number length = tableLength(L_, index);
        // A positive length makes an array; length 0 goes to readObject.
        nlohmann::json result = length > 0 ? readArray(index, depth, measured, length) : readObject(index, depth);
        path_.pop_back();
        return result;
    }

    nlohmann::json readArray(int index, int depth, bool measured, lua_Number length)
    {
        nlohmann::json array = nlohmann::json::array();
        // A __len is asked again before each element, as the length operator would be; a table
        // without one is measured once, as listLength walks the whole table.
        lua_Number i = 1;
        // When measured, the bound is re-read at each step, so a __len that shrinks ends the loop
        // early.
        for (; i <= (measured ? tableLength(L_, index) : length); ++i) {
            lua_pushnumber(L_, i);
            // lua_gettable honours __index, so elements are read as indexing would read them.
            lua_gettable(L_, index);
            array.push_back(read(lua_gettop(L_), depth + 1));
            lua_pop(L_, 1);
        }
        if (droppedKeys_ != nullptr)
            *droppedKeys_ += keysOutside(index, i - 1);
        return array;
    }

    // The keys of the table other than 1 ... length.
    std::size_t keysOutside(int index, lua_Number length)
    {
        std::size_t outside = 0;
        lua_pushnil(L_);
        while (lua_next(L_, index) != 0) {
            const lua_Number key = lua_type(L_, -2) == LUA_TNUMBER ? lua_tonumber(L_, -2) : 0;
            // Non-number keys count as outside. Example: {1,2,x=5} read with length 2 adds one
            // dropped key.
            outside += key >= 1 && key <= length && key == std::trunc(key) ? 0 : 1;
            lua_pop(L_, 1);
        }
        return outside;
    }

    nlohmann::json readObject(int index, int depth)
    {
        // Starts as null and becomes an object at the first assignment, so a table with no keys
        // converts to null.
        nlohmann::json object = nullptr;
        lua_pushnil(L_);
        while (lua_next(L_, index) != 0) {
            // A table whose length is 0 but which has a numeric key throws here rather than having
            // the key dropped.
            if (lua_type(L_, -2) != LUA_TSTRING)
                throw sol::error(std::string("luaToJson: a table key must be a string, received ") +
                                 lua_typename(L_, lua_type(L_, -2)));
            std::size_t length = 0;
            // The key is a string, so lua_tolstring does not convert it in place, which would
            // upset lua_next.
            const char* key = lua_tolstring(L_, -2, &length);
            object[std::string(key, length)] = read(lua_gettop(L_), depth + 1);
            lua_pop(L_, 1);
        }
        return object;
    }

    lua_State* L_;
    std::size_t* droppedKeys_;
    std::vector<const void*> path_;
};

// Builds the Lua value while the text is read (by our reader, or by the JSON library's parser
// through its SAX interface), with pushJson's rules. Past the depth limit it only lets the
// parser go on, so that a parse error further on is still the one reported.
class LuaValueBuilder final : public JsonValueSink {
public:
    explicit LuaValueBuilder(lua_State* L) : L_(L) {}

    // Each scalar is admitted, pushed and then attached to its container at once.
    void nullValue() override { scalar([this] { lua_pushnil(L_); }); }
    void booleanValue(bool value) override { scalar([&] { lua_pushboolean(L_, value ? 1 : 0); }); }
    void numberValue(double value) override { scalar([&] { lua_pushnumber(L_, value); }); }
    void stringValue(std::string_view value) override
    {
        scalar([&] { lua_pushlstring(L_, value.data(), value.size()); });
    }
    void memberKey(std::string_view name) override
    {
        // The key waits on the stack under the value to come, and attach consumes both.
        if (!conversionError)
            lua_pushlstring(L_, name.data(), name.size());
    }
    void openContainer(bool array) override
    {
        // admit records why it refused, and after a refusal every later event is ignored.
        if (admit()) {
            lua_createtable(L_, 0, 0);
            open_.push_back({array});
        }
    }
    void closeContainer() override
    {
        // The finished table is on top. attach moves it into its parent, or leaves it as the
        // result at the top level.
        if (!conversionError) {
            open_.pop_back();
            attach();
        }
    }

    // The library's SAX interface: the parser goes on whatever the builder made of an event.
    bool null()
    {
        nullValue();
        return true;
    }
    bool boolean(bool value)
    {
        booleanValue(value);
        return true;
    }
    bool number_integer(std::int64_t value)
    {
        numberValue(static_cast<lua_Number>(value));
        return true;
    }
    bool number_unsigned(std::uint64_t value)
    {
        numberValue(static_cast<lua_Number>(value));
        return true;
    }
    bool number_float(double value, const std::string&)
    {
        numberValue(value);
        return true;
    }
    bool string(std::string& value)
    {
        stringValue(value);
        return true;
    }
    // Binary values become nil, as in pushJson.
    bool binary(nlohmann::json::binary_t&) { return null(); }
    bool start_object(std::size_t)
    {
        openContainer(false);
        return true;
    }
    bool start_array(std::size_t)
    {
        openContainer(true);
        return true;
    }
    bool end_object()
    {
        closeContainer();
        return true;
    }
    // Arrays and objects close the same way.
    bool end_array() { return end_object(); }
    bool key(std::string& name)
    {
        memberKey(name);
        return true;
    }

    // The library's other errors (a number too large for a double) leave as they would leave
    // its parser.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        if (dynamic_cast<const nlohmann::json::parse_error*>(&error) == nullptr)
            throw sol::error(error.what());
        // Returning false stops the parser, and the message is kept for jsonTextToLua's result.
        parseError = error.what();
        return false;
    }

    // Each error is set at most once, after which the builder ignores further input.
    std::optional<std::string> parseError;
    std::optional<std::string> conversionError;

private:
    struct Container {
        bool array;
        // count is the index of the last array slot, nulls included.
        int count = 0;
    };

    // Every value, containers included, is checked at the depth it stands at.
    bool admit()
    {
        if (conversionError)
            return false;
        // open_.size() is the depth of the value being admitted, so the top value is at 0 and its
        // elements at 1, the same as pushJson's checkDepth.
        if (open_.size() > static_cast<std::size_t>(maxNestingDepth))
            conversionError = depthError("jsonToLua");
        else if (!lua_checkstack(L_, 4))
            conversionError = stackError;
        return !conversionError;
    }

    template <typename Push>
    void scalar(Push push)
    {
        if (admit()) {
            push();
            attach();
        }
    }

    // Stores the value on top into the container below it: arrays at the next index, objects
    // under the key below the value. A null keeps its index or key absent, also where an
    // earlier member of the same name stood.
    void attach()
    {
        // The top value stays on the stack as the result.
        if (open_.empty())
            return;
        Container& parent = open_.back();
        if (parent.array) {
            // count advances for a null too, so [1,null,3] stores at indices 1 and 3.
            ++parent.count;
            if (lua_isnil(L_, -1))
                lua_pop(L_, 1);
            else
                lua_rawseti(L_, -2, parent.count);
            return;
        }
        if (!lua_isnil(L_, -1)) {
            // rawset pops the key and value; a later duplicate key overwrites the earlier value,
            // so the last one wins.
            lua_rawset(L_, -3);
            return;
        }
        lua_pop(L_, 1);
        lua_pushvalue(L_, -1);
        lua_rawget(L_, -3);
        const bool present = !lua_isnil(L_, -1);
        lua_pop(L_, 1);
        // Example: {"a":1,"a":null} finds 1 under a and clears it.
        if (present) {
            lua_pushnil(L_);
            lua_rawset(L_, -3);
        } else {
            lua_pop(L_, 1);
        }
    }

    lua_State* L_;
    std::vector<Container> open_;
};

} // namespace

// Gives the largest key when every key is a positive integer and the gaps (largest key minus key
// count) are at most max(count, maxListHoles). Otherwise it gives lua_objlen's border. Example:
// keys 1, 2 and 5 leave 2 gaps, within 3, so the length is 5.
std::size_t listLength(lua_State* L, int index)
{
    const std::size_t border = lua_objlen(L, index);
    double keys = 0;
    double largest = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // Pops the value and keeps the key on top for lua_next.
        lua_pop(L, 1);
        const double key = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0;
        if (key < 1 || key != std::trunc(key)) {
            // Pops the key too, since lua_next will not be called again.
            lua_pop(L, 1);
            return border;
        }
        ++keys;
        largest = std::max(largest, key);
    }
    return largest - keys <= std::max(keys, maxListHoles) ? static_cast<std::size_t>(largest) : border;
}

std::optional<std::int64_t> integralNumber(double number)
{
    double whole = 0.0;
    const double fraction = std::modf(number, &whole);
    if (std::isnan(number) || std::isinf(number) || fraction != 0.0)
        return std::nullopt;
    // Example: 3.0 gives 3, 3.5 and 2^63 give nothing, and -2^63 is kept because it fits int64
    // exactly.
    if (whole >= -twoToThe63 && whole < twoToThe63)
        return static_cast<std::int64_t>(whole);
    return std::nullopt;
}

sol::object jsonToLua(const nlohmann::json& value, sol::state_view state)
{
    lua_State* L = state.lua_state();
    sol::object result;
    // Protected: creating tables can raise a Lua memory error.
    auto failure = sol::protected_run(L, [&] {
        pushJson(L, value, 0);
        result = sol::object(L, -1);
    });
    if (failure)
        throw sol::error(*failure);
    return result;
}

nlohmann::json luaToJson(const sol::object& value, std::size_t* droppedKeys)
{
    lua_State* L = value.lua_state();
    // An object with no state, or one that is invalid, converts to null.
    if (L == nullptr || !value.valid())
        return nullptr;
    nlohmann::json result;
    // Protected: __len and __index metamethods run script code that may raise.
    auto failure = sol::protected_run(L, [&] {
        // Pushed so that the reader can work by stack index.
        value.push(L);
        result = LuaReader(L, droppedKeys).read(lua_gettop(L), 0);
    });
    if (failure)
        throw sol::error(*failure);
    return result;
}

LuaFromJsonText jsonTextToLua(std::string& text, sol::state_view state)
{
    lua_State* L = state.lua_state();
    LuaFromJsonText result;
    // Protected: creating tables can raise a Lua memory error.
    auto failure = sol::protected_run(L, [&] {
        LuaValueBuilder builder(L);
        // When readJsonText refuses, the library parses the untouched text into the same builder,
        // in strict mode and with comments not allowed. When readJsonText succeeds, the text has
        // been rewritten by unescaping.
        if (!readJsonText(text, builder))
            nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true,
                                      false);
        result.parseError = builder.parseError;
        result.conversionError = builder.conversionError;
        // The built value is on top of the stack only when neither error was set.
        if (!result.parseError && !result.conversionError)
            result.value = sol::object(L, -1);
    });
    if (failure)
        throw sol::error(*failure);
    return result;
}
