#pragma once
// Writes a plain Lua value straight in the JSON store's file format: the bytes that luaToJson
// and then JsonFileWriter give, without building the JSON tree in between. What it cannot write
// that way is left to that path: a table with a metatable (its metamethods run script code), a
// key that is not a string in a table written as an object, a table with other keys beside its
// list (they would be lost), a table inside itself and nesting deeper than the bridge allows.
#include <cstdint>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "JsonTextOutput.h"

class JsonFileWriterLua {
public:
    JsonFileWriterLua(lua_State* L, JsonTextOutput::Sink sink);

    // The value at the absolute stack index. False when it is left to the other path; what
    // reached the sink is then to be thrown away. Raises only Lua's memory error, so it runs
    // inside a protected call.
    bool write(int index);

private:
    struct Member {
        std::string_view key;
        std::uint64_t keyPrefix = 0; // the key's first eight bytes, big-endian: most orders need no more
        int type = LUA_TNIL;
        std::string_view text;
        double number = 0;
    };

    bool writeValue(int index, unsigned depth);
    bool writeTable(int index, unsigned depth);
    bool writeArray(int index, std::size_t length, unsigned depth);
    bool writeObject(int index, unsigned depth);
    void writeNumber(double number);
    void pushMember(int index, std::string_view key);

    lua_State* L_;
    JsonTextOutput out_;
    std::vector<const void*> open_;
    std::vector<std::vector<Member>> membersAt_;
};
