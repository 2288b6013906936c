// The main panel's list changed after it was laid out (entries added, removed, restyled, new
// text, another size) lays out and draws exactly as the same list built and laid out from nothing.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "MainPanel.h"

namespace {

using testpanel::SourcePath;

// Every draw of a frame: where, and the mesh's vertices (texture handles left out: the two
// documents get theirs separately).
using Draw = std::tuple<float, float, std::vector<float>>;

// Each vertex is flattened into eight floats (position, texture coordinate and colour bytes), so
// two frames compare with == on the whole list.
class DrawRecorder : public testpanel::NullRenderInterface {
public:
    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int*, int, Rml::TextureHandle,
                        const Rml::Vector2f& translation) override
    {
        std::vector<float> values;
        for (int i = 0; i < num_vertices; ++i) {
            const Rml::Vertex& vertex = vertices[i];
            values.insert(values.end(), {vertex.position.x, vertex.position.y, vertex.tex_coord.x, vertex.tex_coord.y,
                                         float(vertex.colour.red), float(vertex.colour.green), float(vertex.colour.blue),
                                         float(vertex.colour.alpha)});
        }
        draws.emplace_back(translation.x, translation.y, std::move(values));
    }
    std::vector<Draw> draws;
};

// Four kinds of text, by index modulo 4: index 5 gives three lines split by <br/>, index 6 an
// 80-letter unbroken word plus its number, and index 7 text in another script.
std::string EntryText(int index)
{
    switch (index % 4) {
    case 0: return "entry&nbsp;" + std::to_string(index);
    case 1: return "first&nbsp;line&nbsp;" + std::to_string(index) + "<br/>second<br/>third";
    case 2: return std::string(80, 'w') + std::to_string(index);
    default: return "中文&nbsp;" + std::to_string(index);
    }
}

// One main panel in a context of its own.
struct Panel {
    // The document's own entry is cloned as a template and then removed, so the list starts empty.
    Panel(const std::string& name, Rml::Vector2i size)
    {
        context = Rml::CreateContext(name, size);
        document = context->LoadDocument(SourcePath("res/ui/main_ui/main_ui.rml"));
        Rml::Element* original = document->GetElementById("clip-item-id");
        item_template = original->Clone();
        original->GetParentNode()->RemoveChild(original);
        list = document->GetElementById("clip-area-id");
        document->Show();
    }

    // As the panel does: the copy goes into the list, then gets its text.
    Rml::Element* Insert(int text, int position)
    {
        // A position equal to the child count yields no sibling, and the entry is appended.
        Rml::Element* entry = list->InsertBefore(item_template->Clone(), list->GetChild(position));
        // The entry's text body is the second child of its first child.
        Rml::Element* body = entry->GetChild(0)->GetChild(1);
        const std::string rml = EntryText(text);
        // The single-line class is set only when the text has no <br/>.
        body->SetClass("clip-item-single-line", rml.find("<br/>") == std::string::npos);
        body->SetInnerRML(rml);
        return entry;
    }

    Rml::Context* context = nullptr;
    Rml::ElementDocument* document = nullptr;
    Rml::Element* list = nullptr;
    Rml::ElementPtr item_template;
};

struct Case {
    // Used by PrintTo and as the test name.
    const char* name;
    // Applied to the list laid out from entries 0..19, and to a list built from nothing.
    std::function<void(Panel&)> change;
    // The entries, in order, of the list built from nothing, before `fresh_change`.
    std::vector<int> fresh_entries;
    std::function<void(Panel&)> fresh_change;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const Case& test, std::ostream* out)
{
    *out << test.name;
}

// The half-open range first..end-1; empty when end <= first.
std::vector<int> Range(int first, int end)
{
    std::vector<int> values;
    for (int i = first; i < end; ++i)
        values.push_back(i);
    return values;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// For cases where one side needs no change.
void Nothing(Panel&) {}

class IncrementalLayout : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // The render interface must be installed before Initialise, and each test runs on a
        // freshly initialised library.
        Rml::SetRenderInterface(&recorder_);
        Rml::Initialise();
        ASSERT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\consola.ttf"));
        // The second face is loaded as a fallback, for characters the first face lacks.
        ASSERT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\msyh.ttc", true));
    }
    void TearDown() override { Rml::Shutdown(); }

    // Update runs before Render, so any pending change is laid out first; the result is a copy of
    // the draws.
    std::vector<Draw> Frame(Panel& panel)
    {
        recorder_.draws.clear();
        panel.context->Update();
        panel.context->Render();
        return recorder_.draws;
    }

    DrawRecorder recorder_;
};

