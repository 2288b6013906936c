#pragma once
// RGBA8 pages that glyph images are packed into, shelf by shelf. Glyphs never move and are never
// evicted, so a page only gains texels; its version counts the changes.
#include <cstdint>
#include <vector>

#include <RmlUi/Core/FontEngine.h>

namespace Rml {

class GlyphAtlas {
public:
    struct Placement {
        FontAtlasPageId page = 0;
        Vector2f uv_min; // texture coordinates of the image's corners in the page
        Vector2f uv_max;
    };

    // Copies a width x height RGBA8 image into a page with room for it.
    Placement Add(int width, int height, const byte* rgba);
    bool GetPage(FontAtlasPageId id, FontAtlasPage& out) const;

private:
    struct Shelf {
        int top = 0;
        int height = 0;
        int used_width = 0;
    };
    struct Page {
        FontAtlasPageId id = 0;
        int width = 0;
        int height = 0;
        std::vector<byte> texels;
        std::uint32_t version = 0;
        std::vector<Shelf> shelves;
    };

    bool Place(Page& page, int width, int height, Vector2i& origin);
    Page& NewPage(int width, int height);

    std::vector<Page> pages_;
};

} // namespace Rml
