#include "text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace Rml {

namespace {
constexpr int kPageSize = 512;
// Empty texels around every glyph, so linear filtering never reaches a neighbour.
constexpr int kPadding = 1;

// Ids stay unique across ReleaseFontResources, so a caller's texture keyed by an old id can
// never be mistaken for a new page.
FontAtlasPageId g_next_page_id = 1;
} // namespace

GlyphAtlas::Placement GlyphAtlas::Add(int width, int height, const byte* rgba)
{
    Vector2i origin;
    Page* target = nullptr;
    for (Page& page : pages_)
        if (Place(page, width, height, origin)) {
            target = &page;
            break;
        }
    if (!target) {
        // A glyph larger than a standard page gets a page of its own size.
        target = &NewPage(std::max(kPageSize, width + 2 * kPadding), std::max(kPageSize, height + 2 * kPadding));
        Place(*target, width, height, origin);
    }
    for (int row = 0; row < height; ++row)
        std::memcpy(&target->texels[(static_cast<std::size_t>(origin.y + row) * target->width + origin.x) * 4],
                    rgba + static_cast<std::size_t>(row) * width * 4, static_cast<std::size_t>(width) * 4);
    ++target->version;
    const auto u = [target](int x) { return static_cast<float>(x) / static_cast<float>(target->width); };
    const auto v = [target](int y) { return static_cast<float>(y) / static_cast<float>(target->height); };
    return {target->id, {u(origin.x), v(origin.y)}, {u(origin.x + width), v(origin.y + height)}};
}

bool GlyphAtlas::Place(Page& page, int width, int height, Vector2i& origin)
{
    const int padded_width = width + kPadding;
    const int padded_height = height + kPadding;
    for (Shelf& shelf : page.shelves) {
        // A shelf much taller than the glyph would waste its height on it.
        if (padded_height <= shelf.height && padded_height * 2 >= shelf.height &&
            shelf.used_width + padded_width <= page.width) {
            origin = {shelf.used_width, shelf.top};
            shelf.used_width += padded_width;
            return true;
        }
    }
    const int free_top = page.shelves.empty() ? kPadding : page.shelves.back().top + page.shelves.back().height;
    if (free_top + padded_height > page.height || kPadding + padded_width > page.width)
        return false;
    page.shelves.push_back({free_top, padded_height, kPadding + padded_width});
    origin = {kPadding, free_top};
    return true;
}

GlyphAtlas::Page& GlyphAtlas::NewPage(int width, int height)
{
    Page& page = pages_.emplace_back();
    page.id = g_next_page_id++;
    page.width = width;
    page.height = height;
    // Transparent white, so a filtered sample at a monochrome glyph's edge does not darken it.
    page.texels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < page.texels.size(); i += 4)
        page.texels[i] = page.texels[i + 1] = page.texels[i + 2] = 255;
    return page;
}

bool GlyphAtlas::GetPage(FontAtlasPageId id, FontAtlasPage& out) const
{
    const auto page = std::find_if(pages_.begin(), pages_.end(), [id](const Page& p) { return p.id == id; });
    if (page == pages_.end())
        return false;
    out = {{page->width, page->height}, page->texels.data(), page->version};
    return true;
}

} // namespace Rml
