// Font engine cost of a history of 10,000 entries: loading the application's four faces, then
// measuring, fitting and drawing every entry's text once with a cold glyph cache and again warm.
// Prints milliseconds and microseconds per entry.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <RmlUi/Core/FontEngine.h>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Entries like a clipboard history: Latin text and a link with no-break spaces, Chinese in
// every entry (a different pair each time), an emoji in every tenth.
std::vector<std::string> MakeEntries(int count)
{
    const char* hanzi[] = {"床", "前", "明", "月", "光", "疑", "是", "地", "上", "霜", "举", "头", "望", "低", "思", "故"};
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) {
        std::string text = "entry\u00A0" + std::to_string(i) + "\u00A0https://example.com/item?id=" +
                           std::to_string(i * 7919) + "\u00A0" + hanzi[i % 16] + hanzi[(i / 16) % 16];
        if (i % 10 == 0)
            text += "\U0001F600";
        entries.push_back(std::move(text));
    }
    return entries;
}

double Pass(Rml::FontFaceHandle face, const std::vector<std::string>& entries)
{
    const Clock::time_point start = Clock::now();
    std::vector<Rml::FontMesh> meshes;
    for (const std::string& text : entries) {
        meshes.clear();
        const Rml::FontFit line = Rml::FitString(face, text, 380, Rml::FontBreak::Anywhere, true);
        Rml::GenerateString(face, std::string_view(text).substr(0, line.length), {0, 12}, {255, 255, 255, 255}, meshes);
        Rml::GenerateString(face, std::string_view(text).substr(line.length), {0, 29}, {255, 255, 255, 255}, meshes);
    }
    return MillisecondsSince(start);
}

} // namespace

int main()
{
    constexpr int kEntries = 10000;
    const std::vector<std::string> entries = MakeEntries(kEntries);

    const Clock::time_point load_start = Clock::now();
    const bool loaded = Rml::LoadFontFace("C:\\Windows\\Fonts\\consola.ttf") &&
                        Rml::LoadFontFace("C:\\Windows\\Fonts\\msyh.ttc", true) &&
                        Rml::LoadFontFace("C:\\Windows\\Fonts\\cambria.ttc") &&
                        Rml::LoadFontFace("C:\\Windows\\Fonts\\seguiemj.ttf", true);
    const double load_ms = MillisecondsSince(load_start);
    const Rml::FontFaceHandle face =
        Rml::GetFontFaceHandle("Consolas", Rml::Style::FontStyle::Normal, Rml::Style::FontWeight::Normal, 12);
    if (!loaded || !face) {
        std::fprintf(stderr, "the application's faces did not load\n");
        return 1;
    }

    const double cold_ms = Pass(face, entries);
    const double warm_ms = Pass(face, entries);
    std::printf("load four faces:   %8.1f ms\n", load_ms);
    std::printf("%d entries, cold: %8.1f ms (%.2f us per entry)\n", kEntries, cold_ms, cold_ms * 1000.0 / kEntries);
    std::printf("%d entries, warm: %8.1f ms (%.2f us per entry)\n", kEntries, warm_ms, warm_ms * 1000.0 / kEntries);
    Rml::ReleaseFontResources();
    return 0;
}
