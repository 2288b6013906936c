// The Lua side of usertypes: class metatables, member look-up, and the checks that tell our
// objects from any other userdata.
#include "sol/state.hpp"

namespace sol::detail {

namespace {

// Keys inside a class metatable; light userdata, so no script-made key can collide.
char class_tag_key;
// These three keys, like class_tag_key, are light userdata addresses. Their values are never used.
char custom_index_key;
char custom_new_index_key;
char type_table_key;
// One key per member slot, four in all, matching the loops over 0..3 below.
char member_table_keys[4];

// These offsets are from the base captured in usertype_begin: base+1 is the object metatable,
// base+2 the type table, and base+3 onward holds the four member tables in slot order.
constexpr int metatable_slot = 1;
constexpr int type_table_slot = 2;
constexpr int first_member_slot = 3;

// Example: slot 0 is at offset 3, so its table sits at base+3.
int slot_offset(member_slot slot)
{
    return first_member_slot + static_cast<int>(slot);
}

void push_member_table_key(lua_State* L, member_slot slot)
{
    lua_pushlightuserdata(L, &member_table_keys[static_cast<int>(slot)]);
}

const class_info* class_of_metatable(lua_State* L, int metatable_index)
{
    lua_pushlightuserdata(L, &class_tag_key);
    lua_rawget(L, metatable_index);
    // A metatable without the tag yields null, because lua_touserdata on nil returns NULL.
    auto* cls = static_cast<const class_info*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return cls;
}

[[noreturn]] void raise(lua_State* L, const char* message)
{
    lua_pushstring(L, message);
    lua_error(L);
    std::abort(); // lua_error does not return
}

std::string display_name(lua_State* L, int metatable_index)
{
    lua_getfield(L, metatable_index, "__name");
    // A non-string __name shows as "?".
    std::string name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return name;
}

// Calls fn (on the stack top) with the values from index 1 to count, leaving one result.
int call_with_arguments(lua_State* L, int count)
{
    // Indices 1..count are the original arguments, such as the object and key. They are pushed
    // after fn, so fn is called with them.
    for (int i = 1; i <= count; ++i)
        lua_pushvalue(L, i);
    lua_call(L, count, 1);
    return 1;
}

// Pushes table[key], the key being argument 2, when that is set; pushes nothing otherwise.
bool find_member(lua_State* L, int table_index)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, table_index);
    if (!lua_isnil(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// __index of objects. Upvalues: getters, static getters, values, metatable.
int object_index(lua_State* L)
{
    if (find_member(L, lua_upvalueindex(1)))
        return call_with_arguments(L, 2);
    if (find_member(L, lua_upvalueindex(2)))
        return call_with_arguments(L, 0);
    if (find_member(L, lua_upvalueindex(3)))
        return 1;
    lua_pushlightuserdata(L, &custom_index_key);
    lua_rawget(L, lua_upvalueindex(4));
    if (!lua_isnil(L, -1))
        return call_with_arguments(L, 2);
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(4));
    return 1;
}

// __newindex of objects. Upvalues: setters, metatable.
int object_new_index(lua_State* L)
{
    // The setter, or failing that the custom __newindex, stays on top and is called with object,
    // key and value.
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushlightuserdata(L, &custom_new_index_key);
        lua_rawget(L, lua_upvalueindex(2));
        if (lua_isnil(L, -1))
            raise(L, "sol: cannot set (new_index) into this object: no defined new_index operation on usertype");
    }
    for (int i = 1; i <= 3; ++i)
        lua_pushvalue(L, i);
    lua_call(L, 3, 0);
    return 0;
}

// __index of type tables. Upvalues: getters, static getters, values.
int type_index(lua_State* L)
{
    // A getter needs an object, so reaching one through the type table raises the '.' error.
    if (find_member(L, lua_upvalueindex(1)))
        raise(L, "sol: 'self' argument is lua_nil (bad '.' access?)");
    if (find_member(L, lua_upvalueindex(2)))
        return call_with_arguments(L, 0);
    if (find_member(L, lua_upvalueindex(3)))
        return 1;
    lua_pushnil(L);
    return 1;
}

// __newindex of type tables: a string key changes that member for the whole type, for objects
// old and new. Upvalues: getters, setters, static getters, values.
int type_new_index(lua_State* L)
{
    // A non-string key is stored raw in the type table itself, and the member tables are
    // untouched.
    if (lua_type(L, 2) != LUA_TSTRING) {
        lua_settop(L, 3);
        lua_rawset(L, 1);
        return 0;
    }
    // The key is cleared from getters, setters and static getters (upvalues 1 to 3) and then
    // stored in values. Example: after Type.f = g, obj.f finds no getter or static and returns g
    // from values.
    for (int i = 1; i <= 3; ++i) {
        lua_pushvalue(L, 2);
        lua_pushnil(L);
        lua_rawset(L, lua_upvalueindex(i));
    }
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, lua_upvalueindex(4));
    return 0;
}

