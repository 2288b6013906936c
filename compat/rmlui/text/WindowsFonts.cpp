#include "text/WindowsFonts.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <fontconfig/fontconfig.h>

namespace Rml {

namespace {

struct WindowsFont {
    const char* file;
    const char* family;
    const char* pattern;  // fontconfig pattern of a face of the same kind
    const char* language; // the language the face is made for
};

constexpr WindowsFont kWindowsFonts[] = {
    {"consola.ttf", "Consolas", "monospace", "en"},
    {"msyh.ttc", "Microsoft YaHei", "sans-serif", "zh-cn"},
    {"cambria.ttc", "Cambria", "serif", "en"},
    {"seguiemj.ttf", "Segoe UI Emoji", "emoji:color=true", "und-zsye"},
};

// fontconfig adds the user's languages to a pattern unless it names "und" (undetermined) among
// its own; its rules then prefer faces for those languages ("monospace" becomes a CJK face under
// a Chinese locale). Naming it keeps each Windows face the same face in every locale.
constexpr const char* kNoLocaleLanguages = "und";

constexpr std::string_view kFontsDirectory = ":/windows/fonts/";

std::optional<InstalledFont> MatchInstalled(const WindowsFont& known)
{
    if (!FcInit())
        return std::nullopt;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>(known.pattern)), FcPatternDestroy);
    if (!pattern)
        return std::nullopt;
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(known.language));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(kNoLocaleLanguages));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(nullptr, pattern.get(), &result), FcPatternDestroy);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    InstalledFont font;
    font.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &font.face_index) != FcResultMatch)
        font.face_index = 0;
    return font;
}

} // namespace

std::optional<InstalledFont> ResolveWindowsFont(const String& path)
{
    String normal = path;
    std::transform(normal.begin(), normal.end(), normal.begin(), [](unsigned char c) {
        return c == '\\' ? '/' : static_cast<char>(std::tolower(c));
    });
    if (normal.size() <= 1 + kFontsDirectory.size() || !std::isalpha(static_cast<unsigned char>(normal[0])) ||
        normal.compare(1, kFontsDirectory.size(), kFontsDirectory) != 0)
        return std::nullopt;
    const std::string_view file = std::string_view(normal).substr(1 + kFontsDirectory.size());
    for (const WindowsFont& known : kWindowsFonts) {
        if (file != known.file)
            continue;
        std::optional<InstalledFont> font = MatchInstalled(known);
        if (font)
            font->family = known.family;
        return font;
    }
    return std::nullopt;
}

} // namespace Rml
