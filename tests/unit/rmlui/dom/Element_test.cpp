// Element handles, copies, look-ups and documents as the panel scripts use them.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include "MainPanel.h"
#include "TempDir.h"

using testpanel::MainPanel;

namespace {

// Each test gets a fresh MainPanel over a render interface that draws nothing. render_interface is
// declared first, so it is built before the panel and destroyed after it.
class ElementTest : public ::testing::Test {
protected:
    testpanel::NullRenderInterface render_interface;
    MainPanel panel{render_interface};
};

TEST_F(ElementTest, CloneCarriesInlinePropertiesClassesAndAttributes)
{
    // What the panel does to the template on every show, before it copies entries.
    panel.item_template->SetProperty("border", "3px");
    // The template's inline properties and pseudo-class are set before the copy is made. The copy
    // is expected to take the inline properties, id and classes, but not the `checked`
    // pseudo-class.
    panel.item_template->SetProperty("margin-bottom", "6px");
    panel.item_template->SetPseudoClass("checked", true);
    Rml::Element* entry = panel.AddEntry("text");

    // "border" is a shorthand, so its value is read back through a longhand. The two box checks
    // below show the inline values also reach layout: a 3px left border and a 6px bottom margin.
    EXPECT_EQ(entry->GetLocalProperty("border-left-width")->ToString(), "3px");
    EXPECT_EQ(entry->GetId(), "clip-item-id");
    EXPECT_TRUE(entry->IsClassSet("clip-item"));
    EXPECT_FALSE(entry->IsPseudoClassSet("checked"));
    EXPECT_FLOAT_EQ(entry->GetBox().GetEdge(Rml::BoxArea::Border, Rml::BoxEdge::Left), 3.0f);
    EXPECT_FLOAT_EQ(entry->GetBox().GetEdge(Rml::BoxArea::Margin, Rml::BoxEdge::Bottom), 6.0f);
    // The copy is deep: its text element is its own.
    Rml::Element* text = MainPanel::EntryText(entry);
    ASSERT_NE(text, nullptr);
    // The same look-up on the template gives a different element, so the copy and the template
    // share no text element.
    EXPECT_NE(text, MainPanel::EntryText(panel.item_template.get()));
    // The text's grandparent, not its parent, is the entry: a row sits between them.
    EXPECT_EQ(text->GetParentNode()->GetParentNode(), entry);
}

TEST_F(ElementTest, GetElementByIdSearchesTheDocumentOrADetachedElement)
{
    Rml::Element* entry = panel.AddEntry("a");
    // Every copy carries the template's ids; the search from the document finds the first.
    panel.AddEntry("b");
    // GetElementById on an attached element finds `entry` itself for the first copy's id, even
    // though the second copy carries the same id.
    EXPECT_EQ(entry->GetElementById("clip-item-id"), entry);
    EXPECT_EQ(panel.document->GetElementById("clip-item-text-id"), MainPanel::EntryText(entry));
    // "#self", "#parent" and "#document" resolve relative to the element, not by matching an id
    // attribute.
    EXPECT_EQ(entry->GetElementById("#self"), entry);
    EXPECT_EQ(entry->GetElementById("#parent"), panel.List());
    EXPECT_EQ(entry->GetElementById("#document"), panel.document);
    EXPECT_EQ(entry->GetElementById("no-such-id"), nullptr);
    // A detached copy searches itself; it has no document.
    Rml::Element* detached_text = panel.item_template->GetElementById("clip-item-text-id");
    ASSERT_NE(detached_text, nullptr);
    EXPECT_EQ(panel.item_template->GetOwnerDocument(), nullptr);
    EXPECT_EQ(panel.item_template->GetElementById("pin-btn-id"), nullptr);
}

TEST_F(ElementTest, HandlesStayValidAcrossMovesAndRemoval)
{
    // `held` keeps an owning handle. AppendChild returns a raw pointer to that same object, so no
    // copy is made on append.
    Rml::ElementPtr held = panel.item_template->Clone();
    Rml::Element* entry = panel.List()->AppendChild(held);
    EXPECT_EQ(entry, held.get());
    EXPECT_EQ(held->GetOwnerDocument(), panel.document);
    EXPECT_EQ(held->GetContext(), panel.context);

    // Appending to another parent moves it.
    Rml::Element* footer = panel.document->GetElementById("fotter_id");
    // Appending an element that already has a parent takes it out of the old parent first, which
    // leaves the list with no children.
    footer->AppendChild(held);
    EXPECT_EQ(held->GetParentNode(), footer);
    EXPECT_EQ(panel.List()->GetNumChildren(), 0);

    // RemoveChild hands back the owning handle and clears the parent and document. A second
    // removal of something that is no longer a child returns null.
    Rml::ElementPtr removed = footer->RemoveChild(held.get());
    EXPECT_EQ(removed, held);
    EXPECT_EQ(held->GetParentNode(), nullptr);
    EXPECT_EQ(held->GetOwnerDocument(), nullptr);
    EXPECT_EQ(footer->RemoveChild(held.get()), nullptr);
    // Still usable while detached; its geometry is simply not laid out.
    MainPanel::EntryText(held.get())->SetInnerRML("after removal");
    // These calls still work on the detached element. Its offset height stays 0 because nothing
    // lays it out.
    held->ScrollIntoView();
    EXPECT_FLOAT_EQ(held->GetOffsetHeight(), 0.0f);
}

TEST_F(ElementTest, AppendChildRefusesWhatWouldMakeTheTreeACycle)
{
    Rml::Element* entry = panel.AddEntry("a");
    Rml::Element* text = MainPanel::EntryText(entry);
    // AppendChild and InsertBefore take owning handles, and shared_from_this gives one for an
    // element already in the tree.
    auto shared = [](Rml::Element* element) { return element->shared_from_this(); };
    // Each of these is the entry or one of its ancestors. Putting any of them below the entry
    // would make a loop, so each append is expected to return null.
    const std::vector<std::pair<const char*, Rml::ElementPtr>> refused = {
        {"itself", shared(entry)},
        {"its parent", shared(panel.List())},
        {"the document", shared(panel.document)},
    };
    for (const auto& [what, child] : refused)
        EXPECT_EQ(entry->AppendChild(child), nullptr) << what;
    // A null `before` means "append at the end". Inserting the entry below its own text is refused
    // in the same way.
    EXPECT_EQ(text->InsertBefore(shared(entry), nullptr), nullptr);
    // After the refusals, the tree keeps its shape: entry under the list, the list under the main
    // area, and the document with no parent.
    EXPECT_EQ(entry->GetParentNode(), panel.List());
    EXPECT_EQ(panel.List()->GetParentNode(), panel.MainArea());
    EXPECT_EQ(panel.document->GetParentNode(), nullptr);
}

// A chain of n elements below a new root, and its deepest element.
std::pair<Rml::ElementPtr, Rml::Element*> Chain(int levels)
{
    // The deepest element returned is `levels` below the root. With 0 levels, it is the root
    // itself.
    auto root = std::make_shared<Rml::Element>("div");
    Rml::Element* deepest = root.get();
    for (int i = 0; i < levels; ++i)
        deepest = deepest->AppendChild(std::make_shared<Rml::Element>("div"));
    return {root, deepest};
}

TEST(ElementChildren, AppendChildRefusesWhatWouldNestDeeperThanTheLimit)
{
    // Elements appended one below the other, as a script could in a loop.
    auto root = std::make_shared<Rml::Element>("div");
    Rml::Element* deepest = root.get();
    int added = 0;
    // Of the 100000 tries, only the first 256 succeed. After that, each AppendChild returns null
    // and `deepest` stays where it is.
    for (int i = 0; i < 100000; ++i)
        if (Rml::Element* child = deepest->AppendChild(std::make_shared<Rml::Element>("div"))) {
            deepest = child;
            ++added;
        }
    EXPECT_EQ(added, 256);

    // A subtree counts with everything below it, wherever it comes from.
    const auto [tree, at_250] = Chain(250);
    const auto [five_deep, unused_5] = Chain(5);
    const auto [six_deep, unused_6] = Chain(6);
    EXPECT_EQ(at_250->AppendChild(six_deep), nullptr);
    // A refused subtree is left detached, not half attached.
    EXPECT_EQ(six_deep->GetParentNode(), nullptr);
    EXPECT_EQ(at_250->AppendChild(five_deep), five_deep.get());
    // tree's first child now carries everything down to depth 256. Moving it below at_1 would
    // shift all of that down one level, to 257, so it is refused and `tree` keeps its child.
    const auto [other, at_1] = Chain(1);
    EXPECT_EQ(at_1->InsertBefore(tree->GetChild(0)->shared_from_this(), nullptr), nullptr);
    EXPECT_EQ(tree->GetNumChildren(), 1);
}

TEST(ElementChildren, KeepTheirOrderThroughInsertionsAndRemovalsAnywhere)
{
    Rml::Element parent("div");
    // A generated child stays after the DOM children whatever happens to them.
    Rml::Element* generated = parent.AppendChild(std::make_shared<Rml::Element>("generated"), false);
    // `expected` mirrors the order the DOM children should have after each step.
    std::vector<Rml::Element*> expected;
    const auto insert = [&](size_t position) {
        // A position at or past the end gives a null `before`, which appends after the last DOM
        // child.
        Rml::Element* before = position < expected.size() ? expected[position] : nullptr;
        Rml::Element* added = parent.InsertBefore(std::make_shared<Rml::Element>("div"), before);
        expected.insert(expected.begin() + std::ptrdiff_t(position), added);
    };
    const auto remove = [&](size_t position) {
        EXPECT_NE(parent.RemoveChild(expected[position]), nullptr);
        expected.erase(expected.begin() + std::ptrdiff_t(position));
    };
    // Filled from the top, emptied from the top and the bottom, refilled at both ends and inside.
    for (int i = 0; i < 40; ++i)
        insert(0);
    for (int i = 0; i < 25; ++i)
        remove(0);
    for (int i = 0; i < 5; ++i)
        remove(expected.size() - 1);
    // Sizes through the steps: 40 inserted, then 15 after the top removals, then 10 after the
    // bottom ones. The six inserts bring it to 16; position 11 is used as is, since the size is
    // then 13. The loop below then takes out 8, leaving 8.
    for (size_t position : {0u, 3u, 0u, 11u, 0u, 7u})
        insert(std::min(position, expected.size()));
    for (int i = 0; i < 4; ++i) {
        remove(0);
        remove(expected.size() / 2);
    }

    ASSERT_EQ(parent.GetNumChildren(), int(expected.size()));
    // The extra child counted here is the generated one.
    ASSERT_EQ(parent.GetNumChildren(true), int(expected.size()) + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(parent.GetChild(int(i)), expected[i]) << i;
    // By index, the generated child comes right after the last DOM child, however the DOM children
    // were shuffled.
    EXPECT_EQ(parent.GetChild(int(expected.size())), generated);
    EXPECT_EQ(parent.GetFirstChild(), expected.front());
    EXPECT_EQ(parent.GetLastChild(), expected.back());
    for (Rml::Element* child : expected)
        EXPECT_EQ(child->GetParentNode(), &parent);
}

TEST_F(ElementTest, DocumentStartsHiddenAndShowsInLoadOrder)
{
    // A second document loaded into the panel's context. Documents start hidden and are indexed in
    // load order.
    Rml::ElementDocument* second = panel.context->LoadDocument(testpanel::SourcePath("res/ui/main_ui/main_ui.rml"));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsVisible());
    EXPECT_EQ(second->GetTitle(), "Window");
    EXPECT_EQ(second->GetSourceURL(), testpanel::SourcePath("res/ui/main_ui/main_ui.rml"));
    ASSERT_EQ(panel.context->GetNumDocuments(), 2);
    EXPECT_EQ(panel.context->GetDocument(0), panel.document);
    EXPECT_EQ(panel.context->GetDocument(1), second);

    second->Show();
    EXPECT_TRUE(second->IsVisible());
    second->Hide();
    EXPECT_FALSE(second->IsVisible());
    // Close takes the document out of the context at once, so index 1 then gives null.
    second->Close();
    EXPECT_EQ(panel.context->GetNumDocuments(), 1);
    EXPECT_EQ(panel.context->GetDocument(1), nullptr);
    panel.context->Update();
}

TEST_F(ElementTest, ReloadStyleSheetRereadsTheSheetAndKeepsInlineStyles)
{
    // A temporary directory holds the files on disk, so the style sheet can be rewritten between
    // the two reads.
    testsupport::TempDir dir;
    dir.write("ui/doc.rml", "<rml><head><link type='text/rcss' href='doc.rcss'/></head>"
                            "<body><div id='a'/><div id='b' style='height: 7px'/></body></rml>");
    dir.write("ui/doc.rcss", "div { display: block; height: 10px; }");
    Rml::ElementDocument* document = panel.context->LoadDocument((dir / "ui/doc.rml").string());
    ASSERT_NE(document, nullptr);
    EXPECT_FLOAT_EQ(document->GetElementById("a")->GetOffsetHeight(), 10.0f);

    dir.write("ui/doc.rcss", "div { display: block; height: 30px; }");
    // ReloadStyleSheet reads doc.rcss again. `a` follows the new 30px height, while `b` keeps its
    // inline 7px, which takes precedence over the sheet.
    document->ReloadStyleSheet();
    EXPECT_FLOAT_EQ(document->GetElementById("a")->GetOffsetHeight(), 30.0f);
    EXPECT_FLOAT_EQ(document->GetElementById("b")->GetOffsetHeight(), 7.0f);
}

TEST(ElementLifetime, ElementsHeldPastShutdownAreDetachedAndSafe)
{
    testpanel::NullRenderInterface render_interface;
    Rml::ElementPtr entry;
    Rml::ElementPtr text;
    {
        // The panel lives only inside this block, while `entry` and `text` hold owning handles
        // that outlive it.
        MainPanel panel(render_interface);
        entry = panel.List()->AppendChild(panel.item_template->Clone())->shared_from_this();
        text = MainPanel::EntryText(entry.get())->shared_from_this();
        panel.context->Render();
    }
    // Once the panel is gone, the held entry has neither a document nor a parent, but it still
    // holds its own children.
    EXPECT_EQ(entry->GetOwnerDocument(), nullptr);
    EXPECT_EQ(entry->GetParentNode(), nullptr);
    EXPECT_EQ(text->GetParentNode()->GetParentNode(), entry.get());
    // The text's parent row goes with the old children; the text only loses its parent.
    entry->SetInnerRML("still usable");
    EXPECT_EQ(text->GetParentNode(), nullptr);
    // The held handles are released only at the closing brace, after Shutdown.
    Rml::Shutdown();
}

} // namespace
