// Lua listeners: how handlers are called, where their globals go, what the mouse brings them,
// and what is left of them after the library shut down.
#include <memory>
#include <string>
#include <vector>

#include "BindingTest.h"

namespace {

using bindingtest::BindingTest;

// Layout: "outer" is 200px tall and holds "inner" (50px), which holds "leaf" (20px), so a click at
// (10,10) lands on leaf. "other" follows outer, so y=210 hits it, and its inline onclick stores
// the event type, element id and document title in a global. Every div is draggable.
const char* const kDocument = R"(<rml><head><style>
    div { display: block; drag: drag; }
    #outer { height: 200px; }
    #inner { height: 50px; }
    #leaf { height: 20px; }
    #other { height: 50px; }
</style></head>
<body><div id="outer"><div id="inner"><div id="leaf"/></div></div><div id="other" class="a b" onclick="_G.inline_saw = {event.type, element.id, document.title}"/></body>
</rml>)";

// Fixture that loads the document into the main context. It also defines a Panel object whose
// record method appends "type@element:phase:target x,y" to panel.seen on each call.
class ListenerTest : public BindingTest {
protected:
    ListenerTest()
    {
        const std::string path = WriteFile("doc.rml", kDocument);
        // record asserts that it receives self first and the document last. A broken assertion
        // would surface as a logged Lua error, which several tests check for.
        Execute("doc = zui.GetContext('main'):LoadDocument('" + path + "') doc:Show()\n"
                "outer = doc:GetElementById('outer') leaf = doc:GetElementById('leaf')\n"
                // An application object whose methods are the handlers, as the panels have them.
                "Panel = {} Panel.__index = Panel panel = setmetatable({name = 'panel', seen = {}}, Panel)\n"
                "function Panel:record(element, event, document)\n"
                "    assert(self == panel and document == doc)\n"
                "    local p = event.parameters\n"
                "    table.insert(self.seen, string.format('%s@%s:%d:%s %s,%s', event.type, element.id, event.event_phase,\n"
                "        event.target_element.id, tostring(p.mouse_x), tostring(p.mouse_y)))\n"
                "end\n");
    }

    // A full click at one spot: move there, then press and release button 0 with no modifiers.
    void Click(int x, int y)
    {
        context->ProcessMouseMove(x, y, 0);
        context->ProcessMouseButtonDown(0, 0);
        context->ProcessMouseButtonUp(0, 0);
    }

    // Reads back the lines that record appended, in call order.
    std::vector<std::string> Seen() { return run<std::vector<std::string>>("return panel.seen"); }
};

TEST_F(ListenerTest, AClickReachesABubbleListenerWithSelfFirst)
{
    Execute("outer:AddEventListener('click', Panel.record, panel)");
    Click(10, 10);
    // The bubble listener on outer sees phase 4, with leaf as the target and the mouse position in
    // the event parameters.
    EXPECT_EQ(run<std::string>("return panel.seen[1]"), "click@outer:4:leaf 10,10");
    EXPECT_EQ(run<int>("return #panel.seen"), 1);
    // No Lua error was logged, so the assertions in record held.
    EXPECT_TRUE(system_interface.Starting("[LUA][ERROR]").empty());
}

TEST_F(ListenerTest, ADoubleClickReachesACaptureListenerAfterTheFirstClick)
{
    Execute("outer:AddEventListener('dblclick', Panel.record, panel, true)\n"
            "outer:AddEventListener('click', Panel.record, panel)");
    // The second click comes 0.3 later at a nearby spot, so it also produces a dblclick, seen in
    // capture phase 1 before its click. The third click comes a further 0.6 later and gives only a
    // click.
    Click(10, 10);
    system_interface.now += 0.3;
    Click(11, 11);
    system_interface.now += 0.6;
    Click(11, 11);
    EXPECT_EQ(run<std::string>("return table.concat(panel.seen, ' | ')"),
              "click@outer:4:leaf 10,10 | dblclick@outer:1:leaf 11,11 | click@outer:4:leaf 11,11 | "
              "click@outer:4:leaf 11,11");
}

TEST_F(ListenerTest, ADragStartedOnAChildReachesTheAncestorsCaptureListeners)
{
    Execute("for _, type in ipairs({'dragstart', 'drag', 'dragend'}) do\n"
            "    outer:AddEventListener(type, Panel.record, panel, true)\n"
            "end");
    // Pressing on leaf and moving twice yields a dragstart at the press position and one drag per
    // move. The release then gives a dragend, and every one of these arrives in capture phase 1 on
    // outer.
    context->ProcessMouseMove(10, 10, 0);
    context->ProcessMouseButtonDown(0, 0);
    context->ProcessMouseMove(15, 12, 0);
    context->ProcessMouseMove(20, 20, 0);
    context->ProcessMouseButtonUp(0, 0);
    EXPECT_EQ(run<std::string>("return table.concat(panel.seen, ' | ')"),
              "dragstart@outer:1:leaf 10,10 | drag@outer:1:leaf 15,12 | drag@outer:1:leaf 20,20 | "
              "dragend@outer:1:leaf 20,20");
}

