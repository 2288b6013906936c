/*
 * Gives the font tests short ways to register faces, either from a file's bytes under any family
 * name or from the four Windows paths in the application's order. Tests then find those faces
 * again as normal-style handles and inspect the atlas pixels their glyphs land on.
 */
#include "FontTestSupport.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace fonttest {

std::vector<Rml::byte> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // An unreadable file yields an empty vector, which LoadFromMemory then passes on as zero
    // bytes.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool LoadFromMemory(const std::string& path, const std::string& family, Rml::Style::FontWeight weight,
                    bool fallback)
{
    const std::vector<Rml::byte> bytes = ReadBytes(path);
    return Rml::LoadFontFace(bytes.data(), static_cast<int>(bytes.size()), family, Rml::Style::FontStyle::Normal,
                             weight, fallback);
}

void LoadApplicationFaces()
{
    ASSERT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\consola.ttf"));
    ASSERT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\msyh.ttc", true));
    ASSERT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\cambria.ttc"));
    ASSERT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\seguiemj.ttf", true));
}

Rml::FontFaceHandle Handle(const std::string& family, int size, Rml::Style::FontWeight weight)
{
    return Rml::GetFontFaceHandle(family, Rml::Style::FontStyle::Normal, weight, size);
}

Rml::Colourb Texel(Rml::FontAtlasPageId page, Rml::Vector2f uv)
{
    Rml::FontAtlasPage image;
    EXPECT_TRUE(Rml::GetFontAtlasPage(page, image));
    // Coordinates are scaled by the page size and rounded down, so u 0.5 on a 256-wide page is
    // column 128.
    const int x = static_cast<int>(std::floor(uv.x * static_cast<float>(image.dimensions.x)));
    const int y = static_cast<int>(std::floor(uv.y * static_cast<float>(image.dimensions.y)));
    const Rml::byte* texel = image.pixels + (static_cast<std::size_t>(y) * image.dimensions.x + x) * 4;
    return {texel[0], texel[1], texel[2], texel[3]};
}

} // namespace fonttest
