// Which installed faces stand in for the application's Windows fonts, seen from a fresh process
// (fontconfig reads the locale once per process): the same faces in every locale, and each font
// file mapped once however many of the names point into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

// What font_choice printed: one line per family, one per mapped font file.
std::vector<std::string> fontChoice(testsupport::ChildOptions options)
{
    options.unsetEnv = {"LC_ALL", "LC_CTYPE", "LANGUAGE", "FC_LANG"};
    std::string output;
    EXPECT_EQ(testsupport::runCommand({FONT_CHOICE_PROGRAM}, &output, options), 0) << output;
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        if (line.find("Loaded font face") == std::string::npos)
            lines.push_back(line);
    return lines;
}

std::vector<std::string> underLocale(const std::string& lang)
{
    return fontChoice({.env = {{"LANG", lang}}});
}

std::vector<std::string> mappedFiles(const std::vector<std::string>& lines)
{
    std::vector<std::string> mapped;
    for (const std::string& line : lines)
        if (line.starts_with("mapped "))
            mapped.push_back(line);
    return mapped;
}

TEST(FontChoice, WindowsFontsGetTheSameFacesInEveryLocale)
{
    const std::vector<std::string> english = underLocale("en_US.UTF-8");
    ASSERT_EQ(english.size() - mappedFiles(english).size(), 4u) << "one line per family";
    for (const char* lang : {"C", "zh_CN.UTF-8", "zh_TW.UTF-8", "ja_JP.UTF-8", "ko_KR.UTF-8", "de_DE.UTF-8"})
        EXPECT_EQ(underLocale(lang), english) << lang;
}

// The faces are read from the installed files in place: each file is mapped, once.
TEST(FontChoice, EachFontFileIsMappedOnce)
{
    const std::vector<std::string> mapped = mappedFiles(underLocale("en_US.UTF-8"));
    EXPECT_GE(mapped.size(), 3u) << "a monospace, a CJK, a serif and an emoji face: at least three files";
    for (const std::string& line : mapped)
        EXPECT_TRUE(line.ends_with(" 1")) << line;
}

// A desktop whose monospace face is the CJK collection's: Consolas and Microsoft YaHei are two
// faces of one file, which is still mapped once.
TEST(FontChoice, TwoFacesOfOneCollectionShareItsMapping)
{
    const testsupport::TempDir dir;
    dir.write("fonts.conf", R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test name="family"><string>monospace</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>Noto Sans Mono CJK SC</string></edit>
  </match>
</fontconfig>
)");
    const std::vector<std::string> lines =
        fontChoice({.env = {{"LANG", "en_US.UTF-8"}, {"FONTCONFIG_FILE", (dir / "fonts.conf").string()}}});
    const std::vector<std::string> mapped = mappedFiles(lines);
    const std::string collection = "mapped /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc 1";
    EXPECT_NE(std::find(mapped.begin(), mapped.end(), collection), mapped.end()) << ::testing::PrintToString(lines);
    EXPECT_NE(lines, underLocale("en_US.UTF-8")) << "the setting took effect: Consolas is another face";
    for (const std::string& line : mapped)
        EXPECT_TRUE(line.ends_with(" 1")) << line;
}

} // namespace
