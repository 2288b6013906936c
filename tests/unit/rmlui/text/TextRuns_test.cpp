// Measuring, fitting and drawing runs: advances, fallback faces, replacement glyphs, atlas pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <RmlUi/Core/FontEngine.h>

#include "FontTestSupport.h"

namespace {

using namespace fonttest;

// The fixture loads the four application faces and keeps the monospace handle and its one-letter
// advance ready. Tests measure other strings in multiples of that advance.
class TextRunsTest : public FontEngineTest {
protected:
    void SetUp() override
    {
        FontEngineTest::SetUp();
        // Captured so that the four load logs stay out of the test output.
        testing::internal::CaptureStderr();
        LoadApplicationFaces();
        testing::internal::GetCapturedStderr();
        consolas = Handle("Consolas");
        advance = Rml::GetStringWidth(consolas, "a");
        // A zero advance would make every width check below pass trivially, so it is required
        // first.
        ASSERT_GT(advance, 0);
    }

    // Draws at (5, 20) with an alpha of 200, so colour glyphs can show the text alpha passing
    // through.
    std::vector<Rml::FontMesh> Draw(const std::string& text, Rml::Colourb colour = {10, 20, 30, 200})
    {
        std::vector<Rml::FontMesh> meshes;
        Rml::GenerateString(consolas, text, {5, 20}, colour, meshes);
        return meshes;
    }

    Rml::FontFaceHandle consolas = 0;
    int advance = 0;
};

TEST_F(TextRunsTest, MonospaceWidthIsTheCountTimesTheAdvance)
{
    for (const std::string text : {"", "x", "hello world", "0123456789abcdefghij", "a b\u00A0c"}) {
        int code_points = 0;
        for (unsigned char c : text)
            code_points += (c & 0xC0) != 0x80;
        EXPECT_EQ(Rml::GetStringWidth(consolas, text), code_points * advance) << text;
    }
}

TEST_F(TextRunsTest, SpecialCodePointsMeasureLikeWhatTheyShow)
{
    const struct {
        const char* text;
        const char* shown_as;
    } cases[] = {
        {"a\tb\nc\rd", "abcd"},          // control characters take no room and draw nothing
        {"\u2764\uFE0F", "\u2764"},       // a variation selector adds nothing to the emoji before it
        {"a\u200Db", "ab"},                // neither does a joiner
        {"\xFF\xFE", "\uFFFD\uFFFD"},     // malformed bytes show as U+FFFD, one per byte
        {"\xE5\xBA", "\uFFFD\uFFFD"},     // so does a sequence cut short
        {"\xC0\xAF", "\uFFFD\uFFFD"},     // an overlong form
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"}, // a value past U+10FFFF
        {"a\u00A0b", "a b"},               // a no-break space is a space
    };
    // Each special text must measure exactly as its shown form. A control character therefore adds
    // zero, and each bad byte adds one replacement width.
    for (const auto& c : cases)
        EXPECT_EQ(Rml::GetStringWidth(consolas, c.text), Rml::GetStringWidth(consolas, c.shown_as)) << c.shown_as;
    // Text made only of control characters produces no mesh at all, not an empty one.
    EXPECT_TRUE(Draw("\t\n").empty());
}

TEST_F(TextRunsTest, CjkAndEmojiComeFromTheFallbackFaces)
{
    const Rml::FontFaceHandle yahei = Handle("Microsoft YaHei");
    const Rml::FontFaceHandle emoji = Handle("Segoe UI Emoji");
    // The Consolas stand-in has neither; the widths are those of the faces that do.
    EXPECT_EQ(Rml::GetStringWidth(consolas, "床前明月光"), Rml::GetStringWidth(yahei, "床前明月光"));
    EXPECT_EQ(Rml::GetStringWidth(consolas, "😀"), Rml::GetStringWidth(emoji, "😀"));
    // Mixed text sums per code point: two monospace cells plus each fallback glyph's own width.
    EXPECT_EQ(Rml::GetStringWidth(consolas, "ab床😀"),
              2 * advance + Rml::GetStringWidth(yahei, "床") + Rml::GetStringWidth(emoji, "😀"));

    const std::vector<Rml::FontMesh> cjk = Draw("床");
    ASSERT_EQ(cjk.size(), 1u);
    // One glyph is one quad of four vertices.
    EXPECT_EQ(cjk[0].vertices.size(), 4u);
    EXPECT_EQ(cjk[0].vertices[0].colour, (Rml::Colourb{10, 20, 30, 200})) << "monochrome glyphs take the text colour";

    const std::vector<Rml::FontMesh> smile = Draw("😀");
    ASSERT_EQ(smile.size(), 1u);
    const std::vector<Rml::Vertex>& quad = smile[0].vertices;
    ASSERT_EQ(quad.size(), 4u);
    EXPECT_EQ(quad[0].colour, (Rml::Colourb{255, 255, 255, 200})) << "colour glyphs keep their colours, text alpha";
    // Scaled from the 109 px strike to about the 12 px size.
    EXPECT_LE(quad[2].position.x - quad[0].position.x, 24.0f);
    EXPECT_GE(quad[2].position.x - quad[0].position.x, 8.0f);
    // The grinning face is yellow in the middle: straight colour, not grey coverage.
    const Rml::Colourb centre = Texel(smile[0].page, {(quad[0].tex_coord.x + quad[2].tex_coord.x) / 2,
                                                      (quad[0].tex_coord.y + quad[2].tex_coord.y) / 2});
    EXPECT_EQ(centre.alpha, 255);
    EXPECT_GT(centre.red, 200);
    EXPECT_GT(centre.green, 150);
    EXPECT_LT(centre.blue, 120);
}

TEST_F(TextRunsTest, CodePointsNoFaceHasShowTheReplacementCharacter)
{
    // U+10FFFD (private use) is in none of the faces.
    const int replacement = Rml::GetStringWidth(consolas, "\uFFFD");
    EXPECT_GT(replacement, 0);
    // A code point absent from every face measures as the U+FFFD glyph does.
    EXPECT_EQ(Rml::GetStringWidth(consolas, "\U0010FFFD"), replacement);
    // It is also drawn as a single quad rather than skipped.
    const std::vector<Rml::FontMesh> meshes = Draw("\U0010FFFD");
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].vertices.size(), 4u);
}

