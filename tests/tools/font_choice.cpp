// Loads the four Windows faces the application asks for and prints what tells faces apart: each
// family's metrics and the width of a sample text, then every font file mapped into the process
// with the number of its mappings. Tests run it under different locales and font settings.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include <RmlUi/Core/FontEngine.h>

namespace {

// In the application's order, with its fallback flags.
struct Face {
    const char* path;
    const char* family;
    bool fallback;
};
constexpr Face kFaces[] = {
    {"C:\\Windows\\Fonts\\consola.ttf", "Consolas", false},
    {"C:\\Windows\\Fonts\\msyh.ttc", "Microsoft YaHei", true},
    {"C:\\Windows\\Fonts\\cambria.ttc", "Cambria", false},
    {"C:\\Windows\\Fonts\\seguiemj.ttf", "Segoe UI Emoji", true},
};
// Latin letters, two symbols that monospace faces draw as text, and Chinese.
constexpr const char* kSample = "Morrowpad 0Oil ✈⌨ 床前明月光";

std::map<std::string, int> mappedFontFiles()
{
    std::map<std::string, int> files;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto path = line.find('/');
        if (path == std::string::npos)
            continue;
        const std::string file = line.substr(path);
        for (const char* suffix : {".ttf", ".ttc", ".otf", ".otc"})
            if (file.ends_with(suffix))
                ++files[file];
    }
    return files;
}

} // namespace

int main()
{
    for (const Face& face : kFaces)
        if (!Rml::LoadFontFace(face.path, face.fallback))
            return 1;
    for (const Face& loaded : kFaces) {
        const Rml::FontFaceHandle face =
            Rml::GetFontFaceHandle(loaded.family, Rml::Style::FontStyle::Normal, Rml::Style::FontWeight::Normal, 16);
        const Rml::FontMetrics metrics = Rml::GetFontMetrics(face);
        std::printf("%s: ascent %d descent %d line %d x-height %d sample %d\n", loaded.family, metrics.ascent,
                    metrics.descent, metrics.line_height, metrics.x_height, Rml::GetStringWidth(face, kSample));
    }
    for (const auto& [file, mappings] : mappedFontFiles())
        std::printf("mapped %s %d\n", file.c_str(), mappings);
    return 0;
}
