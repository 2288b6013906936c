// SVG documents: intrinsic size, rasters at several sizes with straight alpha, failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <RmlUi/Core/SvgDocument.h>

namespace {

// Left half opaque red, right half blue at half opacity.
const std::string kHalves = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2" viewBox="0 0 4 2">
  <rect x="0" y="0" width="2" height="2" fill="#ff0000"/>
  <rect x="2" y="0" width="2" height="2" fill="#0000ff" fill-opacity="0.5"/>
</svg>)";

Rml::Colourb Pixel(const std::vector<Rml::byte>& rgba, Rml::Vector2i size, int x, int y)
{
    // Pixels are row-major RGBA, four bytes each: pixel (3,1) of a 4x2 raster starts at byte
    // (1*4+3)*4 = 28.
    const Rml::byte* p = &rgba[(static_cast<std::size_t>(y) * size.x + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Gives a default source name, so cases that do not check warnings can pass the data alone.
std::unique_ptr<Rml::SvgDocument> Load(const std::string& data, const std::string& source = "test.svg")
{
    return Rml::SvgDocument::Load(data, source);
}

TEST(SvgDocument, IntrinsicSizeComesFromTheSizeAttributesElseTheViewBox)
{
    const struct {
        std::string svg;
        Rml::Vector2f size;
    } cases[] = {
        {kHalves, {4, 2}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="256px" height="256px" viewBox="-1.2 -1.2 26.4 26.4"/>)",
         {256, 256}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 24"/>)", {48, 24}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="0.2" height="0.5"/>)", {1, 1}},
    };
    // The last case expects sizes below one pixel to come out as 1x1.
    for (const auto& c : cases) {
        const auto document = Load(c.svg);
        ASSERT_TRUE(document) << c.svg;
        EXPECT_EQ(document->GetIntrinsicSize(), c.size) << c.svg;
    }
}

TEST(SvgDocument, RastersAreStraightAlphaAtEverySize)
{
    const auto document = Load(kHalves);
    ASSERT_TRUE(document);
    const Rml::Colourb red{255, 0, 0, 255};
    // Half opacity shows as alpha 128 with blue kept at 255, which is straight alpha rather than
    // premultiplied.
    const Rml::Colourb half_blue{0, 0, 255, 128};
    const Rml::Colourb clear{0, 0, 0, 0};
    const struct {
        Rml::Vector2i size;
        std::vector<std::pair<Rml::Vector2i, Rml::Colourb>> pixels;
    } cases[] = {
        {{4, 2}, {{{0, 0}, red}, {{1, 1}, red}, {{2, 0}, half_blue}, {{3, 1}, half_blue}}},
        {{16, 8}, {{{0, 0}, red}, {{7, 7}, red}, {{8, 0}, half_blue}, {{15, 7}, half_blue}}},
        // Wider than the view box: fitted by height and centred, clear at the sides.
        {{8, 2}, {{{0, 0}, clear}, {{1, 1}, clear}, {{2, 0}, red}, {{5, 1}, half_blue}, {{7, 0}, clear}}},
    };
    for (const auto& c : cases) {
        const std::vector<Rml::byte> rgba = document->Rasterise(c.size);
        // The buffer is exactly width*height*4 bytes, so 16x8 gives 512.
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(c.size.x * c.size.y * 4));
        for (const auto& [at, colour] : c.pixels)
            EXPECT_EQ(Pixel(rgba, c.size, at.x, at.y), colour) << c.size.x << "x" << c.size.y << " at " << at.x << ","
                                                               << at.y;
    }
    // A zero width gives an empty buffer.
    EXPECT_TRUE(document->Rasterise({0, 5}).empty());
}

TEST(SvgDocument, DataThatIsNotSvgLogsAWarningAndGivesNoDocument)
{
    // Empty data, plain text and an unclosed svg tag must each give no document.
    for (const std::string data : {"", "not an svg at all", "<svg xmlns=\"http://www.w3.org/2000/svg\""}) {
        // Stderr is captured per case, so each warning is checked on its own and must name the
        // source path passed to Load.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Load(data, "res/ui/broken.svg")) << data;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not load SVG data from file res/ui/broken.svg"),
                  std::string::npos);
    }
}

} // namespace
