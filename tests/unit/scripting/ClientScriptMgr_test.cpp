// Window and key events to the entry module's optional functions, called as OsMgr's
// callbacks call them; a GLFW window that is no engine window arrives as nil.
#include <functional>

#include "ScriptHostFixture.h"
#include "scripting/ClientScriptMgr.h"

namespace {

// The fixture supplies script, value and logOf; here logOf is expected to return "" when an event
// leaves nothing in the log.
class ClientScriptMgrTest : public scripttest::ScriptHostFixture {
protected:
    // Records each call's arguments as one text: their count, then each value.
    static void recordCalls(const char* function)
    {
        // Resets calls and sets App.<function> to a recorder. Since select('#', ...) counts
        // trailing and leading nils, a nil window still shows. For example, on_key_event(nullptr,
        // 65, 38, 1, 2) records "4 65 38 1 2" because key events pass no window, while window
        // events pass the window first, as nil.
        script(std::string("calls = {} App.") + function +
               " = function(...) local out = {select('#', ...)}\n"
               "  for i = 1, select('#', ...) do out[#out + 1] = tostring(select(i, ...)) end\n"
               "  calls[#calls + 1] = table.concat(out, ' ') end");
    }
};

// The key and char events reach the script without the window argument. The size, close and focus
// events pass it as nil.
TEST_F(ClientScriptMgrTest, EventsReachTheScriptWithTheirArguments)
{
    ClientScriptMgr* client = ClientScriptMgr::instance();
    struct Case {
        const char* function;
        std::function<bool()> event;
        const char* arguments;
    };
    const Case cases[] = {
        {"on_key_event", [client] { return client->on_key_event(nullptr, 65, 38, 1, 2); }, "4 65 38 1 2"},
        {"on_char_event", [client] { return client->on_char_event(nullptr, 0x1F600u); }, "1 128512"},
        {"on_window_size_event", [client] { return client->on_window_size_event(nullptr, 800, 600); }, "3 nil 800 600"},
        {"on_window_close_event", [client] { return client->on_window_close_event(nullptr); }, "1 nil"},
        {"on_window_focus_event", [client] { return client->on_window_focus_event(nullptr, true); }, "2 nil true"},
    };
    for (const Case& c : cases) {
        recordCalls(c.function);
        // Every event here reports unhandled, because the recorder returns nothing.
        EXPECT_FALSE(c.event()) << c.function;
        // calls joins one entry per call with '|', so an exact match means exactly one call with
        // exactly these arguments.
        EXPECT_EQ(value<std::string>("table.concat(calls, '|')"), c.arguments) << c.function;
        // Removing the function exercises the absent path. calls is not reset, so it still holds
        // the first call.
        script(std::string("App.") + c.function + " = nil");
        // Without the function: no call, nothing logged.
        EXPECT_EQ(logOf([&] { EXPECT_FALSE(c.event()); }), "") << c.function;
        // Still one entry: the second event reached no script function.
        EXPECT_EQ(value<int>("#calls"), 1) << c.function;
    }
}

// Pointer, scroll and scale events have no script counterpart: even a function of a likely name
// is not called.
TEST_F(ClientScriptMgrTest, PointerScrollAndScaleEventsDoNothing)
{
    ClientScriptMgr* client = ClientScriptMgr::instance();
    struct Case {
        const char* function;
        std::function<bool()> event;
    };
    const Case cases[] = {
        {"on_cursor_enter_event", [client] { return client->on_cursor_enter_event(nullptr, true); }},
        {"on_cursor_pos_event", [client] { return client->on_cursor_pos_event(nullptr, 10.5, 20.0); }},
        {"on_mouse_button_event", [client] { return client->on_mouse_button_event(nullptr, 0, 1, 0); }},
        {"on_scroll_event", [client] { return client->on_scroll_event(nullptr, 0.0, -1.0); }},
        {"on_content_scale_event", [client] { return client->on_content_scale_event(nullptr, 2.0f, 2.0f); }},
    };
    for (const Case& c : cases) {
        recordCalls(c.function);
        // No call, no log line and no "handled" for any of these events, even though a recorder is
        // installed under the name.
        EXPECT_EQ(logOf([&] { EXPECT_FALSE(c.event()) << c.function; }), "") << c.function;
        // recordCalls emptied calls just before, so zero means the recorder never ran.
        EXPECT_EQ(value<int>("#calls"), 0) << c.function;
        script(std::string("App.") + c.function + " = nil");
    }
}

TEST_F(ClientScriptMgrTest, TheFunctionIsLookedUpAtEveryEventAndItsFailuresAreDropped)
{
    ClientScriptMgr* client = ClientScriptMgr::instance();
    // The key is the first script argument, so each call appends a letter and the key code.
    script("seen = '' App.on_key_event = function(key) seen = seen .. 'a' .. key end");
    client->on_key_event(nullptr, 1, 0, 1, 0);
    // Replacing the function between two events shows the second event used the new one, giving
    // "a1b2" rather than "a1a2".
    script("App.on_key_event = function(key) seen = seen .. 'b' .. key end");
    client->on_key_event(nullptr, 2, 0, 1, 0);
    EXPECT_EQ(value<std::string>("seen"), "a1b2");
    script("App.on_key_event = function() error('key broke') end");
    // A Lua error inside the function makes the event return false and writes nothing to the log.
    EXPECT_EQ(logOf([&] { EXPECT_FALSE(client->on_key_event(nullptr, 3, 0, 1, 0)); }), "");
    script("App.on_key_event = nil");
}

TEST_F(ClientScriptMgrTest, OnlyABooleanTrueFromTheFocusFunctionMeansHandled)
{
    ClientScriptMgr* client = ClientScriptMgr::instance();
    struct Case {
        const char* function;
        bool handled;
    };
    // Lua truthiness is not enough: 1 is truthy but not the boolean true, so it counts as
    // unhandled, as an error does.
    const Case cases[] = {
        {"function() return true end", true},
        {"function() return false end", false},
        {"function() return 1 end", false},
        {"function() error('focus broke') end", false},
    };
    for (const Case& c : cases) {
        script(std::string("App.on_window_focus_event = ") + c.function);
        EXPECT_EQ(client->on_window_focus_event(nullptr, false), c.handled) << c.function;
    }
    // Leaves App without the function, as the other tests here do after changing one.
    script("App.on_window_focus_event = nil");
}

} // namespace