// Compares the two trees node by node, and path names the node that differs, e.g. "body/0/3".
void ExpectSameGeometry(Rml::Element* changed, Rml::Element* fresh, const std::string& path)
{
    ASSERT_EQ(changed->GetTagName(), fresh->GetTagName()) << path;
    EXPECT_EQ(changed->GetAbsoluteLeft(), fresh->GetAbsoluteLeft()) << path;
    EXPECT_EQ(changed->GetAbsoluteTop(), fresh->GetAbsoluteTop()) << path;
    EXPECT_EQ(changed->GetOffsetWidth(), fresh->GetOffsetWidth()) << path;
    EXPECT_EQ(changed->GetOffsetHeight(), fresh->GetOffsetHeight()) << path;
    EXPECT_EQ(changed->GetScrollHeight(), fresh->GetScrollHeight()) << path;
    EXPECT_EQ(changed->GetScrollWidth(), fresh->GetScrollWidth()) << path;
    EXPECT_EQ(changed->GetScrollTop(), fresh->GetScrollTop()) << path;
    // DOM children only: a scrollbar once made stays, unused, when the list shrinks; the frames
    // compared show whether it is drawn.
    ASSERT_EQ(changed->GetNumChildren(), fresh->GetNumChildren()) << path;
    for (int i = 0; i < changed->GetNumChildren(); ++i)
        ExpectSameGeometry(changed->GetChild(i), fresh->GetChild(i), path + "/" + std::to_string(i));
}

TEST_P(IncrementalLayout, MatchesTheListLaidOutFromNothing)
{
    // The changed list is laid out and drawn once with entries 0..19 before the change, so the
    // change meets an already laid-out list.
    Panel changed("changed", {300, 250});
    for (int i = 0; i < 20; ++i)
        changed.Insert(i, changed.list->GetNumChildren());
    Frame(changed);
    GetParam().change(changed);
    const std::vector<Draw> changed_draws = Frame(changed);

    // The size and pixel ratio are read after the change, so a change of either reaches the fresh
    // panel without needing fresh_change.
    Panel fresh("fresh", changed.context->GetDimensions());
    fresh.context->SetDensityIndependentPixelRatio(changed.context->GetDensityIndependentPixelRatio());
    for (int text : GetParam().fresh_entries)
        fresh.Insert(text, fresh.list->GetNumChildren());
    GetParam().fresh_change(fresh);
    const std::vector<Draw> fresh_draws = Frame(fresh);

    ExpectSameGeometry(changed.document, fresh.document, "body");
    // Draw data is compared exactly, floats included; only the draw counts are printed on failure.
    EXPECT_TRUE(changed_draws == fresh_draws) << changed_draws.size() << " draws against " << fresh_draws.size();
}

void Checked(Panel& panel, int position)
{
    panel.list->GetChild(position)->SetPseudoClass("checked", true);
}

// Entries first..end-1 added at the end a few at a time, each few updated and drawn, as the
// program fills its list over frames.
void AddOverFrames(Panel& panel, int first, int end)
{
    for (int text = first; text < end; ++text) {
        panel.Insert(text, panel.list->GetNumChildren());
        // Every fifth entry ends a batch: for 20..39, the frames run after entries 24, 29, 34 and
        // 39.
        if ((text - first) % 5 == 4) {
            panel.context->Update();
            panel.context->Render();
        }
    }
}

// Entries 20..39 added over frames, then the change, then entries 40..59 over frames.
Case AroundFrames(const char* name, std::function<void(Panel&)> change, std::vector<int> fresh_entries,
                  std::function<void(Panel&)> fresh_change = Nothing)
{
    // The change falls between two batches that are laid out over frames, so it meets a list that
    // is partly laid out.
    return Case{name,
                [change](Panel& p) {
                    AddOverFrames(p, 20, 40);
                    change(p);
                    AddOverFrames(p, 40, 60);
                },
                std::move(fresh_entries), std::move(fresh_change)};
}

