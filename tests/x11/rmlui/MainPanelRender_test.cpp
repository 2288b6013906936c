// The main panel drawn through the engine's render interface, checked at a few known pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "GlTestContext.h"
#include "MainPanel.h"
#include "render/RenderInterfaceSokol.h"

using testpanel::MainPanel;
using testsupport::Rgba;

namespace {

// The framebuffer size the panel is laid out for.
constexpr int kWidth = 400;
constexpr int kHeight = 250;

// Takes 0xRRGGBB into an opaque pixel; each cast keeps the low 8 bits, so 0x3a3a3a >> 8 = 0x3a3a
// gives 0x3a.
constexpr Rgba Hex(unsigned rgb)
{
    return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
}

// Right and bottom are exclusive: Any scans rows top..bottom - 1.
struct Area {
    int left, top, right, bottom;
};

Area AreaOf(Rml::Element* element)
{
    const float left = element->GetAbsoluteLeft();
    const float top = element->GetAbsoluteTop();
    return {int(std::lround(left)), int(std::lround(top)), int(std::lround(left + element->GetOffsetWidth())),
            int(std::lround(top + element->GetOffsetHeight()))};
}

// Anti-aliased text counts only where a pixel is near white on every channel.
bool IsTextWhite(const Rgba& pixel)
{
    return pixel.r > 180 && pixel.g > 180 && pixel.b > 180;
}

// The panel is built on the interface in the constructor body, after both members exist. The
// destructor ends any open pass before releasing the panel; the interface and then the context go
// after that, in reverse order of declaration.
class MainPanelRender : public ::testing::Test {
protected:
    MainPanelRender() { panel = std::make_unique<MainPanel>(ui, Rml::Vector2i{kWidth, kHeight}); }
    ~MainPanelRender() override
    {
        EndPass();
        panel.reset();
    }

    // A whole frame as the engine draws it, left in the back buffer for reading.
    void Draw()
    {
        // Update comes before Render, so pseudo-class and property changes made since the last
        // frame are laid out before they are drawn.
        EndPass();
        gl.beginPass();
        pass_open_ = true;
        ui.SetViewport(kWidth, kHeight);
        ui.BeginFrame();
        panel->context->Update();
        panel->context->Render();
    }