// Uses the bare fixture, so only the emoji face is loaded and nothing can fall back.
TEST_F(FontEngineTest, FacesWithoutNoBreakSpaceOrReplacementCharacterStillShowBoth)
{
    // The colour emoji face has U+0020 but neither U+00A0 nor U+FFFD, and no fallback is loaded.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadFromMemory(kNotoColorEmoji, "Emoji"));
    testing::internal::GetCapturedStderr();
    const Rml::FontFaceHandle emoji = Handle("Emoji");
    // A no-break space takes the plain space's width when the face lacks it.
    EXPECT_EQ(Rml::GetStringWidth(emoji, "\u00A0"), Rml::GetStringWidth(emoji, " "));
    // A drawn box a third of the size wide, with a pixel of room on either side.
    EXPECT_EQ(Rml::GetStringWidth(emoji, "\U0010FFFD"), 12 / 3 + 2);
    std::vector<Rml::FontMesh> meshes;
    Rml::GenerateString(emoji, "\U0010FFFD", {0, 20}, {255, 0, 0, 255}, meshes);
    ASSERT_EQ(meshes.size(), 1u);
    const std::vector<Rml::Vertex>& box = meshes[0].vertices;
    // At size 12 the box is 12/3 = 4 wide and 8 tall; the 2 extra pixels of advance are margin,
    // not box.
    EXPECT_EQ(box[2].position.x - box[0].position.x, 4.0f);
    EXPECT_EQ(box[2].position.y - box[0].position.y, 8.0f);
    EXPECT_EQ(box[2].position.y, 20.0f) << "the box sits on the baseline";
}

