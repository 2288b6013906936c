// The main panel's document with many entries copied from its template as the panel does it.
//
// - Start: 0, 1,000 and 10,000 entries built (copy, class, insert, SetInnerRML), then the first
//   style and layout, then the first frame; the heap and resident memory they added per entry.
// - Show: what one press of the hotkey asks of the library once the list is built: the scale
//   styles set again with the values they have, the entry of one new record inserted at the top,
//   the selection moved to it, the top scrolled into view, then one update and one frame. The
//   median of several shows, at 0, 1,000 and 10,000 entries.
// - Long entry: one 300 KB entry (one wrapped line, or 5,000 lines) at the top of 20 short ones;
//   a redraw (the pointer hovers it, update, frame), the vertices each frame draws, and the heap
//   the entry takes; beside the same list with a short entry in its place.
//
// Frames go to a render interface that converts each mesh into a vertex buffer of its own, as the
// engine's does, and counts what it drew. Run from the source tree (or give it as the first
// argument) so res/ui/main_ui is found; a second argument ("start", "show" or "long") runs that
// part alone, for a profiler.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <RmlUi/Core.h>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class ConvertingRenderInterface : public Rml::RenderInterface {
public:
    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int*, int num_indices, Rml::TextureHandle,
                        const Rml::Vector2f&) override
    {
        buffer_.resize(size_t(num_vertices) * 8);
        for (int i = 0; i < num_vertices; ++i) {
            const Rml::Vertex& vertex = vertices[i];
            float* out = &buffer_[size_t(i) * 8];
            out[0] = vertex.position.x;
            out[1] = vertex.position.y;
            out[2] = vertex.colour.red / 255.0f;
            out[3] = vertex.colour.green / 255.0f;
            out[4] = vertex.colour.blue / 255.0f;
            out[5] = vertex.colour.alpha / 255.0f;
            out[6] = vertex.tex_coord.x;
            out[7] = vertex.tex_coord.y;
        }
        vertices_drawn += num_vertices;
        indices_drawn += num_indices;
    }
    void EnableScissorRegion(bool) override {}
    void SetScissorRegion(int, int, int, int) override {}
    bool GenerateTexture(Rml::TextureHandle& texture, const Rml::byte*, const Rml::Vector2i&) override
    {
        texture = ++textures_;
        return true;
    }

    long vertices_drawn = 0;
    long indices_drawn = 0;

private:
    std::vector<float> buffer_;
    Rml::TextureHandle textures_ = 0;
};

// Bytes the allocator hands out now, and the resident size of the process.
double HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * 4096.0;
}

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

// About 300 KB of text: as one line (it wraps anywhere), or as 5,000 lines.
std::string LongRml(bool many_lines)
{
    std::string rml;
    for (int line = 0; rml.size() < 300 * 1024; ++line) {
        if (many_lines && line > 0)
            rml += "<br/>";
        rml += "line&nbsp;" + std::to_string(line) + "&nbsp;of&nbsp;a&nbsp;long&nbsp;copied&nbsp;log";
    }
    return rml;
}

// The main panel loaded with the application's fonts, its template taken out.
class Panel {
public:
    Panel(const std::string& source_dir, ConvertingRenderInterface& render_interface)
    {
        Rml::SetRenderInterface(&render_interface);
        Rml::Initialise();
        Rml::LoadFontFace("C:\\Windows\\Fonts\\consola.ttf");
        Rml::LoadFontFace("C:\\Windows\\Fonts\\msyh.ttc", true);
        Rml::LoadFontFace("C:\\Windows\\Fonts\\cambria.ttc");
        Rml::LoadFontFace("C:\\Windows\\Fonts\\seguiemj.ttf", true);
        context = Rml::CreateContext("main", {278, 450});
        document = context->LoadDocument(source_dir + "/res/ui/main_ui/main_ui.rml");
        if (!document) {
            std::fprintf(stderr, "main_ui.rml not found under %s\n", source_dir.c_str());
            return;
        }
        Rml::Element* original = document->GetElementById("clip-item-id");
        item_template = original->Clone();
        original->GetParentNode()->RemoveChild(original);
        list = document->GetElementById("clip-area-id");
        SetScaleStyles();
        document->Show();
        context->Update();
        context->Render();
    }
    ~Panel() { Rml::Shutdown(); }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    bool Loaded() const { return document != nullptr; }

