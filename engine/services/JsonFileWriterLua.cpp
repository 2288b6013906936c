#include "JsonFileWriterLua.h"

#include <algorithm>
#include <cstring>

#include "scripting/LuaJsonBridge.h"

namespace {

std::string_view stringAt(lua_State* L, int index)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return {text, length};
}

// Compared as numbers, these order keys as their bytes do wherever they differ in the first
// eight bytes (a shorter key is padded with zeros, which sort first).
std::uint64_t prefixOf(std::string_view key)
{
    unsigned char bytes[8] = {};
    std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), sizeof bytes));
    std::uint64_t prefix = 0;
    for (const unsigned char byte : bytes)
        prefix = (prefix << 8) | byte;
    return prefix;
}

// The walk keeps pointers to the strings of the tables it reads. No collection may run in
// between: a finalizer could change the tables under it.
class CollectorPause {
public:
    explicit CollectorPause(lua_State* L) : L_(L), wasRunning_(lua_gc(L, LUA_GCISRUNNING, 0) != 0)
    {
        if (wasRunning_)
            lua_gc(L_, LUA_GCSTOP, 0);
    }
    ~CollectorPause()
    {
        if (wasRunning_)
            lua_gc(L_, LUA_GCRESTART, 0);
    }
    CollectorPause(const CollectorPause&) = delete;
    CollectorPause& operator=(const CollectorPause&) = delete;

private:
    lua_State* L_;
    bool wasRunning_;
};

} // namespace

JsonFileWriterLua::JsonFileWriterLua(lua_State* L, JsonTextOutput::Sink sink)
    : L_(L), out_(std::move(sink)), membersAt_(maxNestingDepth + 1)
{
}

bool JsonFileWriterLua::write(int index)
{
    const CollectorPause pause(L_);
    const int top = lua_gettop(L_);
    const bool written = writeValue(index, 0);
    lua_settop(L_, top);
    if (written)
        out_.flush();
    return written;
}

bool JsonFileWriterLua::writeValue(int index, unsigned depth)
{
    switch (lua_type(L_, index)) {
    case LUA_TBOOLEAN:
        out_.put(lua_toboolean(L_, index) ? "true" : "false");
        return true;
    case LUA_TNUMBER:
        writeNumber(lua_tonumber(L_, index));
        return true;
    case LUA_TSTRING:
        out_.string(stringAt(L_, index));
        return true;
    case LUA_TTABLE:
        return writeTable(index, depth);
    default: // functions, userdata, threads
        out_.put("null");
        return true;
    }
}

void JsonFileWriterLua::writeNumber(double number)
{
    if (const auto integral = integralNumber(number))
        out_.integer(*integral);
    else
        out_.floating(number);
}

bool JsonFileWriterLua::writeTable(int index, unsigned depth)
{
    if (depth > maxNestingDepth || !lua_checkstack(L_, 8))
        return false;
    if (lua_getmetatable(L_, index)) {
        lua_pop(L_, 1);
        return false;
    }
    const void* self = lua_topointer(L_, index);
    if (std::find(open_.begin(), open_.end(), self) != open_.end())
        return false;
    open_.push_back(self);
    const std::size_t length = listLength(L_, index);
    const bool written = length > 0 ? writeArray(index, length, depth) : writeObject(index, depth);
    open_.pop_back();
    return written;
}

bool JsonFileWriterLua::writeArray(int index, std::size_t length, unsigned depth)
{
    std::size_t pairs = 0;
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
        ++pairs;
        lua_pop(L_, 1);
    }
    std::size_t values = 0;
    for (std::size_t i = 1; i <= length; ++i) {
        lua_rawgeti(L_, index, static_cast<int>(i));
        values += lua_isnil(L_, -1) ? 0 : 1;
        lua_pop(L_, 1);
    }
    if (pairs != values)
        return false;

    const unsigned indent = depth * JsonTextOutput::indentStep;
    out_.put("[\n");
    for (std::size_t i = 1; i <= length; ++i) {
        if (i > 1)
            out_.put(",\n");
        out_.indent(indent + JsonTextOutput::indentStep);
        lua_rawgeti(L_, index, static_cast<int>(i));
        const bool written = lua_isnil(L_, -1) ? (out_.put("null"), true) : writeValue(lua_gettop(L_), depth + 1);
        lua_pop(L_, 1);
        if (!written)
            return false;
    }
    out_.put('\n');
    out_.indent(indent);
    out_.put(']');
    return true;
}

bool JsonFileWriterLua::writeObject(int index, unsigned depth)
{
    // Members are gathered and sorted by their bytes, the order of the library's objects.
    std::vector<Member>& members = membersAt_[depth];
    members.clear();
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
        if (lua_type(L_, -2) != LUA_TSTRING) {
            lua_pop(L_, 2);
            return false;
        }
        Member member{.key = stringAt(L_, -2), .type = lua_type(L_, -1)};
        member.keyPrefix = prefixOf(member.key);
        switch (member.type) {
        case LUA_TSTRING:
            member.text = stringAt(L_, -1);
            break;
        case LUA_TNUMBER:
            member.number = lua_tonumber(L_, -1);
            break;
        case LUA_TBOOLEAN:
            member.number = lua_toboolean(L_, -1);
            break;
        default:
            break;
        }
        members.push_back(member);
        lua_pop(L_, 1);
    }
    if (members.empty()) {
        out_.put("null");
        return true;
    }
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        return a.keyPrefix != b.keyPrefix ? a.keyPrefix < b.keyPrefix : a.key < b.key;
    });

    const unsigned indent = depth * JsonTextOutput::indentStep;
    out_.put("{\n");
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& member = members[i];
        if (i > 0)
            out_.put(",\n");
        out_.indent(indent + JsonTextOutput::indentStep);
        out_.string(member.key);
        out_.put(": ");
        switch (member.type) {
        case LUA_TSTRING:
            out_.string(member.text);
            break;
        case LUA_TNUMBER:
            writeNumber(member.number);
            break;
        case LUA_TBOOLEAN:
            out_.put(member.number != 0 ? "true" : "false");
            break;
        case LUA_TTABLE: {
            pushMember(index, member.key);
            const bool written = writeTable(lua_gettop(L_), depth + 1);
            lua_pop(L_, 1);
            if (!written)
                return false;
            break;
        }
        default:
            out_.put("null");
            break;
        }
    }
    out_.put('\n');
    out_.indent(indent);
    out_.put('}');
    return true;
}

// A table member found again by its key. The key is one of the table's strings, so pushing it finds
// that string rather than making one: the walk runs with the collector held, and anything it made
// would be garbage that no step of the collector was ever asked to clear.
void JsonFileWriterLua::pushMember(int index, std::string_view key)
{
    lua_pushlstring(L_, key.data(), key.size());
    lua_rawget(L_, index);
}
