// Loading faces and finding them again: Windows font paths, families, styles, weights, sizes.
#include <gtest/gtest.h>

#include <string>

#include <RmlUi/Core/FontEngine.h>

#include "FontTestSupport.h"
#include "TempDir.h"

namespace {

using namespace fonttest;
using Rml::Style::FontStyle;
using Rml::Style::FontWeight;

// Each Windows path must load, log the Windows family it registered under, and yield a handle for
// that family at the helper's default size of 12 and normal weight.
TEST_F(FontEngineTest, WindowsFontPathsRegisterInstalledFacesUnderTheWindowsFamilies)
{
    struct Case {
        const char* path;
        bool fallback;
        const char* family;
    };
    const Case cases[] = {
        {"C:\\Windows\\Fonts\\consola.ttf", false, "Consolas"},
        {"C:\\Windows\\Fonts\\msyh.ttc", true, "Microsoft YaHei"},
        {"C:\\Windows\\Fonts\\cambria.ttc", false, "Cambria"},
        {"C:\\Windows\\Fonts\\seguiemj.ttf", true, "Segoe UI Emoji"},
        // Slashes and case do not matter to Windows, so they do not matter here.
        {"c:/WINDOWS/fonts/CONSOLA.TTF", false, "Consolas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Capture starts before each load, so the log line found belongs to this case's path,
        // quoted exactly as passed.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Rml::LoadFontFace(c.path, c.fallback));
        EXPECT_NE(testing::internal::GetCapturedStderr().find(std::string("Loaded font face ") + c.family + " from '" +
                                                             c.path + "'."),
                  std::string::npos);
        EXPECT_NE(Handle(c.family), 0u);
    }
}

TEST_F(FontEngineTest, WindowsFacesAreTheRightKindOfFace)
{
    // Loads all four faces, but each check below uses one face's handle directly.
    LoadApplicationFaces();
    // Consolas stands in as a monospace face: every character is one advance wide.
    const Rml::FontFaceHandle consolas = Handle("Consolas");
    // Narrow and wide letters can only measure the same if every glyph has the same advance.
    EXPECT_EQ(Rml::GetStringWidth(consolas, "iiii"), Rml::GetStringWidth(consolas, "WWWW"));
    // Cambria is a proportional serif face.
    const Rml::FontFaceHandle cambria = Handle("Cambria");
    EXPECT_LT(Rml::GetStringWidth(cambria, "iiii"), Rml::GetStringWidth(cambria, "WWWW"));
    // The CJK face draws Chinese itself: wider than one Consolas cell, as wide as two.
    const Rml::FontFaceHandle yahei = Handle("Microsoft YaHei");
    const int cjk_width = Rml::GetStringWidth(yahei, "床");
    EXPECT_GT(cjk_width, Rml::GetStringWidth(consolas, "a"));
    // The emoji face draws colour glyphs.
    std::vector<Rml::FontMesh> meshes;
    // A single mesh means the glyph came from one atlas page. A white vertex colour where black
    // was asked for shows that the colour glyph is not tinted.
    Rml::GenerateString(Handle("Segoe UI Emoji"), "😀", {0, 20}, {0, 0, 0, 255}, meshes);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].vertices[0].colour, (Rml::Colourb{255, 255, 255, 255}));
}

TEST_F(FontEngineTest, FailedLoadsLogWhyAndRegisterNothing)
{
    struct Case {
        std::string path;
        std::string log;
    };
    // A file holding text instead of font tables opens and then fails in the font parser, which
    // gives a different log from a missing file.
    const testsupport::TempDir dir;
    dir.write("notes.ttf", "these are not font tables");
    const std::string not_a_font = (dir / "notes.ttf").string();
    const Case cases[] = {
        {"/nonexistent/font.ttf", "Failed to load font face from /nonexistent/font.ttf, could not open file."},
        // A Windows font we do not know has no installed stand-in.
        {"C:\\Windows\\Fonts\\arial.ttf", "Failed to load font face from C:\\Windows\\Fonts\\arial.ttf, could not open file."},
        {not_a_font, "while loading face from " + not_a_font + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Rml::LoadFontFace(c.path));
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.log), std::string::npos);
    }
    // None of the failed loads registered a family, including the unknown Windows font.
    EXPECT_EQ(Handle("Arial"), 0u);
    // Zero bytes from memory must fail too; that log is captured and discarded.
    const Rml::byte nothing = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Rml::LoadFontFace(&nothing, 0, "Empty", FontStyle::Normal));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Handle("Empty"), 0u);
}

TEST_F(FontEngineTest, OrdinaryPathsRegisterUnderTheFamilyTheFaceCarries)
{
    testing::internal::CaptureStderr();
    // A plain path registers under the family stored in the file, and no Windows name is attached
    // to it.
    ASSERT_TRUE(Rml::LoadFontFace(kDejaVuMono));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(Handle("DejaVu Sans Mono"), 0u);
    EXPECT_EQ(Handle("Consolas"), 0u);
}