    // As the panel's refresh of its style sheet does at every show.
    void SetScaleStyles()
    {
        Rml::Element* root = document->GetElementById("root-area-id");
        root->SetProperty("border", "1px");
        root->SetProperty("border-radius", "1px");
        item_template->SetProperty("border", "1px");
        item_template->SetProperty("border-radius", "1px");
        item_template->SetProperty("margin-bottom", "2px");
        Rml::Element* bar = document->GetElementById("bottom_area_id");
        bar->SetProperty("border-radius", "1px");
        bar->SetProperty("padding", "0 2px");
        bar->SetProperty("margin", "1px");
    }

    // A copy of the template put in the list before `before` (at the end when null), then
    // given its text, in the panel's order.
    Rml::Element* AddEntry(const std::string& rml, Rml::Element* before = nullptr)
    {
        Rml::ElementPtr copy = item_template->Clone();
        Rml::Element* entry = before ? list->InsertBefore(std::move(copy), before) : list->AppendChild(std::move(copy));
        Rml::Element* text = entry->GetChild(0)->GetChild(1);
        text->SetClass("clip-item-single-line", rml.find("<br/>") == std::string::npos);
        text->SetInnerRML(rml);
        return entry;
    }

    Rml::Context* context = nullptr;
    Rml::ElementDocument* document = nullptr;
    Rml::Element* list = nullptr;
    Rml::ElementPtr item_template;
};

struct StartFigures {
    double build = 0.0;
    double layout = 0.0;
    double frame = 0.0;
    double heap_per_entry = 0.0;
    double resident_per_entry = 0.0;
    double Total() const { return build + layout + frame; }
};

StartFigures Start(const std::string& source_dir, int entries)
{
    ConvertingRenderInterface render_interface;
    Panel panel(source_dir, render_interface);
    StartFigures figures;
    if (!panel.Loaded())
        return figures;
    const double heap_before = HeapBytes();
    const double resident_before = ResidentBytes();

    Clock::time_point start = Clock::now();
    for (int i = 0; i < entries; ++i)
        panel.AddEntry(EntryRml(i));
    figures.build = MillisecondsSince(start);

    start = Clock::now();
    panel.context->Update();
    figures.layout = MillisecondsSince(start);

    start = Clock::now();
    panel.context->Render();
    figures.frame = MillisecondsSince(start);

    if (entries > 0) {
        figures.heap_per_entry = (HeapBytes() - heap_before) / entries;
        figures.resident_per_entry = (ResidentBytes() - resident_before) / entries;
    }
    return figures;
}

constexpr int kShows = 15;

double Show(const std::string& source_dir, int entries)
{
    ConvertingRenderInterface render_interface;
    Panel panel(source_dir, render_interface);
    if (!panel.Loaded())
        return 0.0;
    for (int i = 0; i < entries; ++i)
        panel.AddEntry(EntryRml(i));
    panel.context->Update();
    panel.context->Render();

    std::vector<double> shows;
    Rml::Element* selected = nullptr;
    for (int show = 0; show < kShows; ++show) {
        const Clock::time_point start = Clock::now();
        panel.SetScaleStyles();
        Rml::Element* top = panel.AddEntry(EntryRml(entries + show), panel.list->GetFirstChild());
        if (selected)
            selected->SetPseudoClass("checked", false);
        selected = top;
        top->ScrollIntoView(false);
        top->SetPseudoClass("checked", true);
        panel.context->Update();
        panel.context->Render();
        shows.push_back(MillisecondsSince(start));
    }
    return Median(shows);
}

struct RedrawFigures {
    double add = 0.0; // the entry made, styled, laid out and drawn
    double redraw = 0.0;
    long vertices = 0;
    double entry_heap = 0.0;
};

constexpr int kRedraws = 20;

