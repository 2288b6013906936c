// Elements as the panel scripts use them: a list built from a template, restyled, scrolled and
// emptied, and handles that stay harmless after removal and after the library shut down.
#include <string>
#include <vector>

#include "BindingTest.h"

namespace {

using bindingtest::BindingTest;

// The list is 100px tall and scrolls; items are 30px tall, and a checked item is 40px. With
// borders and margins added, six items are taller than the list, so it can scroll.
const char* const kListDocument = R"(<rml><head><style>
    .list { display: block; height: 100px; overflow-y: auto; }
    .item { display: block; height: 30px; }
    .item:checked { height: 40px; }
</style></head>
<body><div id="list" class="list"><div id="template" class="item"><div id="text">placeholder</div></div></div></body>
</rml>)";

class ElementTest : public BindingTest {
protected:
    // Each test starts with list.rml loaded into the global doc and shown, and list pointing at
    // the library's own list element.
    ElementTest()
    {
        path = WriteFile("list.rml", kListDocument);
        Execute("doc = zui.GetContext('main'):LoadDocument('" + path + "') doc:Show()");
        list = context->GetDocument(0)->GetElementById("list");
    }

    // The script of the panel's list, shortened: the template is taken out, then copied.
    void BuildList(int count)
    {
        // The clone's margin is set before the original is removed, so every copy inherits it. The
        // original is removed twice to record both results, and inner_rml is set after
        // AppendChild. Even entries get single-line and only the third is checked.
        Execute(R"(
            list = doc:GetElementById('list')
            local original = doc:GetElementById('template')
            template = original:Clone()
            template.style['margin-bottom'] = '2px'
            removed_template = list:RemoveChild(original)
            removed_twice = list:RemoveChild(original)
            items = {}
            for i = 1, )" + std::to_string(count) + R"( do
                local item = template:Clone()
                local text = item:GetElementById('text')
                list:AppendChild(item)
                text.inner_rml = 'entry ' .. i .. ' &lt;b&gt;<br/>second line'
                item:SetClass('single-line', i % 2 == 0)
                item:SetPseudoClass('checked', i == 3)
                item.style.border = '1px'
                items[i] = item
            end
        )");
    }

    std::string path;
    Rml::Element* list = nullptr;
};

TEST_F(ElementTest, AScriptBuildsAListFromATemplate)
{
    BuildList(6);
    // RemoveChild returns true for a child and false once the element is no longer one.
    EXPECT_TRUE(run<bool>("return removed_template == true and removed_twice == false"));
    ASSERT_EQ(list->GetNumChildren(), 6);
    for (int i = 0; i < 6; ++i) {
        Rml::Element* item = list->GetChild(i);
        // The library rewrites <br/> as <br /> but leaves the escaped entities as they are.
        EXPECT_EQ(item->GetChild(0)->GetInnerRML(), "entry " + std::to_string(i + 1) + " &lt;b&gt;<br />second line");
        // Lua counts from 1, so the even Lua entries are the odd C++ indices, and the checked
        // third entry is index 2.
        EXPECT_EQ(item->IsClassSet("single-line"), i % 2 == 1);
        EXPECT_EQ(item->IsPseudoClassSet("checked"), i == 2);
        // The copy took the template's inline style; the border shorthand set only widths.
        EXPECT_EQ(item->GetLocalProperty("margin-bottom")->ToString(), "2px");
        EXPECT_EQ(item->GetLocalProperty("border-top-width")->ToString(), "1px");
        EXPECT_EQ(item->GetLocalProperty("border-top-color"), nullptr);
    }
    // The checked height of 40px plus the 1px top and bottom borders gives 42.
    EXPECT_FLOAT_EQ(list->GetChild(2)->GetOffsetHeight(), 42.0f);

    EXPECT_EQ(run<std::string>("return items[1].style['margin-bottom']"), "2px");
    // Reading the border shorthand gives "" because only the longhand widths were stored; an unset
    // property such as width reads as "" too.
    EXPECT_EQ(run<std::string>("return items[1].style.border"), "");
    EXPECT_EQ(run<std::string>("return items[1].style.width"), "");
    EXPECT_EQ(run<std::string>("return items[2].class_name"), "item single-line");
    // GetElementById on the list also matches the list itself.
    EXPECT_TRUE(run<bool>("return items[4].parent_node == list and list:GetElementById('list') == list"));
    // One handle per element: a handle found again is the same value.
    EXPECT_TRUE(run<bool>("return rawequal(items[4].parent_node, list) and items[1] ~= items[2]"));
}

TEST_F(ElementTest, ScrollIntoViewAlignsWithTheTopByDefaultOrTheBottom)
{
    BuildList(6);
    Rml::Element* last = list->GetChild(5);
    // false aligns the bottom of the item with the bottom of the list's client area.
    Execute("items[6]:ScrollIntoView(false)");
    EXPECT_FLOAT_EQ(list->GetScrollTop() + list->GetClientHeight(), last->GetOffsetTop() + last->GetOffsetHeight());
    Execute("items[4]:ScrollIntoView()");
    // Without an argument the item's top is aligned with the list's top; items[4] is child index
    // 3.
    EXPECT_FLOAT_EQ(list->GetScrollTop(), list->GetChild(3)->GetOffsetTop());
    Execute("items[1]:ScrollIntoView(true)");
    EXPECT_FLOAT_EQ(list->GetScrollTop(), 0.0f);
}