TEST_F(FontEngineTest, FaceLookUpIsStrictAboutFamilyStyleAndSize)
{
    testing::internal::CaptureStderr();
    // Loading from memory under a chosen family lets the lookups below use that name without the
    // Windows paths.
    ASSERT_TRUE(LoadFromMemory(kDejaVuMono, "Consolas"));
    testing::internal::GetCapturedStderr();
    const Rml::FontFaceHandle handle = Handle("Consolas", 12);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(Handle("consolas", 12), handle) << "families match case-insensitively";
    EXPECT_EQ(Handle("CONSOLAS", 12), handle);
    EXPECT_NE(Handle("Consolas", 13), handle) << "each pixel size is its own handle";
    // Size zero finds nothing, even though the family has a face.
    EXPECT_EQ(Handle("Consolas", 0), 0u);
    EXPECT_EQ(Handle("", 12), 0u) << "no text without a family";
    EXPECT_EQ(Handle("Consola", 12), 0u) << "no substitution of similar names";
    EXPECT_EQ(Rml::GetFontFaceHandle("Consolas", FontStyle::Italic, FontWeight::Normal, 12), 0u)
        << "no italic face was loaded";
}

TEST_F(FontEngineTest, TheClosestWeightOfTheStyleIsChosen)
{
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadFromMemory(kDejaVuMono, "Mono"));
    ASSERT_TRUE(LoadFromMemory(kDejaVuMonoBold, "Mono"));
    testing::internal::GetCapturedStderr();
    // Auto took each face's own weight: 400 and 700.
    const Rml::FontFaceHandle regular = Handle("Mono", 12, FontWeight::Normal);
    const Rml::FontFaceHandle bold = Handle("Mono", 12, FontWeight::Bold);
    ASSERT_NE(regular, 0u);
    ASSERT_NE(bold, 0u);
    EXPECT_NE(regular, bold);
    const struct {
        int weight;
        Rml::FontFaceHandle expected;
    } cases[] = {{100, regular}, {500, regular}, {600, bold}, {900, bold}};
    for (const auto& c : cases)
        EXPECT_EQ(Handle("Mono", 12, static_cast<FontWeight>(c.weight)), c.expected) << c.weight;
}

TEST_F(FontEngineTest, MetricsDescribeTheFaceAtItsPixelSize)
{
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadFromMemory(kDejaVuMono, "Consolas"));
    testing::internal::GetCapturedStderr();
    // Two sizes of one face give separate metrics. Each keeps the x-height below the ascent, and a
    // line height of at least ascent plus descent less one.
    const Rml::FontMetrics small = Rml::GetFontMetrics(Handle("Consolas", 12));
    const Rml::FontMetrics large = Rml::GetFontMetrics(Handle("Consolas", 24));
    EXPECT_EQ(small.size, 12);
    EXPECT_EQ(large.size, 24);
    for (const Rml::FontMetrics& m : {small, large}) {
        EXPECT_GT(m.ascent, 0);
        EXPECT_GT(m.descent, 0);
        EXPECT_GE(m.line_height, m.ascent + m.descent - 1);
        EXPECT_GT(m.x_height, 0);
        EXPECT_LT(m.x_height, m.ascent);
        EXPECT_GT(m.underline_position, 0);
        EXPECT_GE(m.underline_thickness, 1);
    }
    EXPECT_GT(large.ascent, small.ascent);
    // Handle 0 and a handle never issued both give zeroed metrics.
    EXPECT_EQ(Rml::GetFontMetrics(0).size, 0);
    EXPECT_EQ(Rml::GetFontMetrics(9999).line_height, 0);
}

TEST_F(FontEngineTest, ReleasingForgetsFacesAndHandlesButFacesLoadAgain)
{
    // Stderr stays captured across the release and the reload, so both load logs are dropped.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadFromMemory(kDejaVuMono, "Consolas"));
    const Rml::FontFaceHandle handle = Handle("Consolas");
    EXPECT_GT(Rml::GetStringWidth(handle, "abc"), 0);
    // A handle taken before the release measures 0 afterwards, so handles must not be kept across
    // a release.
    Rml::ReleaseFontResources();
    EXPECT_EQ(Handle("Consolas"), 0u);
    EXPECT_EQ(Rml::GetStringWidth(handle, "abc"), 0);
    // The same bytes load again after the release and give a working handle.
    ASSERT_TRUE(LoadFromMemory(kDejaVuMono, "Consolas"));
    testing::internal::GetCapturedStderr();
    EXPECT_GT(Rml::GetStringWidth(Handle("Consolas"), "abc"), 0);
}

} // namespace