// "" for a short entry in the long one's place.
RedrawFigures Redraw(const std::string& source_dir, const std::string& top_rml)
{
    ConvertingRenderInterface render_interface;
    Panel panel(source_dir, render_interface);
    RedrawFigures figures;
    if (!panel.Loaded())
        return figures;
    for (int i = 0; i < 20; ++i)
        panel.AddEntry(EntryRml(i + 1));
    panel.context->Update();
    panel.context->Render();

    const double heap_before = HeapBytes();
    const Clock::time_point added = Clock::now();
    Rml::Element* top = panel.AddEntry(top_rml.empty() ? EntryRml(0) : top_rml, panel.list->GetFirstChild());
    panel.context->Update();
    panel.context->Render();
    figures.add = MillisecondsSince(added);
    figures.entry_heap = HeapBytes() - heap_before;

    std::vector<double> redraws;
    for (int i = 0; i < kRedraws; ++i) {
        render_interface.vertices_drawn = 0;
        const Clock::time_point start = Clock::now();
        top->SetPseudoClass("hover", i % 2 == 0);
        panel.context->Update();
        panel.context->Render();
        redraws.push_back(MillisecondsSince(start));
        figures.vertices = render_interface.vertices_drawn;
    }
    figures.redraw = Median(redraws);
    return figures;
}

void PrintStart(const std::string& source_dir)
{
    std::printf("== start: entries built, styled, laid out and drawn\n");
    const StartFigures empty = Start(source_dir, 0);
    const StartFigures small = Start(source_dir, 1000);
    const StartFigures large = Start(source_dir, 10000);
    for (const auto& [count, figures] : {std::pair{0, empty}, std::pair{1000, small}, std::pair{10000, large}})
        std::printf("%6d entries: build %8.2f ms  style+layout %8.2f ms  frame %6.2f ms  total %8.2f ms  heap %5.0f B/entry  resident %5.0f B/entry\n",
                    count, figures.build, figures.layout, figures.frame, figures.Total(), figures.heap_per_entry,
                    figures.resident_per_entry);
    std::printf("growth per entry: %.2f us\n", (large.Total() - small.Total()) * 1000.0 / 9000.0);
}

void PrintShow(const std::string& source_dir)
{
    std::printf("== show: one new record at the top, then one update and one frame (median of %d)\n", kShows);
    const double show_empty = Show(source_dir, 0);
    const double show_small = Show(source_dir, 1000);
    const double show_large = Show(source_dir, 10000);
    std::printf("     0 entries: %7.3f ms\n  1000 entries: %7.3f ms (%.2fx)\n 10000 entries: %7.3f ms (%.2fx)\n", show_empty,
                show_small, show_small / show_empty, show_large, show_large / show_empty);
}

void PrintLongEntry(const std::string& source_dir)
{
    std::printf("== long entry: a 300 KB entry at the top of 20 short ones; redraw while hovered (median of %d)\n", kRedraws);
    const RedrawFigures short_top = Redraw(source_dir, "");
    const RedrawFigures one_line = Redraw(source_dir, LongRml(false));
    const RedrawFigures many_lines = Redraw(source_dir, LongRml(true));
    for (const auto& [name, figures] : {std::pair{"short entry      ", short_top}, std::pair{"300 KB, one line ", one_line},
                                        std::pair{"300 KB, 5k lines ", many_lines}})
        std::printf("%s add %8.2f ms  redraw %8.3f ms (%5.2fx)  vertices %8ld  entry heap %9.0f KB\n", name, figures.add,
                    figures.redraw, figures.redraw / short_top.redraw, figures.vertices, figures.entry_heap / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string source_dir = argc > 1 ? argv[1] : ".";
    const std::string only = argc > 2 ? argv[2] : "";
    // A first run warms the font caches of the process the way a running program has them.
    Start(source_dir, 100);

    if (only.empty() || only == "start")
        PrintStart(source_dir);
    if (only.empty() || only == "show")
        PrintShow(source_dir);
    if (only.empty() || only == "long")
        PrintLongEntry(source_dir);
    return 0;
}