int refuse_iteration(lua_State* L)
{
    {
        std::string name = display_name(L, lua_upvalueindex(1));
        lua_pushfstring(L, "sol: cannot call '__pairs/pairs' on type '%s': it is not recognized as a container",
                        name.c_str());
    }
    return lua_error(L);
}

int identity_equal(lua_State* L)
{
    // Equality compares the held addresses, so two userdata that borrow the same object are equal.
    // A non-usertype operand gives false.
    holder* a = find_holder(L, 1, nullptr);
    holder* b = find_holder(L, 2, nullptr);
    lua_pushboolean(L, a != nullptr && b != nullptr && a->object == b->object);
    return 1;
}

int collect(lua_State* L)
{
    holder* h = find_holder(L, 1, nullptr);
    // Borrowed objects have a null destroy and are left alone. Clearing destroy makes a second
    // call do nothing.
    if (h != nullptr && h->destroy != nullptr) {
        h->destroy(h);
        h->destroy = nullptr;
        // A finaliser called by hand must not leave a destroyed object reachable.
        h->object = nullptr;
    }
    return 0;
}

int refuse_readonly_write(lua_State* L)
{
    raise(L, "sol: cannot write to a readonly property");
}

void push_registered_metatable(lua_State* L, const class_info* cls)
{
    // Each state's registry maps the class_info address to that class's object metatable.
    lua_pushlightuserdata(L, const_cast<class_info*>(cls));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Sets field name of the table at index to the closure fn over the given upvalue slots.
void set_closure(lua_State* L, int table_index, const char* name, lua_CFunction fn, int base,
                 std::initializer_list<int> slots)
{
    // Slots are relative to base, so each upvalue is one of the tables laid out by usertype_begin.
    for (int slot : slots)
        lua_pushvalue(L, base + slot);
    lua_pushcclosure(L, fn, static_cast<int>(slots.size()));
    lua_setfield(L, table_index, name);
}

void set_default(lua_State* L, int table_index, const char* name, lua_CFunction fn, int upvalue_index = 0)
{
    // A metamethod the usertype already set is kept, and only a missing one gets the default.
    lua_getfield(L, table_index, name);
    bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (present)
        return;
    if (upvalue_index != 0) {
        lua_pushvalue(L, upvalue_index);
        lua_pushcclosure(L, fn, 1);
    } else {
        lua_pushcfunction(L, fn);
    }
    lua_setfield(L, table_index, name);
}

// Copies into the member table at to the entries of the table at from that it lacks.
void merge_missing(lua_State* L, int from, int to)
{
    // lua_next leaves the key at -2 and the value at -1. A skipped entry pops only the value so
    // the key drives the next step. Otherwise a key copy is placed under the value, and lua_rawset
    // pops both.
    lua_pushnil(L);
    while (lua_next(L, from) != 0) {
        lua_pushvalue(L, -2);
        lua_rawget(L, to);
        bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (present) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, to);
    }
}