TEST_F(ListenerTest, TheFormsOfAddEventListener)
{
    // note records how many arguments it got and whether the first was panel. Without a self it
    // gets 3 arguments and with a self it gets 4. A lone boolean third argument is taken as the
    // capture flag, not as a self. A string handler is compiled as code with event and element in
    // scope.
    Execute(R"(
        calls = {}
        local function note(...) table.insert(calls, select('#', ...) .. ':' .. tostring((...) == panel)) end
        leaf:AddEventListener('click', note)
        leaf:AddEventListener('click', note, panel)
        leaf:AddEventListener('click', note, panel, false)
        leaf:AddEventListener('click', note, nil, true)
        leaf:AddEventListener('click', note, true)
        leaf:AddEventListener('click', "_G.code_saw = {event.type, element.id}", true)
    )");
    // The click on leaf reaches the five note listeners and the code listener, all registered on
    // the target.
    Click(10, 10);
    // Capture listeners on the target run in the target phase, with the others in order.
    EXPECT_EQ(run<std::string>("return table.concat(calls, ' ')"), "3:false 4:true 4:true 3:false 3:false");
    // The code listener saw both event and element.
    EXPECT_EQ(run<std::string>("return code_saw[1] .. ' ' .. code_saw[2]"), "click leaf");

    // Stack indexes count the element as 1. The handler must be a function or a string, the
    // capture flag must be a boolean, and a string handler takes no self, so its third argument is
    // already the flag.
    ExpectErrors({
        {"leaf:AddEventListener('click', 5)", "stack index 3, expected function, received number"},
        {"leaf:AddEventListener('click', print, panel, 'yes')", "stack index 5, expected boolean, received string"},
        {"leaf:AddEventListener('click', 'x = 1', 1)", "stack index 4, expected boolean, received number"},
        {"leaf:AddEventListener(nil, print)", "stack index 2, expected string, received nil"},
    });
}

TEST_F(ListenerTest, HandlerGlobalsLandInTheDocumentEnvironment)
{
    // A handler defined by an application module, outside any document.
    Execute(R"(
        marker = 'global'
        function module_handler(self, element, event, document)
            clicks = (clicks or 0) + 1
            read_marker = marker
            _G.handler_environment = getfenv(1)
        end
        outer:AddEventListener('click', module_handler, panel)
    )");
    Click(10, 10);
    Click(10, 10);
    // The global write to clicks did not reach _G; it went to the environment the handler ran in.
    EXPECT_TRUE(run<bool>("return rawget(_G, 'clicks') == nil and handler_environment ~= _G"));
    // Both clicks counted in the same environment, so that environment persists between calls.
    EXPECT_EQ(run<int>("return rawget(handler_environment, 'clicks')"), 2);
    // Reading a name the environment lacks finds the value in _G.
    EXPECT_EQ(run<std::string>("return rawget(handler_environment, 'read_marker')"), "global");
}

