// Painting and hit testing of a long column skip the children away from the view; what is drawn
// and what is hit must be what a walk over every child finds, also where children reach out of
// their boxes or stand out of order.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "MainPanel.h"

namespace {

constexpr int kRows = 40;
constexpr float kViewHeight = 100.0f;

// Remembers the colour of every solid mesh drawn; each element of the test has its own.
class ColourRecorder : public testpanel::NullRenderInterface {
public:
    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int*, int, Rml::TextureHandle, const Rml::Vector2f&) override
    {
        if (num_vertices > 0)
            drawn.insert(Key(vertices[0].colour));
    }
    static unsigned Key(Rml::Colourb colour) { return unsigned(colour.red) << 16 | unsigned(colour.green) << 8 | colour.blue; }
    std::set<unsigned> drawn;
};

std::string Hex(unsigned rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb);
    return text;
}

struct Case {
    const char* name;
    // Extra inline style of row i, and the RML inside it.
    std::string (*row_style)(int);
    std::string (*row_content)(int);
};

void PrintTo(const Case& test, std::ostream* out)
{
    *out << test.name;
}

std::string NoStyle(int)
{
    return "";
}

std::string NoContent(int)
{
    return "";
}

// Row 5 holds a block that hangs far below it, to the right of the rows.
std::string HangingBlock(int row)
{
    return row == 5 ? "<div id='hanging' style='margin-left: 120px; width: 50px; height: 400px; background-color: #ff0000;'/>" : "";
}

// Row 30 is pulled up over the rows before it; row 12 is not displayed.
std::string OutOfOrder(int row)
{
    if (row == 30)
        return "margin-top: -250px;";
    return row == 12 ? "display: none;" : "";
}

// Every seventh row is taller than the rest.
std::string TallRows(int row)
{
    return row % 7 == 0 ? "height: 90px;" : "";
}

class ColumnCulling : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        Rml::SetRenderInterface(&recorder_);
        Rml::Initialise();
        context_ = Rml::CreateContext("test", {200, 200});
        std::string rows;
        for (int i = 0; i < kRows; ++i)
            rows += "<div class='row' id='row" + std::to_string(i) + "' style='background-color: " + Hex(RowColour(i)) + ";" +
                    GetParam().row_style(i) + "'>" + GetParam().row_content(i) + "</div>";
        document_ = context_->LoadDocumentFromMemory(
            "<rml><head><style>body { display: block; width: 200px; height: 200px; } div { display: block; }"
            "#view { height: 100px; overflow-y: hidden; } .row { width: 100px; height: 20px; }</style></head>"
            "<body><div id='view'>" + rows + "</div></body></rml>");
        ASSERT_NE(document_, nullptr);
        document_->Show();
        view_ = document_->GetElementById("view");
    }
    void TearDown() override { Rml::Shutdown(); }

    static unsigned RowColour(int row) { return unsigned(row + 1); }

    // The elements that draw a background, in tree order (which is paint order here).
    std::vector<Rml::Element*> Painted() const
    {
        std::vector<Rml::Element*> painted;
        for (int i = 0; i < view_->GetNumChildren(); ++i) {
            Rml::Element* row = view_->GetChild(i);
            painted.push_back(row);
            for (int j = 0; j < row->GetNumChildren(); ++j)
                painted.push_back(row->GetChild(j));
        }
        return painted;
    }

    static bool Inside(Rml::Element* element, Rml::Vector2f point)
    {
        const float left = element->GetAbsoluteLeft();
        const float top = element->GetAbsoluteTop();
        return element->IsVisible() && point.x >= left && point.y >= top && point.x < left + element->GetOffsetWidth() &&
               point.y < top + element->GetOffsetHeight();
    }

    ColourRecorder recorder_;
    Rml::Context* context_ = nullptr;
    Rml::ElementDocument* document_ = nullptr;
    Rml::Element* view_ = nullptr;
};

TEST_P(ColumnCulling, DrawsAndHitsWhatReachesTheView)
{
    for (const float scroll_top : {0.0f, 150.0f, 300.0f, 610.0f, 1e6f}) {
        SCOPED_TRACE("scroll top " + std::to_string(scroll_top));
        view_->SetScrollTop(scroll_top);
        recorder_.drawn.clear();
        context_->Update();
        context_->Render();

        const float view_top = view_->GetAbsoluteTop();
        const float view_bottom = view_top + kViewHeight;
        std::set<unsigned> expected;
        for (Rml::Element* element : Painted()) {
            const float top = element->GetAbsoluteTop();
            if (element->IsVisible() && top < view_bottom && top + element->GetOffsetHeight() > view_top)
                expected.insert(ColourRecorder::Key(element->GetLocalProperty("background-color")->colour));
        }
        EXPECT_EQ(recorder_.drawn, expected);

        // The topmost element under each point: the last one in paint order holding it.
        for (const float x : {50.0f, 140.0f, 190.0f})
            for (float y = view_top + 0.5f; y < view_bottom; y += 7.0f) {
                Rml::Element* expected_hit = view_;
                for (Rml::Element* element : Painted())
                    if (Inside(element, {x, y}))
                        expected_hit = element;
                EXPECT_EQ(context_->GetElementAtPoint({x, y}), expected_hit) << "at " << x << ", " << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnCulling,
                         ::testing::Values(Case{"EvenRows", NoStyle, NoContent}, Case{"ChildHangsBelowItsRow", NoStyle, HangingBlock},
                                           Case{"RowsOutOfOrder", OutOfOrder, NoContent}, Case{"RowsOfTwoHeights", TallRows, NoContent}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
