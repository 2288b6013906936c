// Text in a box that cuts it (max-height with hidden overflow) keeps only what can be seen: the
// glyphs drawn inside the box are exactly those of the same text laid out whole (the same box with
// "clip: none", which keeps everything), also once the box is scrolled, and unscrolled far fewer
// are drawn in all.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include <set>
#include <string>
#include <tuple>

#include "MainPanel.h"

namespace {

// A glyph quad where it lands on the screen, with the atlas area it samples.
using Quad = std::tuple<float, float, float, float, float, float, float, float>;

class QuadRecorder : public testpanel::NullRenderInterface {
public:
    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int*, int, Rml::TextureHandle texture,
                        const Rml::Vector2f& translation) override
    {
        if (!texture)
            return;
        for (int i = 0; i + 3 < num_vertices; i += 4) {
            const Rml::Vertex& first = vertices[i];
            const Rml::Vertex& third = vertices[i + 2];
            quads.insert({first.position.x + translation.x, first.position.y + translation.y, third.position.x + translation.x,
                          third.position.y + translation.y, first.tex_coord.x, first.tex_coord.y, third.tex_coord.x,
                          third.tex_coord.y});
        }
    }
    std::set<Quad> quads;
};

struct Case {
    const char* name;
    const char* box_style;
    std::string text;
    float scroll_top = 0.0f;
};

void PrintTo(const Case& test, std::ostream* out)
{
    *out << test.name;
}

std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::string NumberedLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "<br/>line&nbsp;" : "line&nbsp;") + std::to_string(i);
    return text;
}

class ClippedText : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        Rml::SetRenderInterface(&recorder_);
        Rml::Initialise();
        ASSERT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\consola.ttf"));
        context_ = Rml::CreateContext("test", {400, 300});
    }
    void TearDown() override { Rml::Shutdown(); }

    // Draws the text in a box of the case's style, cut or not; the quads drawn, and the box's
    // client area on the screen.
    std::set<Quad> Draw(bool cut, Rml::Vector2f& client_min, Rml::Vector2f& client_max)
    {
        const std::string cut_style = cut ? "" : "clip: none;";
        Rml::ElementDocument* document = context_->LoadDocumentFromMemory(
            "<rml><head><style>body { display: block; font-family: Consolas; font-size: 12px; line-height: 1.4; }"
            " div { display: block; } #box { width: 150px; max-height: 40px; overflow-y: hidden; margin: 7px 0 0 9px;"
            " padding: 3px 6px; " +
            std::string(GetParam().box_style) + cut_style + " }</style></head><body><div id='box'>" + GetParam().text +
            "</div></body></rml>");
        EXPECT_NE(document, nullptr);
        document->Show();
        Rml::Element* box = document->GetElementById("box");
        box->SetScrollTop(GetParam().scroll_top);
        client_min = {box->GetAbsoluteLeft() + box->GetClientLeft(), box->GetAbsoluteTop() + box->GetClientTop()};
        client_max = client_min + Rml::Vector2f{box->GetClientWidth(), box->GetClientHeight()};
        recorder_.quads.clear();
        context_->Update();
        context_->Render();
        document->Close();
        context_->Update();
        return recorder_.quads;
    }

    QuadRecorder recorder_;
    Rml::Context* context_ = nullptr;
};

TEST_P(ClippedText, DrawsTheVisibleGlyphsOfTheWholeTextAndLittleMore)
{
    Rml::Vector2f client_min;
    Rml::Vector2f client_max;
    const std::set<Quad> cut = Draw(true, client_min, client_max);
    Rml::Vector2f whole_min;
    Rml::Vector2f whole_max;
    const std::set<Quad> whole = Draw(false, whole_min, whole_max);
    ASSERT_EQ(whole_min, client_min);
    ASSERT_EQ(whole_max, client_max);

    int visible = 0;
    for (const Quad& quad : whole) {
        const auto [left, top, right, bottom, u0, v0, u1, v1] = quad;
        if (left < client_max.x && right > client_min.x && top < client_max.y && bottom > client_min.y) {
            ++visible;
            EXPECT_TRUE(cut.count(quad)) << "a glyph at " << left << ", " << top << " is missing";
        }
    }
    for (const Quad& quad : cut)
        EXPECT_TRUE(whole.count(quad)) << "a glyph at " << std::get<0>(quad) << ", " << std::get<1>(quad) << " moved";
    EXPECT_GT(visible, 10);
    // A scrolled box is laid out whole, so that scrolling it needs no new layout.
    if (GetParam().scroll_top == 0.0f) {
        EXPECT_LT(cut.size(), whole.size() / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ClippedText,
    ::testing::Values(Case{"OneLineWrappedAnywhere", "word-break: break-word;", Repeat("word&nbsp;", 400)},
                      Case{"ManyLines", "", NumberedLines(300)},
                      Case{"TwoLinesRunningOutSideways", "", Repeat("x", 600) + "<br/>" + Repeat("y&nbsp;", 300)},
                      Case{"WordsBrokenAtSpaces", "", Repeat("some words ", 300)},
                      Case{"ChildrenCutAfterAShortLine", "", "short<br/>" + NumberedLines(200)},
                      Case{"ScrolledDown", "", NumberedLines(300), 60.0f},
                      Case{"ScrolledDownWrappedAnywhere", "word-break: break-word;", Repeat("word&nbsp;", 400), 100.0f}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