void MadeLonger(Panel& panel, int position)
{
    Rml::Element* body = panel.list->GetChild(position)->GetChild(0)->GetChild(1);
    body->SetClass("clip-item-single-line", false);
    body->SetInnerRML(EntryText(1));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, IncrementalLayout,
    ::testing::Values(
        Case{"OneAtTheTop", [](Panel& p) { p.Insert(100, 0); }, Concat({100}, Range(0, 20)), Nothing},
        Case{"SeveralAtTheTopAndTheSelectionMoved",
             [](Panel& p) {
                 // The first entry is checked, laid out, then unchecked before five entries go on
                 // top; the new top entry is then checked and scrolled into view.
                 p.list->GetChild(0)->SetPseudoClass("checked", true);
                 p.context->Update();
                 p.list->GetChild(0)->SetPseudoClass("checked", false);
                 for (int i = 0; i < 5; ++i)
                     p.Insert(101 + i, 0);
                 Checked(p, 0);
                 p.list->GetChild(0)->ScrollIntoView(false);
             },
             Concat({105, 104, 103, 102, 101}, Range(0, 20)), [](Panel& p) { Checked(p, 0); }},
        Case{"OneInTheMiddle", [](Panel& p) { p.Insert(100, 7); }, Concat(Concat(Range(0, 7), {100}), Range(7, 20)), Nothing},
        Case{"OneAtTheEnd", [](Panel& p) { p.Insert(100, 20); }, Concat(Range(0, 20), {100}), Nothing},
        Case{"OneRemoved", [](Panel& p) { p.list->RemoveChild(p.list->GetChild(3)); },
             Concat(Range(0, 3), Range(4, 20)), Nothing},
        Case{"TextMadeLonger",
             [](Panel& p) {
                 // Index 4 gets the three-line text of index 1, so the fresh list holds text 1 at
                 // position 4.
                 Rml::Element* body = p.list->GetChild(4)->GetChild(0)->GetChild(1);
                 body->SetClass("clip-item-single-line", false);
                 body->SetInnerRML(EntryText(1));
             },
             Concat(Concat(Range(0, 4), {1}), Range(5, 20)), Nothing},
        Case{"ScrolledToTheEndThenOneAtTheTop",
             [](Panel& p) {
                 // The list is scrolled to its end and laid out first, so the insertion at the top
                 // meets a list that is already scrolled.
                 p.list->GetChild(19)->ScrollIntoView(false);
                 p.context->Update();
                 p.Insert(100, 0);
                 p.list->GetChild(20)->ScrollIntoView(false);
             },
             Concat({100}, Range(0, 20)), [](Panel& p) { p.list->GetChild(20)->ScrollIntoView(false); }},
        Case{"WindowNarrowed", [](Panel& p) { p.context->SetDimensions({180, 250}); }, Range(0, 20),
             [](Panel& p) { p.context->SetDimensions({180, 250}); }},
        Case{"PixelRatioChanged", [](Panel& p) { p.context->SetDensityIndependentPixelRatio(1.5f); }, Range(0, 20), Nothing},
        Case{"EntryMarginChanged", [](Panel& p) { p.list->GetChild(2)->SetProperty("margin-bottom", "9px"); }, Range(0, 20),
             [](Panel& p) { p.list->GetChild(2)->SetProperty("margin-bottom", "9px"); }},
        AroundFrames("AtTheEndOverFrames", Nothing, Range(0, 60)),
        AroundFrames("AtTheEndOverFramesAroundOneAtTheTop", [](Panel& p) { p.Insert(100, 0); }, Concat({100}, Range(0, 60))),
        AroundFrames("AtTheEndOverFramesAroundTextMadeLonger", [](Panel& p) { MadeLonger(p, 4); },
                     Concat(Concat(Range(0, 4), {1}), Range(5, 60))),
        AroundFrames("AtTheEndOverFramesAroundOneRemoved", [](Panel& p) { p.list->RemoveChild(p.list->GetChild(3)); },
                     Concat(Range(0, 3), Range(4, 60))),
        AroundFrames("AtTheEndOverFramesAroundTheSelectionMoved",
                     [](Panel& p) {
                         Checked(p, 1);
                         p.context->Update();
                         p.list->GetChild(1)->SetPseudoClass("checked", false);
                         Checked(p, 2);
                     },
                     Range(0, 60), [](Panel& p) { Checked(p, 2); }),
        AroundFrames("AtTheEndOverFramesAroundOneHidden", [](Panel& p) { p.list->GetChild(3)->SetProperty("visibility", "hidden"); },
                     Range(0, 60), [](Panel& p) { p.list->GetChild(3)->SetProperty("visibility", "hidden"); }),
        AroundFrames("AtTheEndOverFramesAroundAMarginChanged",
                     [](Panel& p) { p.list->GetChild(2)->SetProperty("margin-bottom", "9px"); }, Range(0, 60),
                     [](Panel& p) { p.list->GetChild(2)->SetProperty("margin-bottom", "9px"); }),
        AroundFrames("AtTheEndOverFramesAroundScrollingToTheEnd",
                     [](Panel& p) { p.list->GetChild(39)->ScrollIntoView(false); }, Range(0, 60),
                     [](Panel& p) { p.list->GetChild(39)->ScrollIntoView(false); }),
        AroundFrames("AtTheEndOverFramesAroundTheWindowNarrowed", [](Panel& p) { p.context->SetDimensions({180, 250}); },
                     Range(0, 60), [](Panel& p) { p.context->SetDimensions({180, 250}); }),
        Case{"EveryEntryRemovedAndOneAdded",
             [](Panel& p) {
                 // The empty list is laid out before the single insertion.
                 while (p.list->GetNumChildren() > 0)
                     p.list->RemoveChild(p.list->GetChild(0));
                 p.context->Update();
                 p.Insert(3, 0);
             },
             {3}, Nothing}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