TEST_F(ElementTest, RemovedElementsKeepWorkingHandles)
{
    BuildList(4);
    // The items table still refers to the removed elements, so collectgarbage must not invalidate
    // their handles.
    Execute("for i = 1, 2 do assert(list:RemoveChild(items[i])) end collectgarbage()");
    EXPECT_EQ(list->GetNumChildren(), 2);
    EXPECT_TRUE(run<bool>(R"(
        local item = items[1]
        item.inner_rml = '<div id="again">after removal</div>'
        item:SetClass('gone', true)
        item:ScrollIntoView()
        return item.parent_node == nil and item.owner_document == nil
            and item:GetElementById('again') ~= nil and list:RemoveChild(item) == false)"));
    // A removed element can go back in.
    Execute("list:AppendChild(items[1])");
    EXPECT_EQ(list->GetNumChildren(), 3);
    // The element goes back at the end, as the third child, with the content given to it while
    // detached.
    EXPECT_EQ(list->GetChild(2)->GetInnerRML(), "<div id=\"again\">after removal</div>");
}

// New entries go in at their place: before a given child, or at the end without one.
TEST_F(ElementTest, InsertBeforePutsAnElementBeforeAChild)
{
    BuildList(3);
    // Starting from 1 2 3: new top before 1 gives top 1 2 3; new third before 2 gives top 1 third
    // 2 3; without a reference, new last goes at the end; moving 3 before 1 gives top 3 1 third 2
    // last.
    Execute(R"(
        local function copy(text)
            local item = template:Clone()
            item:GetElementById('text').inner_rml = text
            return item
        end
        top = list:InsertBefore(copy('new top'), items[1])
        list:InsertBefore(copy('new third'), items[2])
        list:InsertBefore(copy('new last'))
        moved = list:InsertBefore(items[3], items[1])
    )");
    std::vector<std::string> texts;
    for (int i = 0; i < list->GetNumChildren(); ++i)
        texts.push_back(list->GetChild(i)->GetChild(0)->GetInnerRML());
    EXPECT_EQ(texts, (std::vector<std::string>{"new top", "entry 3 &lt;b&gt;<br />second line", "entry 1 &lt;b&gt;<br />second line",
                                               "new third", "entry 2 &lt;b&gt;<br />second line", "new last"}));
    EXPECT_TRUE(run<bool>("return top.parent_node == list and rawequal(moved, items[3])"));
    // Inserting the list into itself is refused and returns nil.
    EXPECT_TRUE(run<bool>("return list:InsertBefore(list, items[1]) == nil"));
}

TEST_F(ElementTest, AppendChildRefusesToMakeACycle)
{
    BuildList(1);
    // Appending an ancestor, the element itself, or the document would make a cycle; each call
    // returns nil and leaves the tree unchanged.
    const std::vector<std::string> refused = {
        "return items[1]:AppendChild(list)",
        "return items[1]:AppendChild(items[1])",
        "return items[1]:AppendChild(doc)",
    };
    for (const std::string& call : refused)
        EXPECT_TRUE(run<bool>("return (function() " + call + " end)() == nil")) << call;
    EXPECT_EQ(list->GetNumChildren(), 1);
    EXPECT_EQ(list->GetParentNode(), context->GetDocument(0));
}

TEST_F(ElementTest, WrongArgumentsRaiseErrors)
{
    BuildList(1);
    // In a method call self is stack index 1, so the first argument is index 2. The dot call on
    // the last line passes the string as self, which fails at index 1.
    ExpectErrors({
        {"items[1]:SetClass(1, true)", "stack index 2, expected string, received number"},
        {"items[1]:SetPseudoClass('checked')", "stack index 3, expected boolean, received no value"},
        {"items[1]:AppendChild('x')", "stack index 2, expected userdata, received string"},
        {"items[1]:ScrollIntoView(1)", "stack index 2, expected boolean, received number"},
        {"items[1].style.width = 5", "expected string, received number"},
        {"items[1].inner_rml = nil", "expected string, received nil"},
        {"items[1].parent_node = list", "sol: cannot write to a readonly property"},
        {"items[1].no_such_member = 1", "sol: cannot set (new_index) into this object"},
        {"items[1].GetElementById('x')", "stack index 1, expected userdata, received string"},
    });
}

TEST_F(ElementTest, HandlesStayHarmlessAfterShutdownAndTheEnvironmentIsReleased)
{
    // The sentinel lives in the script's document environment, so its __gc runs only once that
    // environment is released.
    WriteFile("sentinel.lua", "local sentinel = newproxy(true)\n"
                              "getmetatable(sentinel).__gc = function() _G.environment_collected = true end\n"
                              "kept = sentinel\n");
    const std::string scripted = WriteFile("scripted.rml", R"(<rml><head><script src="sentinel.lua"/></head><body/></rml>)");
    BuildList(2);
    Execute("ctx = zui.GetContext('main') scripted = ctx:LoadDocument('" + scripted + "') collectgarbage()");
    // While the document is open it keeps its environment, so a collection must not free the
    // sentinel.
    EXPECT_TRUE(run<bool>("return environment_collected == nil"));

    // Shutting down releases the document environments while the Lua state is still open.
    Rml::Shutdown();
    Execute("collectgarbage()");
    EXPECT_TRUE(run<bool>("return environment_collected == true"));
    // After shutdown, calls on handles are harmless: the set inner_rml still reads back, the
    // closed document has no context, and the old context has an empty name, loads nothing and can
    // no longer be found.
    EXPECT_TRUE(run<bool>(R"(
        items[1].inner_rml = 'still here'
        items[2]:ScrollIntoView()
        doc:Show() doc:Hide() doc:UpdateDocument() doc:Close()
        return items[1].inner_rml == 'still here' and doc.context == nil and items[1].owner_document == doc
            and ctx:LoadDocument('x.rml') == nil and ctx.name == '' and zui.GetContext('main') == nil)"));
}

} // namespace
