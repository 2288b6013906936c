#pragma once
// The UI library's font engine: FreeType faces registered by family, fallback faces for missing
// code points, per-size glyph caches packed into RGBA8 atlas pages, and text geometry.
//
// It never calls the render interface. Text geometry names atlas pages by id; the caller uploads
// a page with GenerateTexture and uploads it again (after ReleaseTexture) whenever the page's
// version has changed. Pages have a fixed size and glyphs are never moved or evicted, so texture
// coordinates already handed out stay valid for the life of the page.
//
// Windows font paths ("C:\Windows\Fonts\consola.ttf", msyh.ttc, cambria.ttc, seguiemj.ttf) are
// resolved through fontconfig to installed faces of the same kind and registered under the
// Windows face's family name; other Windows fonts are not known. Not done: shaping, bidi,
// synthetic bold or italic, font effects, text decoration.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Types.h"
#include "Vertex.h"

namespace Rml {

namespace Style {
enum class FontStyle : std::uint8_t { Normal, Italic };
// Any CSS weight (1 to 1000) may be cast to this type; Auto takes the weight from the face.
enum class FontWeight : std::uint16_t { Auto = 0, Normal = 400, Bold = 700 };
} // namespace Style

// A face of one family, style and weight at one pixel size; 0 means none.
using FontFaceHandle = std::uintptr_t;
// Names one atlas page; ids are never reused, not even after ReleaseFontResources.
using FontAtlasPageId = std::uint32_t;

// Reads the file through the file interface and registers the face under the family name the
// face carries (a ".ttc" registers its first face only). Fallback faces also serve, in load
// order, code points that a document's face lacks. Logs and returns false on failure.
bool LoadFontFace(const String& file_name, bool fallback_face = false,
                  Style::FontWeight weight = Style::FontWeight::Auto);
// The same from bytes in memory (copied), registered under the given family and style.
bool LoadFontFace(const byte* data, int data_size, const String& font_family, Style::FontStyle style,
                  Style::FontWeight weight = Style::FontWeight::Auto, bool fallback_face = false);

// The face of the family (matched case-insensitively, no substitution) with this style and the
// closest weight, at `size` pixels. 0 when the family, the style or a positive size is missing.
FontFaceHandle GetFontFaceHandle(const String& family, Style::FontStyle style, Style::FontWeight weight,
                                 int size);

// Whole pixels at the handle's size. A line box of height L puts the baseline at
// (L - ascent - descent) / 2 + ascent from its top.
struct FontMetrics {
    int size = 0;
    int ascent = 0;      // above the baseline
    int descent = 0;     // below the baseline, positive
    int line_height = 0; // the face's own line spacing
    int x_height = 0;
    int underline_position = 0; // below the baseline, positive
    int underline_thickness = 0;
};
// All zero for 0 or an unknown handle.
FontMetrics GetFontMetrics(FontFaceHandle handle);

// Width in pixels of a UTF-8 run: the sum of glyph advances, with kerning between neighbours of
// the same face (and between prior_character and the first code point). Code points below U+0020
// take no room; U+00A0 is as wide as a space.
int GetStringWidth(FontFaceHandle handle, std::string_view text, Character prior_character = 0);

// Where a run may end when a line is full: with AtSpaces before any U+0020 (U+00A0 does not
// break) and at the end of the run; with Anywhere at every code point boundary.
enum class FontBreak { AtSpaces, Anywhere };
struct FontFit {
    std::size_t length = 0; // bytes of the run, ending on a code point boundary
    int width = 0;          // GetStringWidth of those bytes
};
// The longest prefix of `text` that ends where `breaks` allows and is at most max_width wide.
// When not even the first piece fits, the result is empty, unless take_first_piece is set (a line
// that is still empty): then it is that first piece (the first word, or the first code point).
FontFit FitString(FontFaceHandle handle, std::string_view text, int max_width, FontBreak breaks,
                  bool take_first_piece, Character prior_character = 0);

// Glyph quads of one atlas page. Monochrome glyphs: texels (255, 255, 255, coverage) and the text
// colour as vertex colour. Colour glyphs: straight RGBA texels and (255, 255, 255, text alpha).
struct FontMesh {
    FontAtlasPageId page = 0;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};
// Appends the quads of a UTF-8 run, pen starting at `position` on the baseline (rounded to whole
// pixels), to `meshes`: into the mesh of each glyph's page, adding meshes as needed. Code points
// that no face has are drawn as U+FFFD. Returns the run's width, as GetStringWidth.
int GenerateString(FontFaceHandle handle, std::string_view text, Vector2f position, Colourb colour,
                   std::vector<FontMesh>& meshes, Character prior_character = 0);

// A page's current image: width x height RGBA8 texels, row 0 first. `pixels` is valid until the
// next glyph is added or the font resources are released. The version changes with the pixels.
struct FontAtlasPage {
    Vector2i dimensions;
    const byte* pixels = nullptr;
    std::uint32_t version = 0;
};
// False for an unknown (or released) page.
bool GetFontAtlasPage(FontAtlasPageId page, FontAtlasPage& out);

// Forgets every face, handle and page (the library's shutdown). Faces may be loaded again after.
void ReleaseFontResources();

} // namespace Rml
