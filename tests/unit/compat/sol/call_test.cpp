// Bound functions: argument checks and their messages, conversions, results, overloads and
// C++ exceptions.
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "LuaTestState.h"

namespace {

// Enumerators 0 and 1, used to test numeric conversion into an enum parameter.
enum class Colour : int { None = 0, Red = 1 };

// Bound as the Token usertype with a readable value field, so a userdata argument can be converted
// to const Token&.
struct Token {
    int value = 0;
};
// A second usertype, used to show that a userdata of another bound type is refused.
struct Other {};

class CallTest : public soltest::LuaTestState {
protected:
    // Each function under t covers one parameter or result kind. The overloaded function offers
    // three candidates in declaration order.
    CallTest()
    {
        lua.new_usertype<Token>("Token", "value", &Token::value);
        lua.new_usertype<Other>("Other");
        sol::table t = lua.create_named_table("t");
        t.set_function("text", [](const std::string& s) { return s; });
        t.set_function("pair", [](int a, int b) { return a + b; });
        t.set_function("uint", [](unsigned int u) { return u; });
        t.set_function("colour", [](Colour c) { return static_cast<int>(c); });
        t.set_function("flag", [](bool b) { return b; });
        t.set_function("any", [](sol::object o) { return o.get_type() == sol::type::boolean; });
        t.set_function("callable", [](sol::protected_function f) { return f.valid(); });
        t.set_function("token", [](const Token& k) { return k.value; });
        t.set_function("maybe_table", [](std::optional<sol::table> maybe) { return maybe.has_value(); });
        t.set_function("nothing", [] {});
        // lua_gettop counts the Lua arguments; the this_state parameter adds none, so
        // t.with_state(10) returns 1 + 10.
        t.set_function("with_state", [](sol::this_state s, int a) { return lua_gettop(s) + a; });
        t.set_function("two", [] { return std::make_tuple(1, std::string("b")); });
        t.set_function("throws", []() -> int { throw std::runtime_error("Cannot lock clipboard"); });
        t.set_function("big", [] { return std::numeric_limits<long long>::max(); });
        // A null C string result reaches Lua as nil.
        t.set_function("name", [](int code) -> const char* { return code == 1 ? "one" : nullptr; });
        t.set_function("overloaded", sol::overload([](int a) { return "int " + std::to_string(a); },
                                                   [](const std::string& s) { return "string " + s; },
                                                   [](int a, int b) { return "two " + std::to_string(a + b); }));
    }
};

TEST_F(CallTest, RefusedArgumentsNameTheirPositionTypeAndSignature)
{
    struct Case {
        const char* call;
        const char* message;
    };
    // Messages read "stack index N, expected X, received Y: reason (bad argument into
    // 'signature')". Fractions and infinity are refused for int, a plain table is refused as a
    // protected_function, and a wrong userdata is reported by its bound name, or as plain userdata
    // when it has none.
    const Case cases[] = {
        {"t.text(42)", "stack index 1, expected string, received number: (bad argument into 'std::string(const std::string&)')"},
        {"t.text()", "stack index 1, expected string, received no value: (bad argument into 'std::string(const std::string&)')"},
        {"t.pair(1, '2')", "stack index 2, expected number, received string: not a numeric type (bad argument into 'int(int, int)')"},
        {"t.pair(1.5, 2)", "stack index 1, expected number, received number: not a numeric type or numeric string (bad argument into 'int(int, int)')"},
        {"t.pair(1, 1/0)", "stack index 2, expected number, received number: not a numeric type or numeric string (bad argument into 'int(int, int)')"},
        {"t.colour('1')", "stack index 1, expected number, received string: (bad argument into 'int((anonymous namespace)::Colour)')"},
        {"t.flag(1)", "stack index 1, expected boolean, received number: (bad argument into 'bool(bool)')"},
        {"t.flag(nil)", "stack index 1, expected boolean, received nil: (bad argument into 'bool(bool)')"},
        {"t.any(nil)", "stack index 1, expected anything, received nil: (bad argument into 'bool(sol::object)')"},
        {"t.callable({})", "stack index 1, expected anything, received table: (bad argument into 'bool(sol::protected_function)')"},
        {"t.token(5)", "stack index 1, expected userdata, received number: value is not a valid userdata (bad argument into 'int(const (anonymous namespace)::Token&)')"},
        {"t.token(Other.new())", "stack index 1, expected userdata, received Other: value at this index does not properly reflect the desired type (bad argument into 'int(const (anonymous namespace)::Token&)')"},
        {"t.token(io.stdout)", "stack index 1, expected userdata, received userdata: value at this index does not properly reflect the desired type (bad argument into 'int(const (anonymous namespace)::Token&)')"},
        {"t.with_state('x')", "stack index 1, expected number, received string: not a numeric type (bad argument into 'int(sol::this_state, int)')"},
        {"t.maybe_table(3)", "stack index 1, expected table, received number: value is not a table or a userdata that can behave like one (bad argument into 'bool(std::optional<sol::table>)')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.call), c.message) << c.call;
}

TEST_F(CallTest, AcceptedArgumentsAreConverted)
{
    struct Case {
        const char* expression;
        const char* result;
    };
    // int parameters refuse 1.5, but the enum parameter takes fractions, NaN and out-of-range
    // numbers and yields 0. Extra arguments to a plain function are ignored.
    const Case cases[] = {
        {"t.text('a\\0b') == 'a\\0b'", "true"},
        {"t.pair(1, 2, 'extra ignored')", "3"},
        {"t.pair(2^32 + 1, 0)", "1"},                 // the low 32 bits
        {"t.uint(-1)", "4294967295"},
        {"t.colour(1)", "1"},
        {"t.colour(1.5)", "0"},                       // a fraction names no enumerator
        {"t.colour(0/0)", "0"},
        {"t.colour(2^70)", "0"},
        {"t.any(false)", "true"},
        {"t.callable(setmetatable({}, {__call = function() end}))", "true"},
        {"t.maybe_table(nil)", "false"},
        {"t.maybe_table()", "false"},
        {"t.maybe_table({})", "true"},
        {"t.token(Token.new())", "0"},
        {"t.with_state(10)", "11"},                   // the state takes no argument
        {"t.name(1)", "one"},
        {"tostring(t.name(2))", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run<std::string>("return tostring(" + std::string(c.expression) + ")"), c.result) << c.expression;
}

TEST_F(CallTest, ResultsArePushedAsSeveralValues)
{
    // A void function pushes no values at all, not even nil.
    EXPECT_EQ(run<int>("return select('#', t.nothing())"), 0);
    // A tuple pushes each element as a separate result.
    EXPECT_EQ(run<int>("return select('#', t.two())"), 2);
    EXPECT_EQ(run<std::string>("local a, b = t.two() return a .. b"), "1b");
}

TEST_F(CallTest, IntegersThatADoubleCannotHoldAreRefused)
{
    // The largest long long cannot be held exactly by a double, so the call raises this message
    // instead of returning a rounded number.
    EXPECT_EQ(errorOf("t.big()"), "integer value will be misrepresented in lua");
}

TEST_F(CallTest, CppExceptionsBecomeLuaErrorsWithTheirText)
{
    // The exception's what() text becomes the whole error message, with no added prefix.
    EXPECT_EQ(errorOf("t.throws()"), "Cannot lock clipboard");
    // The state is still usable afterwards.
    EXPECT_EQ(run<int>("return t.pair(2, 3)"), 5);
}

TEST_F(CallTest, OverloadsPickTheFirstCandidateThatFits)
{
    // The int candidate comes first and takes 4.
    EXPECT_EQ(run<std::string>("return t.overloaded(4)"), "int 4");
    EXPECT_EQ(run<std::string>("return t.overloaded('x')"), "string x");
    EXPECT_EQ(run<std::string>("return t.overloaded(1, 2)"), "two 3");
    EXPECT_EQ(errorOf("t.overloaded(true)"),
              "sol: no matching function call takes this number of arguments and the specified types");
    // No candidate takes three arguments; unlike t.pair, overloads do not ignore extra arguments.
    EXPECT_EQ(errorOf("t.overloaded(1, 2, 3)"),
              "sol: no matching function call takes this number of arguments and the specified types");
}

} // namespace
