#pragma once
// Shared set-up of the font engine tests: a clean engine per test and the faces they load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <RmlUi/Core/FontEngine.h>

namespace fonttest {

inline const std::string kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline const std::string kDejaVuMonoBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
inline const std::string kNotoColorEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

std::vector<Rml::byte> ReadBytes(const std::string& path);

// Loads a font file from memory under `family`.
bool LoadFromMemory(const std::string& path, const std::string& family,
                    Rml::Style::FontWeight weight = Rml::Style::FontWeight::Auto, bool fallback = false);

// The four faces the application loads, in its order, with its fallback flags.
void LoadApplicationFaces();

Rml::FontFaceHandle Handle(const std::string& family, int size = 12,
                           Rml::Style::FontWeight weight = Rml::Style::FontWeight::Normal);

// The atlas texel under texture coordinate `uv` of a page.
Rml::Colourb Texel(Rml::FontAtlasPageId page, Rml::Vector2f uv);

class FontEngineTest : public ::testing::Test {
protected:
    void SetUp() override { Rml::ReleaseFontResources(); }
    void TearDown() override { Rml::ReleaseFontResources(); }
};

} // namespace fonttest
