// zos.event: the type table, registration through the handler registry, and delivery of
// dispatched events to Lua functions, including handlers that change the registrations while
// they run.
#include "ZosTestState.h"

#include "bindings/zos/EventHandlerMgr_Lua.h"
#include "platform/GlobalEventMgr.h"

namespace {

// The fixture builds on ZosTestState, whose run, errorOf, logOf and lua members the tests use. It
// adds helpers that push C++ events through the GlobalEventMgr singleton, so that Lua functions
// registered with zos.event receive them. Because that manager is a singleton, each test
// unregisters its own handlers before it ends; otherwise later dispatches could still reach them.
class EventTableTest : public zostest::ZosTestState {
protected:
    // The event is passed by address and usually lives on the caller's stack. The tests that keep
    // events in Lua tables and read them afterwards show that handlers receive copies, not this
    // object.
    void dispatch(EventBase& event) { GlobalEventMgr::instance()->dispatch(&event); }

    void dispatchClipboard()
    {
        ClipboardEvent event = makeClipboardEvent();
        dispatch(event);
    }

    // The tests below only use these records as dispatch payloads. makeKeyEvent's record is later
    // relabelled through its type field, so that its C++ class and its type disagree.
    static ClipboardEvent makeClipboardEvent() { return ClipboardEvent(-1); }
    static KeyEvent makeKeyEvent() { return KeyEvent(-1, 65, 1, 0); }
};

// Named types read back as numbers, and names outside the table read nil. EventTypeToString turns
// zero, 13 and any non-integer into "Unknown". For 2^40 + 12, dropping everything above bit 31
// leaves 12, which is Clipboard.
TEST_F(EventTableTest, TypesAndTheirNames)
{
    struct Case {
        const char* expression;
        const char* value;
    };
    const Case cases[] = {
        {"zos.event.EventType.Clipboard", "12"},
        {"zos.event.EventType.Hotkey", "11"},
        {"zos.event.EventType.Axis", "1"},
        {"zos.event.EventType.None", "nil"},
        {"zos.event.EventTypeToString(12)", "Clipboard"},
        {"zos.event.EventTypeToString(10)", "DropFile"},
        {"zos.event.EventTypeToString(0)", "Unknown"},
        {"zos.event.EventTypeToString(13)", "Unknown"},
        {"zos.event.EventTypeToString(12.5)", "Unknown"},
        {"zos.event.EventTypeToString(1.5)", "Unknown"},
        {"zos.event.EventTypeToString(2^40 + 12)", "Clipboard"}, // the low 32 bits
        {"zos.event.ClipboardEvent.new", "nil"},
        {"zos.event.GlobalHotkeyEvent.new", "nil"},
    };
    // Each expression is wrapped in return tostring(...), so numbers, nil and strings all compare
    // as strings, and a failure names its row.
    for (const Case& c : cases)
        EXPECT_EQ(run<std::string>(std::string("return tostring(") + c.expression + ")"), c.value) << c.expression;
    // A numeric string is not converted: the enum parameter only takes a Lua number.
    EXPECT_EQ(errorOf("zos.event.EventTypeToString('12')"),
              "stack index 1, expected number, received string: (bad argument into 'std::string(EventType::Enum)')");
    EXPECT_EQ(errorOf("zos.event.EventType.Clipboard = 1"), "sol: cannot modify the elements of an enumeration table");
    // pairs sees nothing in the enumeration table, even though indexing it resolves names such as
    // Clipboard.
    EXPECT_EQ(run<int>("local n = 0 for _ in pairs(zos.event.EventType) do n = n + 1 end return n"), 0);
    // ClipboardEvent.new reads nil above, and calling the type table itself raises too. Only a
    // non-empty message is required.
    EXPECT_NE(errorOf("zos.event.ClipboardEvent()"), "");
    // Reading a member through the type table, not an instance, fails as a nil self.
    EXPECT_EQ(errorOf("return zos.event.EventBase.type"), "sol: 'self' argument is lua_nil (bad '.' access?)");
}

TEST_F(EventTableTest, EachRegistrationGetsItsOwnIdAndCallInRegistrationOrder)
{
    // The same object and method are registered twice. The second call passes a fourth argument,
    // which registration accepts and ignores.
    run<int>("panel = { name = 'panel', seen = {} }\n"
             "function panel:on_clip(event) table.insert(self.seen, event) end\n"
             "first = zos.event.register_event(zos.event.EventType.Clipboard, panel, panel.on_clip)\n"
             "second = zos.event.register_event(zos.event.EventType.Clipboard, panel, panel.on_clip, 'ignored')\n"
             "return 0");
    dispatchClipboard();
    // Ids begin with the 8 characters "handler_", and the two ids differ. The count of 2 after one
    // dispatch shows that both registrations ran.
    EXPECT_EQ(run<std::string>("return first:sub(1, 8) .. ' ' .. tostring(first ~= second) .. ' ' .. #panel.seen"),
              "handler_ true 2");
    // Each call got its own copy of the event, typed as the event it is.
    EXPECT_EQ(run<std::string>("local a, b = panel.seen[1], panel.seen[2]\n"
                               "a.type = 5\n"
                               "return tostring(a == b) .. ' ' .. a.type .. ' ' .. b.type .. ' ' .. tostring(b.id)"),
              "false 5 12 nil");
    // A full collection after the dispatch checks that a stored copy stays readable once the C++
    // event is gone: seen[2] still reads type 12.
    lua.collect_garbage();
    EXPECT_EQ(run<int>("return panel.seen[2].type"), 12);
    // Removal succeeds once per id. A second removal of the same id returns false, so the result
    // is true, then false, then true.
    EXPECT_EQ(run<std::string>("return tostring(zos.event.unregister_event(12, first)) .. "
                               "tostring(zos.event.unregister_event(12, first)) .. "
                               "tostring(zos.event.unregister_event(12, second))"),
              "truefalsetrue");
    dispatchClipboard();
    // With both ids removed, a further dispatch adds nothing to seen.
    EXPECT_EQ(run<int>("return #panel.seen"), 2);
}

TEST_F(EventTableTest, RegistrationArgumentsAreChecked)
{
    struct Case {
        const char* code;
        const char* message;
    };
    // A nil listener fails at index 2. A missing or non-callable function fails at index 3, and a
    // string type fails at index 1. unregister_event wants a string id.
    const Case cases[] = {
        {"zos.event.register_event(12, nil, print)",
         "stack index 2, expected anything, received nil: (bad argument into "
         "'std::string(const EventType::Enum&, sol::object, sol::protected_function)')"},
        {"zos.event.register_event(12, {})",
         "stack index 3, expected anything, received no value: (bad argument into "
         "'std::string(const EventType::Enum&, sol::object, sol::protected_function)')"},
        {"zos.event.register_event(12, {}, {})",
         "stack index 3, expected anything, received table: (bad argument into "
         "'std::string(const EventType::Enum&, sol::object, sol::protected_function)')"},
        {"zos.event.register_event('12', {}, print)",
         "stack index 1, expected number, received string: (bad argument into "
         "'std::string(const EventType::Enum&, sol::object, sol::protected_function)')"},
        {"zos.event.unregister_event(12, 5)",
         "stack index 2, expected string, received number: (bad argument into "
         "'bool(const EventType::Enum&, const std::string&)')"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.code), c.message) << c.code;
    // false is a listening value, and a table with __call is a function.
    EXPECT_EQ(run<std::string>("local callable = setmetatable({}, {__call = function() end})\n"
                               "local id = zos.event.register_event(12, false, callable)\n"
                               "return tostring(zos.event.unregister_event(12, id))"),
              "true");
}

TEST_F(EventTableTest, UnknownAndMismatchedIdsAreRefused)
{
    // Registration accepts a bare number such as 99. An id is refused when it is unknown or empty,
    // or when it is given with a type other than the one it was registered under. The refused
    // removal of id under 12 leaves it removable under 99.
    EXPECT_EQ(run<std::string>("called = 0\n"
                               "local id = zos.event.register_event(99, {}, function() called = called + 1 end)\n"
                               "local clip = zos.event.register_event(12, {}, function() called = called + 1 end)\n"
                               "local results = {\n"
                               "  zos.event.unregister_event(12, 'handler_999999'),\n"
                               "  zos.event.unregister_event(12, ''),\n"
                               "  zos.event.unregister_event(12, id),\n"  // registered under 99
                               "  zos.event.unregister_event(99, id),\n"
                               "}\n"
                               "keep = clip\n"
                               "return tostring(results[1]) .. tostring(results[2]) .. tostring(results[3]) .."
                               "  tostring(results[4])"),
              "falsefalsefalsetrue");
    // The clipboard handler was not touched by the refused removals.
    dispatchClipboard();
    // Only the Clipboard handler ran. The handler under 99 is never dispatched here.
    EXPECT_EQ(run<int>("return called"), 1);
    // The global keep carries the local clip id out of the earlier chunk so that it can be removed
    // here. true shows it was still registered.
    EXPECT_TRUE(run<bool>("return zos.event.unregister_event(12, keep)"));
}

TEST_F(EventTableTest, ARaisingHandlerLogsNothingAndTheNextOneStillRuns)
{
    // bad raises after recording its call. good returns values, which the dispatcher ignores.
    run<int>("calls = ''\n"
             "bad = zos.event.register_event(12, {}, function() calls = calls .. 'bad ' error('broken') end)\n"
             "good = zos.event.register_event(12, {}, function() calls = calls .. 'good ' return 1, 2 end)\n"
             "return 0");
    const std::string log = logOf([&] {
        dispatchClipboard();
        dispatchClipboard();
    });
    // Both events show bad and then good. The error neither stops later handlers nor removes bad.
    EXPECT_EQ(run<std::string>("return calls"), "bad good bad good ");
    // The raised error is swallowed without any log line.
    EXPECT_EQ(log, "");
    run<int>("zos.event.unregister_event(12, bad) zos.event.unregister_event(12, good) return 0");
}

TEST_F(EventTableTest, HandlersMayChangeTheRegistrationsWhileTheyRun)
{
    // During a dispatch, first removes itself and third, registers fourth, and forces a garbage
    // collection while it is still running.
    run<int>("calls = ''\n"
             "first = zos.event.register_event(12, {}, function()\n"
             "  calls = calls .. 'first '\n"
             "  zos.event.unregister_event(12, first)\n"
             "  zos.event.unregister_event(12, third)\n"
             "  fourth = zos.event.register_event(12, {}, function() calls = calls .. 'fourth ' end)\n"
             "  collectgarbage()\n"
             "end)\n"
             "second = zos.event.register_event(12, {}, function() calls = calls .. 'second ' end)\n"
             "third = zos.event.register_event(12, {}, function() calls = calls .. 'third ' end)\n"
             "return 0");
    // A handler added during a dispatch gets the next event, not the current one.
    dispatchClipboard();
    dispatchClipboard();
    // Dispatch one: first runs and removes first and third, and second runs; third is skipped, and
    // fourth was added too late. Dispatch two: second, then fourth. Together that gives "first
    // second second fourth ".
    EXPECT_EQ(run<std::string>("return calls"), "first second second fourth ");
    run<int>("zos.event.unregister_event(12, second) zos.event.unregister_event(12, fourth) return 0");
}

TEST_F(EventTableTest, EventCopiesConvertWhatScriptsWrite)
{
    // watch keeps the latest delivered event in the global seen, so the cases below work on that
    // copy after the dispatch.
    run<int>("seen = nil\n"
             "watch = zos.event.register_event(12, {}, function(_, event) seen = event end)\n"
             "return 0");
    dispatchClipboard();
    struct Case {
        const char* code;
        const char* result;
    };
    // Writing 2.5 to type reads back 0, while -3 is stored as given. An unknown field reads nil.
    const Case cases[] = {
        {"seen.type = 2.5 return tostring(seen.type)", "0"},
        {"seen.type = -3 return tostring(seen.type)", "-3"},
        {"return tostring(seen.foo)", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run<std::string>(c.code), c.result) << c.code;
    // A string is not converted when assigned to the enum field.
    EXPECT_EQ(errorOf("seen.type = '5'"),
              "stack index 3, expected number, received string: (bad argument into 'void(EventType::Enum)')");
    // A copy cannot gain new fields, and it cannot be iterated with pairs.
    EXPECT_EQ(errorOf("seen.foo = 1"),
              "sol: cannot set (new_index) into this object: no defined new_index operation on usertype");
    EXPECT_EQ(errorOf("for _ in pairs(seen) do end"),
              "sol: cannot call '__pairs/pairs' on type 'ClipboardEvent': it is not recognized as a container");
    run<int>("zos.event.unregister_event(12, watch) return 0");
}

TEST_F(EventTableTest, TheHandlerChecksTheRecordAgainstItsType)
{
    // One handler listens under 12, another under 2, and both count into calls.
    run<int>("calls = 0\n"
             "watch = zos.event.register_event(12, {}, function() calls = calls + 1 end)\n"
             "chars = zos.event.register_event(2, {}, function() calls = calls + 1 end)\n"
             "return 0");
    KeyEvent mislabelled = makeKeyEvent();
    // The record is a KeyEvent labelled Clipboard. The Lua handler's cast to the labelled class
    // fails, and the log records it.
    mislabelled.type = EventType::Clipboard;
    const std::string mismatchLog = logOf([&] { dispatch(mislabelled); });
    EXPECT_NE(mismatchLog.find("[error] [EventHandlerLua] exec: invalid event type in dynamic_cast!\r\n"),
              std::string::npos);
    KeyEvent charEvent = makeKeyEvent();
    charEvent.type = EventType::Char;
    EXPECT_EQ(logOf([&] { dispatch(charEvent); }), "");
    // Neither dispatch reached a Lua function: calls stays 0, and the Char-labelled KeyEvent
    // leaves no log line.
    EXPECT_EQ(run<int>("return calls"), 0);
    run<int>("zos.event.unregister_event(12, watch) zos.event.unregister_event(2, chars) return 0");

    // A handler built directly with an empty object and an empty function logs that it has no
    // usable function when exec is called.
    EventHander_Lua withoutFunction{sol::object(), sol::protected_function()};
    ClipboardEvent event = makeClipboardEvent();
    EXPECT_NE(logOf([&] { withoutFunction.exec(&event); }).find("[error] [EventHander_Lua] exec: invalid lua_func\r\n"),
              std::string::npos);
}

} // namespace