TEST_F(ListenerTest, HandlerErrorsAreLoggedAndTheDispatchGoesOn)
{
    Execute("leaf:AddEventListener('click', function() error('handler failed') end)\n"
            "outer:AddEventListener('click', Panel.record, panel)");
    Click(10, 10);
    // The failure gives exactly one line with this prefix, at error level, containing the raised
    // message.
    const auto errors = system_interface.Starting("[LUA][ERROR] ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, Rml::Log::LT_ERROR);
    EXPECT_NE(errors[0].text.find("handler failed"), std::string::npos);
    // The error in leaf's handler did not stop the bubble up to outer's listener.
    EXPECT_EQ(run<int>("return #panel.seen"), 1);
}

TEST_F(ListenerTest, AKeptEventIsHarmlessOnceTheHandlerReturned)
{
    // The event escapes into a global that outlives the dispatch.
    Execute("outer:AddEventListener('click', function(element, event) _G.kept = event end)");
    Click(10, 10);
    // Once dispatch has finished, the kept event's methods do nothing and its fields read as empty
    // or nil.
    EXPECT_TRUE(run<bool>("kept:StopPropagation() kept:StopImmediatePropagation()\n"
                          "return kept.type == '' and kept.parameters == nil and kept.target_element == nil"));
}

TEST_F(ListenerTest, InlineListenersSeeTheEventTheElementAndTheDocument)
{
    // y=210 is past outer's 200px and inside "other". The document sets no title, so the third
    // entry is an empty string.
    Click(10, 210);
    EXPECT_EQ(run<std::string>("return table.concat(inline_saw, ' ')"), "click other ");

    // Setting the attribute compiles the text at once, and the compile failure is logged as a
    // single error.
    Execute("doc:GetElementById('other'):SetAttribute('onmousedown', 'this is not lua')");
    const auto errors = system_interface.Starting("[LUA][ERROR] ");
    ASSERT_EQ(errors.size(), 1u);
    // The chunk is named after the element it listens on.
    EXPECT_NE(errors[0].text.find("[string \"--[main]["), std::string::npos) << errors[0].text;
    // Dispatch to the inline listener that failed to compile gives one warning instead of a script
    // error.
    context->ProcessMouseButtonDown(0, 0);
    EXPECT_EQ(host_log.warnings, std::vector<std::string>{"[Engine] [LuaBind] Cannot process event."});
}

TEST_F(ListenerTest, AnElementOutsideALuaDocumentCannotProcessEvents)
{
    // C++ keeps its own shared pointer so that leaf survives its removal from the tree.
    Rml::ElementPtr leaf = context->GetDocument(0)->GetElementById("leaf")->shared_from_this();
    Execute("leaf:AddEventListener('click', Panel.record, panel) leaf.parent_node:RemoveChild(leaf)");
    // Dispatched outside any document, the listener does not run and the binding warns once.
    leaf->DispatchEvent("click", {});
    EXPECT_EQ(host_log.warnings, std::vector<std::string>{"[Engine] [LuaBind] Cannot process event."});
    EXPECT_EQ(run<int>("return #panel.seen"), 0);
}

// An element made the way the list makes its entries: a copy of "inner" (with a copy of "leaf"
// inside), named "victim", and a counter of collected sentinels.
class ListenerCycleTest : public ListenerTest {
protected:
    // sentinel returns a userdata whose __gc increments collected, so the counter shows whether
    // the table holding it was freed. make_victim clones "inner" together with its "leaf" and
    // renames the copy "victim".
    ListenerCycleTest()
    {
        Execute("collected = 0\n"
                "function sentinel()\n"
                "    local s = newproxy(true)\n"
                "    getmetatable(s).__gc = function() collected = collected + 1 end\n"
                "    return s\n"
                "end\n"
                "function make_victim()\n"
                "    local node = doc:GetElementById('inner'):Clone()\n"
                "    node.id = 'victim'\n"
                "    return node\n"
                "end\n");
    }

    // This finds the victim only through the document, so it works only while the victim is shown.
    std::weak_ptr<Rml::Element> Victim() { return context->GetDocument(0)->GetElementById("victim")->weak_from_this(); }
    // Two full cycles, so that objects released during the first cycle's finalizers are also
    // collected.
    void CollectGarbage() { Execute("collectgarbage() collectgarbage()"); }
};

// The handler's self (or the handler itself) leads back to its element: once the element is out of
// the document and the script lets go of it, the element, its copy of "leaf" and the self are freed.
TEST_F(ListenerCycleTest, ARemovedElementIsFreedWithTheSelfThatHoldsIt)
{
    struct Case {
        const char* name;
        const char* setUp;   // leaves the element in the document under "outer", held by kept
        const char* removal; // takes it out and drops kept
    };
    const Case cases[] = {
        {"self holds the element, listened in the document",
         "kept = {mark = sentinel(), node = make_victim()} outer:AppendChild(kept.node)\n"
         "kept.node:AddEventListener('click', Panel.record, kept)",
         "outer:RemoveChild(kept.node) kept = nil"},
        {"self holds the element, listened before it was shown",
         "kept = {mark = sentinel(), node = make_victim()}\n"
         "kept.node:AddEventListener('dblclick', Panel.record, kept, true)\n"
         "kept.node:AddEventListener('click', Panel.record, kept, false) outer:AppendChild(kept.node)",
         "outer:RemoveChild(kept.node) kept = nil"},
        {"the handler's upvalue holds the element",
         "kept = make_victim() local node, mark = kept, sentinel()\n"
         "kept:AddEventListener('click', function() return node, mark end) outer:AppendChild(kept)",
         "outer:RemoveChild(kept) kept = nil"},
        {"a listener on a child, its self holding the root",
         "kept = {mark = sentinel(), node = make_victim()} kept.text = kept.node:GetElementById('leaf')\n"
         "kept.text:AddEventListener('click', Panel.record, kept) outer:AppendChild(kept.node)",
         "outer:RemoveChild(kept.node) kept = nil"},
        {"moved into a detached element, then dropped",
         "kept = {mark = sentinel(), node = make_victim()} outer:AppendChild(kept.node)\n"
         "kept.node:AddEventListener('click', Panel.record, kept)",
         "local box = doc:GetElementById('other'):Clone() box:AppendChild(kept.node) kept = nil"},
        // Last: it empties "outer".
        {"removed by replacing its parent's content",
         "kept = {mark = sentinel(), node = make_victim()} outer:AppendChild(kept.node)\n"
         "kept.node:AddEventListener('click', Panel.record, kept)",
         "outer.inner_rml = '' kept = nil"},
    };
    // Per case: reset the counter, then build the victim and take weak pointers to it and its
    // first child, the copy of "leaf". Next remove it, collect, and expect both freed and exactly
    // one sentinel collected.
    for (const Case& c : cases) {
        Execute("collected = 0");
        Execute(c.setUp);
        std::weak_ptr<Rml::Element> victim = Victim();
        // Taken before removal, because Victim() can only find the element while it is in the
        // document.
        std::weak_ptr<Rml::Element> child = victim.lock()->GetChild(0)->weak_from_this();
        Execute(c.removal);
        CollectGarbage();
        EXPECT_TRUE(victim.expired()) << c.name;
        EXPECT_TRUE(child.expired()) << c.name;
        // Exactly one collection shows that the self or upvalue holding the sentinel was freed as
        // well.
        EXPECT_EQ(run<int>("return collected"), 1) << c.name;
    }
}

// Nothing the handlers need is lost to the collector while their element can still be shown.
TEST_F(ListenerCycleTest, HandlersLiveAsLongAsTheirElementCanBeShown)
{
    struct Case {
        const char* name;
        const char* setUp; // ends with a victim in the document, under "outer"
    };
    const Case cases[] = {
        {"in the document, every handle dropped",
         "do local node = make_victim() node:AddEventListener('click', Panel.record, panel) outer:AppendChild(node) end"},
        {"out of the document, held by the script",
         "held = make_victim() held:AddEventListener('click', Panel.record, panel)"},
        {"a child's listener, the script holding only the root",
         "held = make_victim() held:GetElementById('leaf'):AddEventListener('click', Panel.record, panel)"},
        {"a child's listener, the script holding only the child",
         "do local root = make_victim() held = root:GetElementById('leaf') end\n"
         "held:AddEventListener('click', Panel.record, panel)"},
        {"taken out and shown again",
         "do local node = make_victim() outer:AppendChild(node) node:AddEventListener('click', Panel.record, panel)\n"
         "held = outer:RemoveChild(node) and node end"},
    };
    // Per case: attach a listener with panel as self, collect, then put the victim back under
    // outer and click it. The click must reach record exactly once, which proves the collector
    // left the handler intact.
    for (const Case& c : cases) {
        // Clears the lines and any element the previous case held.
        Execute("panel.seen = {} held = nil");
        Execute(c.setUp);
        CollectGarbage();
        // If the script still holds something, its root is appended. That root is held.parent_node
        // when held is the child, and held itself when it has no parent. Otherwise the victim is
        // already in the document.
        Execute("shown = held and (held.parent_node or held) or doc:GetElementById('victim')\n"
                "if held then outer:AppendChild(shown) end held = nil");
        CollectGarbage();
        // What was shown lies below "inner" (50px) in "outer".
        system_interface.now += 1.0;
        Click(10, 60);
        EXPECT_EQ(run<int>("return #panel.seen"), 1) << c.name;
        // Takes the victim out again, so each case starts with outer holding only inner.
        Execute("outer:RemoveChild(shown) shown = nil");
    }
    EXPECT_TRUE(system_interface.Starting("[LUA][ERROR]").empty());
    EXPECT_TRUE(host_log.warnings.empty());
}

TEST_F(ListenerTest, ShutdownReleasesHandlersWhileTheirElementsLiveOn)
{
    // The handler's upvalue is a sentinel. The first collection must leave it alive, because the
    // registered listener holds the handler.
    Execute(R"(
        local sentinel = newproxy(true)
        getmetatable(sentinel).__gc = function() _G.handler_collected = true end
        outer:AddEventListener('click', function() return sentinel end)
        collectgarbage()
    )");
    EXPECT_TRUE(run<bool>("return handler_collected == nil"));
    Rml::ElementPtr outer = context->GetDocument(0)->GetElementById("outer")->shared_from_this();
    // The library shuts down while C++ still holds outer.
    Rml::Shutdown();
    Execute("collectgarbage()");
    // After shutdown the handler was released, so its upvalue became collectable even though the
    // element lives on.
    EXPECT_TRUE(run<bool>("return handler_collected == true"));
    // Listeners added now would outlive the library: they are not taken.
    Execute("outer:AddEventListener('click', print)");
    // Dispatching on the surviving element does not call print; it only produces the warning.
    outer->DispatchEvent("click", {});
    EXPECT_EQ(host_log.warnings, std::vector<std::string>{"[Engine] [LuaBind] Cannot process event."});
}

} // namespace
