#pragma once
// Writes a plain Lua value straight in the JSON store's file format: the bytes that luaToJson
// and then JsonFileWriter give, without building the JSON tree in between. What it cannot write
// that way is left to that path: a table with a metatable (its metamethods run script code), a
// key that is not a string in a table written as an object, a table with other keys beside its
// list (they would be lost), a table inside itself and nesting deeper than the bridge allows.
//
// The value is read whole first, into a compact list of what each table holds (its members in
// the order they are written, strings as pointers into Lua's own), and then written from that
// list without another call into Lua.
#include <cstdint>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "JsonTextOutput.h"

class JsonFileWriterLua {
public:
    JsonFileWriterLua(lua_State* L, JsonTextOutput::Sink sink);

    // The value at the absolute stack index. False when it is left to the other path; nothing
    // has reached the sink then. Raises only Lua's memory error, so it runs inside a protected
    // call.
    bool write(int index);

private:
    enum class Kind : std::uint8_t { Null, False, True, Number, String, Object, List };

    struct Node {
        const char* key = nullptr; // a member's key; none for list elements
        union {
            const char* text = nullptr;
            double number;
            std::size_t first; // where a table's nodes begin in nodes_
        };
        std::uint32_t keyLength = 0;
        std::uint32_t length = 0; // the bytes of a text, the nodes of a table
        Kind kind = Kind::Null;
    };

    // A node of the table being read, with the first eight bytes of its key as a big-endian
    // number: compared as numbers, these order most keys as their bytes do.
    struct Reading {
        Node node;
        std::uint64_t keyPrefix = 0;
    };
    struct SortKey {
        std::uint64_t keyPrefix;
        std::uint32_t index;
    };

    bool read(int index, unsigned depth, Node& node);
    bool readTable(int index, unsigned depth, Node& node);
    bool readList(int index, std::size_t length, unsigned depth, std::vector<Reading>& elements);
    bool readObject(int index, unsigned depth, std::vector<Reading>& members);
    void keepList(const std::vector<Reading>& elements, Node& node);
    void keepObject(const std::vector<Reading>& members, Node& node);

    void writeValue(const Node& node, unsigned depth);
    void writeTable(const Node& node, unsigned depth);

    lua_State* L_;
    JsonTextOutput out_;
    std::vector<Node> nodes_; // every table's nodes, each table's together
    std::vector<std::vector<Reading>> readingAt_; // per depth
    std::vector<SortKey> order_;
    std::vector<const void*> open_;
};
