// The main panel's document with 1,000 and 10,000 entries copied from its template as the
// panel does: build (copy, text, append), style and layout, then one frame drawn through a
// render interface that only counts, then the pointer moved over the list (hit testing, hover
// chain, restyle). Prints milliseconds per step and the growth per entry.
//
// Run from the source tree (or give it as the first argument) so res/ui/main_ui is found.
#include <chrono>
#include <cstdio>
#include <string>

#include <RmlUi/Core.h>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class CountingRenderInterface : public Rml::RenderInterface {
public:
    void RenderGeometry(Rml::Vertex*, int, int*, int, Rml::TextureHandle, const Rml::Vector2f&) override { ++draws; }
    void EnableScissorRegion(bool) override {}
    void SetScissorRegion(int, int, int, int) override {}
    bool GenerateTexture(Rml::TextureHandle& texture, const Rml::byte*, const Rml::Vector2i&) override
    {
        texture = ++textures;
        return true;
    }
    int draws = 0;
    Rml::TextureHandle textures = 0;
};

// Escaped as the panel escapes clipboard text: spaces as no-break spaces, Chinese in every
// entry, a line break in every fifth.
std::string EntryRml(int index)
{
    std::string rml = "entry&nbsp;" + std::to_string(index) + "&nbsp;https://example.com/item?id=" + std::to_string(index * 7919) +
                      "&nbsp;床前明月光";
    if (index % 5 == 0)
        rml += "<br/>second&nbsp;line";
    return rml;
}

constexpr int kPointerMoves = 100;

struct Timings {
    double build = 0.0;
    double layout = 0.0;
    double frame = 0.0;
    double move = 0.0; // one pointer move and the update after it
    double Total() const { return build + layout + frame; }
};

Timings Run(const std::string& source_dir, int entries)
{
    CountingRenderInterface render_interface;
    Rml::SetRenderInterface(&render_interface);
    Rml::Initialise();
    Rml::LoadFontFace("C:\\Windows\\Fonts\\consola.ttf");
    Rml::LoadFontFace("C:\\Windows\\Fonts\\msyh.ttc", true);
    Rml::LoadFontFace("C:\\Windows\\Fonts\\cambria.ttc");
    Rml::LoadFontFace("C:\\Windows\\Fonts\\seguiemj.ttf", true);
    Rml::Context* context = Rml::CreateContext("main", {278, 450});
    Rml::ElementDocument* document = context->LoadDocument(source_dir + "/res/ui/main_ui/main_ui.rml");
    Timings timings;
    if (!document) {
        std::fprintf(stderr, "main_ui.rml not found under %s\n", source_dir.c_str());
        Rml::Shutdown();
        return timings;
    }
    Rml::Element* original = document->GetElementById("clip-item-id");
    const Rml::ElementPtr item_template = original->Clone();
    original->GetParentNode()->RemoveChild(original);
    document->Show();
    Rml::Element* list = document->GetElementById("clip-area-id");

    Clock::time_point start = Clock::now();
    for (int i = 0; i < entries; ++i) {
        Rml::ElementPtr entry = item_template->Clone();
        Rml::Element* text = entry->GetElementById("clip-item-text-id");
        text->SetClass("clip-item-single-line", i % 5 != 0);
        list->AppendChild(std::move(entry));
        text->SetInnerRML(EntryRml(i));
    }
    timings.build = MillisecondsSince(start);

    start = Clock::now();
    context->Update();
    timings.layout = MillisecondsSince(start);

    start = Clock::now();
    context->Render();
    timings.frame = MillisecondsSince(start);

    start = Clock::now();
    for (int i = 0; i < kPointerMoves; ++i) {
        context->ProcessMouseMove(100, 10 + (i * 7) % 400, 0);
        context->Update();
    }
    timings.move = MillisecondsSince(start) / kPointerMoves;
    Rml::Shutdown();
    return timings;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string source_dir = argc > 1 ? argv[1] : ".";
    // A first run warms the font caches of the process the way a running program has them.
    Run(source_dir, 100);
    const Timings small = Run(source_dir, 1000);
    const Timings large = Run(source_dir, 10000);
    for (const auto& [count, timings] : {std::pair{1000, small}, std::pair{10000, large}})
        std::printf("%6d entries: build %8.2f ms  style+layout %8.2f ms  frame %6.2f ms  total %8.2f ms  pointer move %6.3f ms\n",
                    count, timings.build, timings.layout, timings.frame, timings.Total(), timings.move);
    std::printf("growth per entry: %.2f us\n", (large.Total() - small.Total()) * 1000.0 / 9000.0);
    return 0;
}
