#include "JsonFileWriterLua.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "scripting/LuaJsonBridge.h"

namespace {

std::uint64_t prefixOf(const char* key, std::size_t length)
{
    unsigned char bytes[8] = {};
    std::memcpy(bytes, key, std::min<std::size_t>(length, sizeof bytes));
    std::uint64_t prefix = 0;
    for (const unsigned char byte : bytes)
        prefix = (prefix << 8) | byte;
    return prefix;
}

// A Lua string as a node holds it; false for one too long for that (no Lua here makes one).
bool stringAt(lua_State* L, int index, const char*& text, std::uint32_t& length)
{
    std::size_t size = 0;
    text = lua_tolstring(L, index, &size);
    length = static_cast<std::uint32_t>(size);
    return size <= std::numeric_limits<std::uint32_t>::max();
}

// The read keeps pointers to the strings of the tables it reads until the text is written. No
// collection may run in between: a finalizer could change the tables under it.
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
    : L_(L), out_(std::move(sink)), readingAt_(maxNestingDepth + 1)
{
}

bool JsonFileWriterLua::write(int index)
{
    const CollectorPause pause(L_);
    Node root;
    if (!read(index, 0, root))
        return false;
    writeValue(root, 0);
    out_.flush();
    return true;
}

bool JsonFileWriterLua::read(int index, unsigned depth, Node& node)
{
    switch (lua_type(L_, index)) {
    case LUA_TBOOLEAN:
        node.kind = lua_toboolean(L_, index) ? Kind::True : Kind::False;
        return true;
    case LUA_TNUMBER:
        node.kind = Kind::Number;
        node.number = lua_tonumber(L_, index);
        return true;
    case LUA_TSTRING:
        node.kind = Kind::String;
        return stringAt(L_, index, node.text, node.length);
    case LUA_TTABLE:
        return readTable(index, depth, node);
    default: // nil, functions, userdata, threads
        node.kind = Kind::Null;
        return true;
    }
}

bool JsonFileWriterLua::readTable(int index, unsigned depth, Node& node)
{
    if (depth > maxNestingDepth || !lua_checkstack(L_, 4))
        return false;
    if (lua_getmetatable(L_, index)) {
        lua_pop(L_, 1);
        return false;
    }
    const void* self = lua_topointer(L_, index);
    if (std::find(open_.begin(), open_.end(), self) != open_.end())
        return false;
    std::vector<Reading>& nodes = readingAt_[depth];
    nodes.clear();
    open_.push_back(self);
    const std::size_t length = lua_objlen(L_, index);
    const bool read = length > 0 ? readList(index, length, depth, nodes) : readObject(index, depth, nodes);
    open_.pop_back();
    if (!read)
        return false;
    if (length > 0)
        keepList(nodes, node);
    else
        keepObject(nodes, node);
    return true;
}

bool JsonFileWriterLua::readList(int index, std::size_t length, unsigned depth, std::vector<Reading>& elements)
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
        Reading element;
        if (!lua_isnil(L_, -1)) {
            ++values;
            if (!read(lua_gettop(L_), depth + 1, element.node)) {
                lua_pop(L_, 1);
                return false;
            }
        }
        elements.push_back(element);
        lua_pop(L_, 1);
    }
    return pairs == values;
}

bool JsonFileWriterLua::readObject(int index, unsigned depth, std::vector<Reading>& members)
{
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
        Reading member;
        if (lua_type(L_, -2) != LUA_TSTRING || !stringAt(L_, -2, member.node.key, member.node.keyLength)
            || !read(lua_gettop(L_), depth + 1, member.node)) {
            lua_pop(L_, 2);
            return false;
        }
        member.keyPrefix = prefixOf(member.node.key, member.node.keyLength);
        members.push_back(member);
        lua_pop(L_, 1);
    }
    return true;
}

void JsonFileWriterLua::keepList(const std::vector<Reading>& elements, Node& node)
{
    node.kind = Kind::List;
    node.first = nodes_.size();
    node.length = static_cast<std::uint32_t>(elements.size());
    for (const Reading& element : elements)
        nodes_.push_back(element.node);
}

// Members are kept sorted by their bytes, the order of the library's objects. A table with
// no members is written as null, as the bridge converts it.
void JsonFileWriterLua::keepObject(const std::vector<Reading>& members, Node& node)
{
    if (members.empty()) {
        node.kind = Kind::Null;
        return;
    }
    order_.clear();
    for (std::uint32_t i = 0; i < members.size(); ++i)
        order_.push_back({members[i].keyPrefix, i});
    std::sort(order_.begin(), order_.end(), [&members](const SortKey& a, const SortKey& b) {
        if (a.keyPrefix != b.keyPrefix)
            return a.keyPrefix < b.keyPrefix;
        const Node& x = members[a.index].node;
        const Node& y = members[b.index].node;
        return std::string_view(x.key, x.keyLength) < std::string_view(y.key, y.keyLength);
    });
    node.kind = Kind::Object;
    node.first = nodes_.size();
    node.length = static_cast<std::uint32_t>(members.size());
    for (const SortKey& key : order_)
        nodes_.push_back(members[key.index].node);
}

void JsonFileWriterLua::writeValue(const Node& node, unsigned depth)
{
    switch (node.kind) {
    case Kind::Null:
        out_.put("null");
        return;
    case Kind::False:
        out_.put("false");
        return;
    case Kind::True:
        out_.put("true");
        return;
    case Kind::Number:
        if (const auto integral = integralNumber(node.number))
            out_.integer(*integral);
        else
            out_.floating(node.number);
        return;
    case Kind::String:
        out_.string({node.text, node.length});
        return;
    case Kind::Object:
    case Kind::List:
        writeTable(node, depth);
        return;
    }
}

void JsonFileWriterLua::writeTable(const Node& node, unsigned depth)
{
    const bool isObject = node.kind == Kind::Object;
    const unsigned indent = depth * JsonTextOutput::indentStep;
    out_.put(isObject ? "{\n" : "[\n");
    for (std::size_t i = 0; i < node.length; ++i) {
        const Node& member = nodes_[node.first + i];
        if (i > 0)
            out_.put(",\n");
        out_.indent(indent + JsonTextOutput::indentStep);
        if (isObject) {
            out_.string({member.key, member.keyLength});
            out_.put(": ");
        }
        writeValue(member, depth + 1);
    }
    out_.put('\n');
    out_.indent(indent);
    out_.put(isObject ? '}' : ']');
}