TEST_F(TextRunsTest, GlyphQuadsSitOnTheBaselineAtWholePixels)
{
    std::vector<Rml::FontMesh> meshes;
    // The fractional origin (10.4, 30.6) must snap to whole pixels. The return value is the
    // advance of all three code points, space included.
    const int width = Rml::GenerateString(consolas, "a b", {10.4f, 30.6f}, {255, 255, 255, 255}, meshes);
    EXPECT_EQ(width, 3 * advance);
    ASSERT_EQ(meshes.size(), 1u);
    const Rml::FontMesh& mesh = meshes[0];
    ASSERT_EQ(mesh.vertices.size(), 8u) << "the space has no quad";
    // Two quads give 8 vertices and 12 indices, six per quad.
    ASSERT_EQ(mesh.indices.size(), 12u);
    for (const Rml::Vertex& v : mesh.vertices) {
        // Casting to int and back leaves a float unchanged only when it is whole.
        EXPECT_EQ(v.position.x, static_cast<float>(static_cast<int>(v.position.x)));
        EXPECT_EQ(v.position.y, static_cast<float>(static_cast<int>(v.position.y)));
    }
    const Rml::FontMetrics metrics = Rml::GetFontMetrics(consolas);
    // "a" and "b" lie between the ascent line and the baseline (31), "b" two cells after "a".
    EXPECT_GE(mesh.vertices[0].position.y, 31.0f - static_cast<float>(metrics.ascent));
    EXPECT_LE(mesh.vertices[2].position.y, 31.0f + 1.0f);
    // "b" lands where it would alone, two cells on.
    std::vector<Rml::FontMesh> alone;
    // Drawn alone at the rounded origin: x 10.4 became 10 and y 30.6 became 31, then two cells are
    // added.
    Rml::GenerateString(consolas, "b", {10.0f + static_cast<float>(2 * advance), 31.0f}, {255, 255, 255, 255}, alone);
    // Vertices 4 and 6 are the second quad's corners and must match the lone quad's 0 and 2.
    EXPECT_EQ(mesh.vertices[4].position, alone[0].vertices[0].position);
    EXPECT_EQ(mesh.vertices[6].position, alone[0].vertices[2].position);
    // Every index refers to one of this mesh's own eight vertices.
    for (int index : mesh.indices)
        EXPECT_LT(index, 8);
    // Appending a second run to the same meshes adds quads to the same page's mesh.
    Rml::GenerateString(consolas, "c", {10, 50}, {255, 255, 255, 255}, meshes);
    ASSERT_EQ(meshes.size(), 1u);
    // The "c" quad takes the shared mesh from 8 to 12 vertices.
    EXPECT_EQ(meshes[0].vertices.size(), 12u);
}

TEST_F(TextRunsTest, MonochromeTexelsAreWhiteWithCoverageAlpha)
{
    const std::vector<Rml::FontMesh> meshes = Draw("#");
    ASSERT_EQ(meshes.size(), 1u);
    const Rml::Vertex* quad = meshes[0].vertices.data();
    Rml::FontAtlasPage page;
    ASSERT_TRUE(Rml::GetFontAtlasPage(meshes[0].page, page));
    int covered = 0;
    // The glyph's texel rectangle comes from its corner texture coordinates; x1 and y1 are
    // exclusive.
    const int x0 = static_cast<int>(quad[0].tex_coord.x * static_cast<float>(page.dimensions.x));
    const int x1 = static_cast<int>(quad[2].tex_coord.x * static_cast<float>(page.dimensions.x));
    const int y0 = static_cast<int>(quad[0].tex_coord.y * static_cast<float>(page.dimensions.y));
    const int y1 = static_cast<int>(quad[2].tex_coord.y * static_cast<float>(page.dimensions.y));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rml::byte* texel = page.pixels + (static_cast<std::size_t>(y) * page.dimensions.x + x) * 4;
            // Colour channels are white everywhere inside the quad, so only alpha carries the
            // glyph's shape.
            EXPECT_EQ(texel[0], 255);
            EXPECT_EQ(texel[1], 255);
            EXPECT_EQ(texel[2], 255);
            covered += texel[3] == 255;
        }
    // More than four fully covered texels shows that the glyph was really rasterised.
    EXPECT_GT(covered, 4);
}