    Rgba Pixel(int x, int y) const { return gl.pixel(x, y); }
    // The integer midpoint of the element's rounded box.
    Rgba Centre(Rml::Element* element) const
    {
        const Area area = AreaOf(element);
        return Pixel((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    }
    // Scans row by row and stops at the first match; an area with no width or no height yields
    // false.
    bool Any(Area area, const std::function<bool(const Rgba&)>& test) const
    {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (test(Pixel(x, y)))
                    return true;
        return false;
    }

    testsupport::GlTestContext gl{kWidth, kHeight};
    RenderInterfaceSokol ui;
    std::unique_ptr<MainPanel> panel;

private:
    // Guards against ending a pass twice or ending one that never began, so Draw and the
    // destructor may be called in any order.
    void EndPass()
    {
        if (pass_open_)
            gl.endPass();
        pass_open_ = false;
    }
    bool pass_open_ = false;
};

// Twelve entries overflow the list. The hidden badge's place must then show only the bar.
TEST_F(MainPanelRender, DozenEntriesWithBorderGapsBarAndScrollbar)
{
    for (int i = 0; i < 12; ++i)
        panel->AddEntry("entry&nbsp;" + std::to_string(i));
    panel->document->GetElementById("new-version-btn-id")->SetProperty("visibility", "hidden");
    Draw();

    // The root's 2px border and its dark background, seen in the 2px gap between entries.
    EXPECT_EQ(Pixel(200, 0), Hex(0x3a3a3a));
    // First.bottom is the first row after the entry, so it and the next row are the 2px gap;
    // first.left + 3 lies inside the entry, past its border.
    EXPECT_EQ(Pixel(1, 125), Hex(0x3a3a3a));
    const Area first = AreaOf(panel->Entry(0));
    EXPECT_EQ(Pixel(100, first.bottom), Hex(0x232323));
    EXPECT_EQ(Pixel(100, first.bottom + 1), Hex(0x232323));
    EXPECT_EQ(Pixel(first.left + 3, (first.top + first.bottom) / 2), Hex(0x434343));
    // Confirms the gap: the next entry begins two rows below.
    EXPECT_EQ(AreaOf(panel->Entry(1)).top, first.bottom + 2);
    EXPECT_TRUE(Any(AreaOf(MainPanel::EntryText(panel->Entry(0))), IsTextWhite));

    // The bottom bar, the pin icon drawn on it, and no badge where the hidden one sits.
    Rml::Element* bar = panel->document->GetElementById("bottom_area_id");
    // The bar's background colour at the element's centre.
    EXPECT_EQ(Centre(bar), Hex(0x5a5a5a));
    const Area pin = AreaOf(panel->document->GetElementById("pin_svg_id"));
    EXPECT_TRUE(Any(pin, [](const Rgba& pixel) { return pixel.b > pixel.r + 15 && pixel.r < 70; }));
    EXPECT_EQ(Centre(panel->document->GetElementById("new-version-btn-id")), Hex(0x5a5a5a));

    // The list overflows: the slider covers the main area's 1px right padding.
    Rml::Element* main_area = panel->MainArea();
    const Area area = AreaOf(main_area);
    // The list is not scrolled, so the slider sits at the top of the padding column and the same
    // column near the bottom shows the dark background.
    EXPECT_EQ(Pixel(area.right - 1, area.top + 10), Hex(0x858585));
    EXPECT_EQ(Pixel(area.right - 1, area.bottom - 10), Hex(0x232323));
}

TEST_F(MainPanelRender, NoScrollbarWhileTheListFits)
{
    panel->AddEntry("only");
    Draw();
    const Area area = AreaOf(panel->MainArea());
    // With one entry there is no slider, so the column near the top shows the background.
    EXPECT_EQ(Pixel(area.right - 1, area.top + 10), Hex(0x232323));
}

TEST_F(MainPanelRender, BadgeShowsWhenVisible)
{
    Draw();
    const Rgba centre = Centre(panel->document->GetElementById("new-version-btn-id"));
    // The badge is visible unless hidden, and its centre is mostly blue.
    EXPECT_GT(centre.b, 200);
    EXPECT_LT(centre.r, 120);
}

TEST_F(MainPanelRender, HoverAndCheckedColoursWinOverInlineBorderWidths)
{
    // The scale styles the panel sets on the template before it copies entries.
    panel->item_template->SetProperty("border", "1px");
    // Set on the template before AddEntry, so every copy carries the inline 1px border.
    panel->item_template->SetProperty("border-radius", "1px");
    Rml::Element* hovered = panel->AddEntry("hovered");
    Rml::Element* checked = panel->AddEntry("checked");
    Rml::Element* both = panel->AddEntry("both");
    Rml::Element* plain = panel->AddEntry("plain");
    hovered->SetPseudoClass("hover", true);
    checked->SetPseudoClass("checked", true);
    both->SetPseudoClass("hover", true);
    both->SetPseudoClass("checked", true);
    Draw();

    // The entry's left edge, which is its 1px border.
    const auto border = [&](Rml::Element* entry) {
        const Area area = AreaOf(entry);
        return Pixel(area.left, (area.top + area.bottom) / 2);
    };
    // Three pixels in: past the border, on the background.
    const auto background = [&](Rml::Element* entry) {
        const Area area = AreaOf(entry);
        return Pixel(area.left + 3, (area.top + area.bottom) / 2);
    };
    EXPECT_EQ(border(hovered), Hex(0xc9d2da));
    EXPECT_EQ(background(hovered), Hex(0x5a5a5a));
    EXPECT_EQ(border(checked), Hex(0x007ce2));
    EXPECT_EQ(background(checked), Hex(0x232323));
    // Equal specificity: the later rule, ":checked", wins.
    EXPECT_EQ(border(both), Hex(0x007ce2));
    EXPECT_EQ(border(plain), Hex(0x434343));

    // After the hover is removed and the frame redrawn, border and background both fall back to
    // the plain colour.
    hovered->SetPseudoClass("hover", false);
    Draw();
    EXPECT_EQ(border(hovered), Hex(0x434343));
    EXPECT_EQ(background(hovered), Hex(0x434343));
}

TEST_F(MainPanelRender, ThreeLineEntryIsClippedAtThirtyTwoDp)
{
    Rml::Element* entry = panel->AddEntry("first<br/>second<br/>third");
    Draw();
    const Area text = AreaOf(MainPanel::EntryText(entry));
    // The text box is cut to 32px although it holds three lines.
    ASSERT_EQ(text.bottom - text.top, 32);
    // The top 16 rows hold the first line.
    EXPECT_TRUE(Any({text.left, text.top, text.right, text.top + 16}, IsTextWhite));
    // The third line would start at 33.6px: nothing of it below the cut.
    EXPECT_FALSE(Any({text.left, text.bottom, text.right, AreaOf(entry).bottom}, IsTextWhite));
}

TEST_F(MainPanelRender, ChineseAndEmojiDrawFromTheFallbackFaces)
{
    Rml::Element* chinese = panel->AddEntry("中文");
    Rml::Element* emoji = panel->AddEntry("😀");
    Draw();
    EXPECT_TRUE(Any(AreaOf(MainPanel::EntryText(chinese)), IsTextWhite));
    // A colour glyph keeps its own colours: a saturated pixel, unlike white text.
    EXPECT_TRUE(Any(AreaOf(MainPanel::EntryText(emoji)),
                    [](const Rgba& pixel) { return pixel.r > 150 && pixel.g > 100 && pixel.b < 80; }));
}

// The RML of an entry as the list makes it from a record's text (only what the entry can
// show), and as it was made from the whole text, by the application's own scripts.
class EntryRml {
public:
    // The entry's RML and whether the text has one line only.
    struct Rml {
        std::string text;
        bool singleLine = false;
    };

    // A Lua state of its own with the standard libraries. package.path is pointed at the
    // application's script directory so require finds its modules, and the chunk then defines the
    // globals shown and whole. A failing chunk is reported as a test failure instead of being
    // thrown.
    EntryRml() : L_(luaL_newstate())
    {
        luaL_openlibs(L_);
        const std::string path = testpanel::SourcePath("script") + "/?.lua";
        lua_getglobal(L_, "package");
        lua_pushstring(L_, path.c_str());
        lua_setfield(L_, -2, "path");
        lua_pop(L_, 1);
        if (luaL_dostring(L_, R"(
                local lualib = require("lualib_bundle")
                local HtmlHelpers = require("ui.utils.HtmlHelpers")
                shown = require("ui.utils.EntryText").shown
                function whole(text)
                    local trimmed = lualib.string.trim(text)
                    return HtmlHelpers.translateToHtml(HtmlHelpers.escapeHtml(trimmed)), not trimmed:find("\n", 1, true)
                end)")
            != 0)
            ADD_FAILURE() << lua_tostring(L_, -1);
    }
    ~EntryRml() { lua_close(L_); }
    EntryRml(const EntryRml&) = delete;
    EntryRml& operator=(const EntryRml&) = delete;

    Rml shown(const std::string& text) { return call("shown", text); }
    Rml whole(const std::string& text) { return call("whole", text); }

private:
    // Calls the named global with one string and expects two results: the RML and the single-line
    // flag. On a Lua error the message is reported and popped, and an empty Rml comes back. The
    // length-taking calls keep any zero bytes in the text.
    Rml call(const char* function, const std::string& text)
    {
        lua_getglobal(L_, function);
        lua_pushlstring(L_, text.data(), text.size());
        if (lua_pcall(L_, 1, 2, 0) != 0) {
            ADD_FAILURE() << lua_tostring(L_, -1);
            lua_pop(L_, 1);
            return {};
        }
        std::size_t length = 0;
        const char* rml = lua_tolstring(L_, -2, &length);
        Rml result{std::string(rml, length), lua_toboolean(L_, -1) != 0};
        lua_pop(L_, 2);
        return result;
    }

    // Owned by this object and closed in the destructor; copying is deleted so it is closed only
    // once.
    lua_State* L_;
};

std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Only the part of a long text that an entry can show is escaped and laid out: the window
// looks as it did with the whole text in the entry.
TEST_F(MainPanelRender, AnEntryOfALongTextLooksAsTheWholeTextDid)
{
    std::string numbered;
    for (int i = 1; i <= 3000; ++i)
        numbered += "line " + std::to_string(i) + " of a long list\n";
    const std::pair<const char*, std::string> cases[] = {
        {"many lines", numbered},
        {"one long line of words", Repeated("a long line ", 20000)},
        {"a long first line", std::string(100000, 'x') + "\nsecond\nthird\nfourth\nfifth"},
        {"after many blank lines", std::string(50000, '\n') + "   first\n\nthird\n" + numbered},
        {"rows of tab-separated cells", Repeated(Repeated("cell\t", 4000) + "\n", 10)},
        {"Chinese", Repeated("中文字符", 30000)},
        {"letters with marks", Repeated("e\xCC\x81\xCC\x82", 20000)},
    };
    // Each case must give shorter RML for shown than for whole, with the same single-line flag.
    // Both forms are drawn in turn as a lone new entry, the framebuffer is read, and the entry is
    // removed before the next draw. The two frames must match pixel for pixel and contain white
    // text.
    EntryRml rml;
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const EntryRml::Rml whole = rml.whole(text);
        const EntryRml::Rml shown = rml.shown(text);
        EXPECT_LT(shown.text.size(), whole.text.size());
        EXPECT_EQ(shown.singleLine, whole.singleLine);
        std::vector<Rgba> frames[2];
        for (int i = 0; i < 2; ++i) {
            const EntryRml::Rml& entry = i == 0 ? whole : shown;
            Rml::Element* element = panel->AddEntry(entry.text, entry.singleLine);
            Draw();
            frames[i] = gl.pixels();
            panel->List()->RemoveChild(element);
        }
        EXPECT_TRUE(frames[0] == frames[1]);
        EXPECT_TRUE(std::any_of(frames[1].begin(), frames[1].end(), IsTextWhite));
    }
}

TEST_F(MainPanelRender, PinIconFollowsItsSource)
{
    Rml::Element* pin = panel->document->GetElementById("pin_svg_id");
    // The same element, pointed at another image file, must redraw with that file's colours.
    pin->SetAttribute("src", "pin_active.svg");
    Draw();
    EXPECT_TRUE(Any(AreaOf(pin), [](const Rgba& pixel) { return pixel.r > 200 && pixel.b < 80; }));
}

} // namespace
