// Usertypes as scripts meet them: construction, members, bases, identity, iteration, misuse.
#include <string>

#include "LuaTestState.h"

namespace {

// Neither class can be made without arguments, so their types get no "new".
struct Base {
    explicit Base(int t) : type(t) { ++alive; }
    // The copy constructor counts too: if a Derived is copied on its way into Lua, the copy's
    // destructor still decrements, so without this increment alive could drop below zero.
    Base(const Base& other) : type(other.type) { ++alive; }
    virtual ~Base() { --alive; }
    int type;
    // Reached from a Derived through the bases declaration: make_derived() has type 11, so
    // doubled() returns 22.
    int doubled() const { return type * 2; }
    static inline int alive = 0;
};

// Neither Derived nor Base has a default constructor, so no "new" is generated for either type.
struct Derived : Base {
    // id is unsigned, so 2364697736, which is above the largest int, keeps its value exactly.
    Derived(int t, unsigned int i) : Base(t), id(i) {}
    unsigned int id;
};

struct Pair {
    Pair(int a, int b) : first(a), second(b) {}
    int first;
    int second;
    // Exposed through sol::readonly, so reading it gives 7 and assigning to it raises "cannot
    // write to a readonly property".
    const int fixed = 7;
    int sum() const { return first + second; }
    void add(int n) { first += n; }
    int twice() const { return first * 2; }
    // The division is by integers: p.twice = 10 sets first to 5, and twice then reads back 10; an
    // odd value such as 11 would also give 5.
    void setTwice(int v) { first = v / 2; }
};

// Registered with a name only, so the implicit default constructor gives a "new" with no
// arguments, while a call with one argument matches nothing.
struct Plain {
    int zero;
    double alsoZero;
};

// sol::no_constructor keeps a "new" that raises the non-constructible error; Answer's getter takes
// no object, so it is read off the type table as m.Tag.Answer.
struct Tag {};

struct Named {
    std::string name = "plain";
};

class UsertypeTest : public soltest::LuaTestState {
protected:
    // Every type is registered in the global table m, so scripts name them as m.Pair, m.Base and
    // so on.
    UsertypeTest()
    {
        sol::table m = lua.create_named_table("m");
        m.new_usertype<Base>("Base", "type", &Base::type, "doubled", &Base::doubled);
        // sol::bases<Base> lets a Derived be passed where a const Base& is expected, as base_type
        // does, and lets Base's type and doubled be read through a Derived.
        m.new_usertype<Derived>("Derived", "id", &Derived::id, sol::base_classes, sol::bases<Base>());
        m.new_usertype<Pair>("Pair", sol::constructors<Pair(int, int)>(), "first", &Pair::first, "second",
                             &Pair::second, "fixed", sol::readonly(&Pair::fixed), "sum", &Pair::sum, "add", &Pair::add,
                             "twice", sol::property(&Pair::twice, &Pair::setTwice));
        m.new_usertype<Plain>("Plain");
        m.new_usertype<Tag>("Tag", sol::no_constructor, "Answer", sol::property([] { return 42; }));
        // Returns by value, so the Lua side holds its own Derived; the collector test relies on
        // this to see alive fall back to zero.
        m.set_function("make_derived", [] { return Derived(11, 2364697736u); });
        m.set_function("base_type", [](const Base& b) { return b.type; });
        // A null pointer reaches the script as nil.
        m.set_function("no_pair", []() -> Pair* { return nullptr; });
        // The index function is consulted only for keys the type does not bind: n.name reads the
        // member, while n.other gives "fallback other"; tostring(n) goes through to_string.
        m.new_usertype<Named>(
            "Named", "name", &Named::name, sol::meta_function::to_string, [](const Named& n) { return "Named " + n.name; },
            sol::meta_function::index, [](const Named&, const std::string& key) { return "fallback " + key; });
    }
};

TEST_F(UsertypeTest, ConstructorsTakeDotAndColonFormsAndCheckTheirArguments)
{
    // In the colon form the type table comes first, and the constructor still gets 3 and 4 as its
    // two ints.
    EXPECT_EQ(run<int>("return m.Pair.new(1, 2):sum()"), 3);
    EXPECT_EQ(run<int>("return m.Pair:new(3, 4):sum()"), 7);
    const std::string noMatch = "sol: no matching function call takes this number of arguments and the specified types";
    EXPECT_EQ(errorOf("m.Pair.new(1)"), noMatch);
    EXPECT_EQ(errorOf("m.Pair.new(1, 2, 3)"), noMatch);
    EXPECT_EQ(errorOf("m.Pair:new(1)"), noMatch);
    // The new object counts as the first value, so arguments are named one place further on.
    EXPECT_EQ(errorOf("m.Pair.new(64.5, 1)"), "stack index 2, expected number, received number: not a numeric type "
                                              "or numeric string (bad argument into 'void(int, int)')");
    // A numeric string such as '64' is refused and not converted; 64.5 above is refused because it
    // has no exact int value.
    EXPECT_EQ(errorOf("m.Pair.new(1, '64')"),
              "stack index 3, expected number, received string: not a numeric type (bad argument into 'void(int, int)')");
    // With the colon, '64' is the first argument yet is named at index 3, the same place as the
    // second argument of the dot form, because the type table takes a place as well.
    EXPECT_EQ(errorOf("m.Pair:new('64', 1)"),
              "stack index 3, expected number, received string: not a numeric type (bad argument into 'void(int, int)')");
}

TEST_F(UsertypeTest, ConstructionKinds)
{
    EXPECT_EQ(run<std::string>("local p = m.Plain.new() return p ~= nil and 'made'"), "made");
    // The colon and dot forms both build new objects, and two new objects never compare equal.
    EXPECT_EQ(run<bool>("return m.Plain:new() ~= m.Plain.new()"), true);
    EXPECT_EQ(errorOf("m.Plain.new(1)"),
              "sol: no matching function call takes this number of arguments and the specified types");
    EXPECT_EQ(errorOf("m.Tag.new()"), "sol: cannot call this constructor (tagged as non-constructible)");
    EXPECT_EQ(run<int>("return m.Tag.Answer"), 42);
    // Without a default constructor no "new" exists and the type table cannot be called.
    EXPECT_EQ(run<bool>("return m.Base.new == nil and m.Derived.new == nil"), true);
    // Only a non-empty message is required; its wording is not fixed.
    EXPECT_NE(errorOf("m.Derived()"), "");
}

TEST_F(UsertypeTest, MembersAreReadAndWrittenWithTheirConversions)
{
    struct Case {
        const char* code;
        const char* result;
    };
    // Each code is wrapped in a function whose result goes through tostring, so every result is
    // compared as a string. Writing -1 into the unsigned id reads back as 4294967295, that is 2^32
    // − 1; an unknown key gives nil, and __name gives "Pair".
    const Case cases[] = {
        {"local p = m.Pair.new(1, 2) p.first = 5 return p:sum()", "7"},
        {"local p = m.Pair.new(1, 2) p:add(10) return p.first", "11"},
        {"local p = m.Pair.new(4, 0) return p.twice", "8"},
        {"local p = m.Pair.new(4, 0) p.twice = 10 return p.first", "5"},
        {"local p = m.Pair.new(1, 2) return p.fixed", "7"},
        {"local d = m.make_derived() d.id = -1 return d.id", "4294967295"},
        {"return m.make_derived().id", "2364697736"},
        {"return m.make_derived().type", "11"},
        {"local d = m.make_derived() d.type = -3 return d.type", "-3"},
        {"return m.base_type(m.make_derived())", "11"},
        {"return tostring(m.make_derived().foo)", "nil"},
        {"return tostring(m.Pair.new(1, 2).__name)", "Pair"},
        {"return m.make_derived():doubled()", "22"},
        {"return tostring(m.no_pair())", "nil"},
        {"local n = m.Named.new() n.name = 'x' return tostring(n)", "Named x"},
        {"return m.Named.new().other", "fallback other"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run<std::string>("return tostring((function() " + std::string(c.code) + " end)())"), c.result)
            << c.code;
}

TEST_F(UsertypeTest, MisuseRaisesTheBindingErrors)
{
    struct Case {
        const char* code;
        const char* message;
    };
    // Setter errors name index 3 because the object and the key come first. 1.5 is refused for the
    // unsigned id and not truncated. Reading a member from the type table has no self, and p.sum()
    // with a dot passes no self even when an argument is given.
    const Case cases[] = {
        {"local p = m.Pair.new(1, 2) p.first = 'x'",
         "stack index 3, expected number, received string: not a numeric type (bad argument into 'void(int)')"},
        {"local d = m.make_derived() d.id = 1.5",
         "stack index 3, expected number, received number: not a numeric type or numeric string (bad argument into "
         "'void(unsigned int)')"},
        {"local p = m.Pair.new(1, 2) p.nothing = 1",
         "sol: cannot set (new_index) into this object: no defined new_index operation on usertype"},
        {"local p = m.Pair.new(1, 2) p.fixed = 1", "sol: cannot write to a readonly property"},
        {"return m.Pair.first", "sol: 'self' argument is lua_nil (bad '.' access?)"},
        {"return m.Base.type", "sol: 'self' argument is lua_nil (bad '.' access?)"},
        {"local p = m.Pair.new(1, 2) return p.sum()",
         "sol: received nil for 'self' argument (use ':' for accessing member functions, make sure member variables are "
         "preceeded by the actual object with '.' syntax)"},
        {"local p = m.Pair.new(1, 2) return p.sum(true)",
         "sol: received nil for 'self' argument (use ':' for accessing member functions, make sure member variables are "
         "preceeded by the actual object with '.' syntax)"},
        {"for k in pairs(m.Pair.new(1, 2)) do end",
         "sol: cannot call '__pairs/pairs' on type 'Pair': it is not recognized as a container"},
        {"for k in pairs(m.Pair) do end",
         "sol: cannot call '__pairs/pairs' on type 'Pair': it is not recognized as a container"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.code), c.message) << c.code;
}

TEST_F(UsertypeTest, ObjectsCompareByIdentityAndPrintAsPlainUserdata)
{
    EXPECT_EQ(run<bool>("local p = m.Pair.new(1, 2) return p == p"), true);
    EXPECT_EQ(run<bool>("return m.Pair.new(1, 2) == m.Pair.new(1, 2)"), false);
    // Pair binds no to_string, so tostring falls back to the userdata form; only its fixed prefix
    // is compared, because the address that follows changes.
    EXPECT_EQ(run<std::string>("return tostring(m.Pair.new(1, 2)):sub(1, 10)"), "userdata: ");
}

TEST_F(UsertypeTest, AssignmentsOnTheTypeTableChangeTheWholeType)
{
    // Keys assigned on m.Pair reach every instance, including p, which was made before: p.first
    // then reads 'shadowed', and a new Pair finds extra.
    EXPECT_EQ(run<std::string>("local p = m.Pair.new(1, 2)\n"
                               "m.Pair.first = 'shadowed'\n"
                               "m.Pair.extra = function(self) return 'extended' end\n"
                               "return p.first .. ' ' .. m.Pair.new(3, 4):extra()"),
              "shadowed extended");
    // A plain value assigned on the type table replaces the getter-only property.
    EXPECT_EQ(run<std::string>("m.Tag.Answer = 'replaced' return m.Tag.Answer"), "replaced");
}

TEST_F(UsertypeTest, ValuesOwnedByLuaAreDestroyedByTheCollector)
{
    // The table keeps all five objects reachable, so a collection must leave exactly five alive;
    // any temporaries made along the way must already be gone.
    run<int>("kept = {} for i = 1, 5 do kept[i] = m.make_derived() end return 0");
    lua.collect_garbage();
    EXPECT_EQ(Base::alive, 5);
    // Dropping the only reference makes all five unreachable, so the next collection runs their
    // destructors.
    run<int>("kept = nil return 0");
    lua.collect_garbage();
    EXPECT_EQ(Base::alive, 0);
}

TEST_F(UsertypeTest, NonConstReferencesReachScriptsAsTheSameObjectAndConstOnesAsCopies)
{
    Pair engineOwned(1, 2);
    // The chunk stores its argument in the global held, so later scripts can reach whatever was
    // passed.
    sol::protected_function keep = lua.load("held = ... return held").get<sol::protected_function>();
    // A non-const reference reaches the script as the engine's own object, so the write to
    // held.first lands in engineOwned.
    keep(engineOwned);
    run<int>("held.first = 100 return 0");
    EXPECT_EQ(engineOwned.first, 100);
    // Through a const reference the script gets a copy, so writing -1 leaves engineOwned at 100.
    keep(static_cast<const Pair&>(engineOwned));
    run<int>("held.first = -1 return 0");
    EXPECT_EQ(engineOwned.first, 100);
}

TEST_F(UsertypeTest, AFinaliserCalledByHandLeavesNoDestroyedObjectReachable)
{
    // After __gc has been called by hand, reading from d raises a type error instead of touching
    // the destroyed object.
    EXPECT_EQ(errorOf("local d = m.make_derived() getmetatable(d).__gc(d) return d.type"),
              "stack index 1, expected userdata, received Derived: value at this index does not properly reflect the "
              "desired type (bad argument into 'int()')");
}

} // namespace