void merge_base_members(lua_State* L, int base, const class_info* cls)
{
    // Only missing entries are filled, so the class's own members win, and among bases the first
    // listed wins. A base with no registered metatable in this state is skipped.
    for (const auto& link : cls->bases) {
        push_registered_metatable(L, link.base);
        int base_metatable = lua_gettop(L);
        if (lua_istable(L, base_metatable)) {
            for (int slot = 0; slot < 4; ++slot) {
                push_member_table_key(L, static_cast<member_slot>(slot));
                lua_rawget(L, base_metatable);
                if (lua_istable(L, -1))
                    merge_missing(L, lua_gettop(L), base + slot_offset(static_cast<member_slot>(slot)));
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
}

} // namespace

void* class_info::cast_to(const class_info* target, void* object) const
{
    // The search is depth-first: each base's cast is applied before recursing, and the first path
    // that reaches target is returned.
    if (target == this)
        return object;
    for (const auto& link : bases) {
        if (void* found = link.base->cast_to(target, link.cast(object)))
            return found;
    }
    return nullptr;
}

void push_class_metatable(lua_State* L, const class_info* cls)
{
    push_registered_metatable(L, cls);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        throw error("sol: usertype is not registered in this state: " + cls->cpp_name());
    }
}

holder* find_holder(lua_State* L, int index, const char** reason)
{
    auto fail = [reason](const char* why) -> holder* {
        if (reason != nullptr)
            *reason = why;
        return nullptr;
    };
    if (lua_type(L, index) != LUA_TUSERDATA)
        return fail(not_userdata);
    if (!lua_getmetatable(L, index))
        return fail(wrong_userdata);
    int metatable = lua_gettop(L);
    const class_info* cls = class_of_metatable(L, metatable);
    bool ours = false;
    if (cls != nullptr) {
        // The tag alone could be copied into a foreign metatable: the metatable itself must be
        // the one this state registered for the class.
        push_registered_metatable(L, cls);
        // lua_rawequal compares the tables by identity, with no __eq involved.
        ours = lua_rawequal(L, -1, metatable) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (!ours)
        return fail(wrong_userdata);
    auto* h = static_cast<holder*>(lua_touserdata(L, index));
    // A null object means collect has already destroyed it.
    if (h->object == nullptr)
        return fail(wrong_userdata);
    return h;
}

void* find_object(lua_State* L, int index, const class_info* target, const char** reason)
{
    holder* h = find_holder(L, index, reason);
    if (h == nullptr)
        return nullptr;
    // The held object is cast from its own class, so a derived object is found when a base is
    // asked for.
    void* object = h->cls->cast_to(target, h->object);
    if (object == nullptr && reason != nullptr)
        *reason = wrong_userdata;
    return object;
}

void usertype_begin(lua_State* L, const class_info* cls, std::string_view name)
{
    ensure_stack(L, 12);
    int base = lua_gettop(L);
    lua_newtable(L); // metatable of objects
    lua_newtable(L); // type table
    // Each member table stays on the stack and is also stored in the metatable under its slot key,
    // so usertype_open can push them again later.
    for (int slot = 0; slot < 4; ++slot) {
        lua_newtable(L);
        push_member_table_key(L, static_cast<member_slot>(slot));
        lua_pushvalue(L, -2);
        lua_rawset(L, base + metatable_slot);
    }
    int metatable = base + metatable_slot;
    lua_pushlstring(L, name.data(), name.size());
    lua_setfield(L, metatable, "__name");
    lua_pushlightuserdata(L, &class_tag_key);
    lua_pushlightuserdata(L, const_cast<class_info*>(cls));
    lua_rawset(L, metatable);
    // The metatable is registered as soon as the usertype begins, which push_class_metatable and
    // find_holder rely on.
    lua_pushlightuserdata(L, const_cast<class_info*>(cls));
    lua_pushvalue(L, metatable);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void usertype_open(lua_State* L, const class_info* cls)
{
    ensure_stack(L, 8);
    // This rebuilds the stack layout of usertype_begin: metatable, type table, then the four
    // member tables. The type table is found only once usertype_finish has stored it, and is nil
    // before that.
    push_class_metatable(L, cls);
    int metatable = lua_gettop(L);
    lua_pushlightuserdata(L, &type_table_key);
    lua_rawget(L, metatable);
    for (int slot = 0; slot < 4; ++slot) {
        push_member_table_key(L, static_cast<member_slot>(slot));
        lua_rawget(L, metatable);
    }
}

void usertype_add(lua_State* L, int base, member_slot slot, std::string_view key)
{
    if (slot == member_slot::meta) {
        int metatable = base + metatable_slot;
        // A custom __index or __newindex is kept under a private key, because usertype_finish
        // installs its own closures under the real names.
        if (key == "__index" || key == "__newindex") {
            lua_pushlightuserdata(L, key == "__index" ? &custom_index_key : &custom_new_index_key);
        } else {
            lua_pushlstring(L, key.data(), key.size());
        }
        lua_insert(L, -2);
        lua_rawset(L, metatable);
        return;
    }
    // The value is on top, so the key is inserted beneath it before the raw set.
    lua_pushlstring(L, key.data(), key.size());
    lua_insert(L, -2);
    lua_rawset(L, base + slot_offset(slot));
}

void usertype_finish(lua_State* L, int base, const class_info* cls)
{
    ensure_stack(L, 10);
    merge_base_members(L, base, cls);
    int metatable = base + metatable_slot;
    int getters = slot_offset(member_slot::getters);
    int setters = slot_offset(member_slot::setters);
    int statics = slot_offset(member_slot::statics);
    int values = slot_offset(member_slot::values);

    // The closures capture the member tables themselves, so members added later through
    // usertype_open and usertype_add are seen by existing objects.
    set_closure(L, metatable, "__index", &object_index, base, {getters, statics, values, metatable_slot});
    set_closure(L, metatable, "__newindex", &object_new_index, base, {setters, metatable_slot});
    set_default(L, metatable, "__eq", &identity_equal);
    // The metatable is the upvalue, so refuse_iteration can read __name.
    set_default(L, metatable, "__pairs", &refuse_iteration, metatable);
    set_default(L, metatable, "__gc", &collect);

    lua_newtable(L);
    int type_metatable = lua_gettop(L);
    set_closure(L, type_metatable, "__index", &type_index, base, {getters, statics, values});
    set_closure(L, type_metatable, "__newindex", &type_new_index, base, {getters, setters, statics, values});
    lua_pushvalue(L, metatable);
    lua_pushcclosure(L, &refuse_iteration, 1);
    lua_setfield(L, type_metatable, "__pairs");
    // This pops the type metatable and attaches it to the type table.
    lua_setmetatable(L, base + type_table_slot);

    // Kept so that members can be added to the type later.
    lua_pushlightuserdata(L, &type_table_key);
    lua_pushvalue(L, base + type_table_slot);
    lua_rawset(L, metatable);
}

void push_readonly_setter(lua_State* L)
{
    // Used as a setter that raises whenever the property is written.
    lua_pushcfunction(L, &refuse_readonly_write);
}

} // namespace sol::detail