TEST_F(TextRunsTest, APageChangesVersionOnlyWhenGlyphsAreAdded)
{
    const std::vector<Rml::FontMesh> first = Draw("m");
    ASSERT_EQ(first.size(), 1u);
    Rml::FontAtlasPage before;
    ASSERT_TRUE(Rml::GetFontAtlasPage(first[0].page, before));

    // Redrawing a cached glyph and measuring it add nothing to the page.
    Draw("mmm");
    Rml::GetStringWidth(consolas, "m");
    Rml::FontAtlasPage unchanged;
    ASSERT_TRUE(Rml::GetFontAtlasPage(first[0].page, unchanged));
    EXPECT_EQ(unchanged.version, before.version);

    const std::vector<Rml::FontMesh> second = Draw("n");
    // A new glyph from the same face lands on the same page, so that page's version must change.
    ASSERT_EQ(second[0].page, first[0].page);
    Rml::FontAtlasPage after;
    ASSERT_TRUE(Rml::GetFontAtlasPage(first[0].page, after));
    EXPECT_NE(after.version, before.version);
    // The first glyph did not move: its quad samples the same texels as before.
    EXPECT_EQ(Draw("m")[0].vertices[0].tex_coord, first[0].vertices[0].tex_coord);
    // Page id 0 gives no page.
    EXPECT_FALSE(Rml::GetFontAtlasPage(0, after));
}

TEST_F(TextRunsTest, PageIdsAreNeverReusedAfterARelease)
{
    const Rml::FontAtlasPageId old_page = Draw("m")[0].page;
    Rml::ReleaseFontResources();
    Rml::FontAtlasPage page;
    EXPECT_FALSE(Rml::GetFontAtlasPage(old_page, page));
    testing::internal::CaptureStderr();
    LoadApplicationFaces();
    testing::internal::GetCapturedStderr();
    consolas = Handle("Consolas");
    // Pages made after reloading get new ids, so an id kept from before cannot point at a new
    // page.
    EXPECT_NE(Draw("m")[0].page, old_page);
}

TEST_F(TextRunsTest, FitStringEndsLinesWhereTheBreakRuleAllows)
{
    using Rml::FontBreak;
    const std::string words = "aaa bbb ccc";
    const std::string cjk = "床前明月光";
    const int cjk_cell = Rml::GetStringWidth(consolas, "床");
    // Each case gives the longest prefix, in bytes, that fits max_width under the break rule, and
    // its width. take_first forces the first word or code point when nothing fits.
    const struct {
        const char* name;
        std::string text;
        int max_width;
        FontBreak breaks;
        bool take_first;
        std::size_t length;
        int width;
    } cases[] = {
        {"all fits", words, 11 * advance, FontBreak::AtSpaces, false, 11, 11 * advance},
        {"two words", words, 8 * advance, FontBreak::AtSpaces, false, 7, 7 * advance},
        {"trailing space hangs", words, 7 * advance, FontBreak::AtSpaces, false, 7, 7 * advance},
        {"one word", words, 6 * advance, FontBreak::AtSpaces, false, 3, 3 * advance},
        {"nothing fits", words, 2 * advance, FontBreak::AtSpaces, false, 0, 0},
        {"first word forced", words, 2 * advance, FontBreak::AtSpaces, true, 3, 3 * advance},
        {"no-break space holds", "aaa\u00A0bbb", 5 * advance, FontBreak::AtSpaces, false, 0, 0},
        {"single long word forced", "aaaaaaaa", 2 * advance, FontBreak::AtSpaces, true, 8, 8 * advance},
        {"anywhere", words, 5 * advance, FontBreak::Anywhere, false, 5, 5 * advance},
        {"anywhere through no-break space", "aaa\u00A0bbb", 5 * advance, FontBreak::Anywhere, false, 6, 5 * advance},
        {"anywhere first code point forced", words, 0, FontBreak::Anywhere, true, 1, advance},
        {"anywhere nothing fits", words, advance - 1, FontBreak::Anywhere, false, 0, 0},
        {"cjk by code points", cjk, 2 * cjk_cell + 1, FontBreak::Anywhere, false, 6, 2 * cjk_cell},
        {"empty run", "", 10, FontBreak::AtSpaces, false, 0, 0},
    };
    for (const auto& c : cases) {
        const Rml::FontFit fit = Rml::FitString(consolas, c.text, c.max_width, c.breaks, c.take_first);
        EXPECT_EQ(fit.length, c.length) << c.name;
        EXPECT_EQ(fit.width, c.width) << c.name;
        // Length is in bytes, and width must equal measuring that prefix directly.
        EXPECT_EQ(fit.width, Rml::GetStringWidth(consolas, c.text.substr(0, fit.length))) << c.name;
    }
    // Handle 0 fits nothing, even with room and take_first set.
    EXPECT_EQ(Rml::FitString(0, words, 1000, FontBreak::AtSpaces, true).length, 0u);
}

} // namespace
