/*
 * Keeps the single font registry: the FreeType library, every opened face, and the families and
 * fallbacks those faces are filed under. Files on disk are opened through OpenFile, which reuses
 * an already opened face or a live mapping of the same path, while OpenBytes always opens anew.
 * FindHandle picks a filed face by family, exact style and nearest weight and gives out 1-based
 * handles to sized faces; ResolveGlyph then finds a glyph for a code point through the face, the
 * fallbacks, U+FFFD and finally a drawn box, caching the result in the sized face.
 */
#include "text/FontRegistry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace Rml {

namespace {

std::unique_ptr<FontRegistry>& Instance()
{
    // Get creates the registry on first use and Release destroys it; a later Get builds a fresh
    // one.
    static std::unique_ptr<FontRegistry> instance;
    return instance;
}

String ToLower(String text)
{
    // Characters pass through unsigned char because std::tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Code points that only steer other characters (joiners, variation selectors, marks of
// direction): without shaping they have nothing to show and must not become U+FFFD boxes.
bool IsInvisible(Character c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0100 && c <= 0xE01EF);
}

constexpr Character kSpace = 0x20;
constexpr Character kNoBreakSpace = 0xA0;
constexpr Character kReplacement = 0xFFFD;

} // namespace

FontRegistry& FontRegistry::Get()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new FontRegistry());
    return *instance;
}

void FontRegistry::Release()
{
    Instance().reset();
}

FontRegistry::FontRegistry()
{
    // If initialisation fails library_ stays null, and every later Open reports
    // FT_Err_Invalid_Library_Handle.
    FT_Init_FreeType(&library_);
}

FontRegistry::~FontRegistry()
{
    // Every face belongs to library_, so they are destroyed before the library is done.
    faces_.clear();
    if (library_)
        FT_Done_FreeType(library_);
}

FontFace* FontRegistry::OpenFile(const String& path, int face_index, FT_Error& error)
{
    const auto key = std::make_pair(path, face_index);
    if (const auto opened = file_faces_.find(key); opened != file_faces_.end())
        return opened->second;
    // files_ holds weak references, so a mapping lives only while some face uses it; a second face
    // of the same collection reuses a live one.
    std::shared_ptr<const FontFile> file = files_[path].lock();
    if (!file)
        file = FontFile::Map(path);
    if (!file) {
        error = FT_Err_Cannot_Open_Resource;
        return nullptr;
    }
    files_[path] = file;
    // A face that fails to open is not recorded, so a later call with the same key tries again.
    FontFace* face = Open(std::move(file), face_index, error);
    if (face)
        file_faces_.emplace(key, face);
    return face;
}

FontFace* FontRegistry::OpenBytes(String data, int face_index, FT_Error& error)
{
    return Open(FontFile::Hold(std::move(data)), face_index, error);
}

FontFace* FontRegistry::Open(std::shared_ptr<const FontFile> file, int face_index, FT_Error& error)
{
    if (!library_) {
        error = FT_Err_Invalid_Library_Handle;
        return nullptr;
    }
    std::unique_ptr<FontFace> face = FontFace::Open(library_, std::move(file), face_index, error);
    if (!face)
        return nullptr;
    return faces_.emplace_back(std::move(face)).get();
}

void FontRegistry::Register(FontFace& face, const String& family, Style::FontStyle style, Style::FontWeight weight,
                            bool fallback)
{
    std::vector<FiledFace>& filed = families_[ToLower(family)];
    const auto same = [&](const FiledFace& other) {
        return other.face == &face && other.style == style && other.weight == weight;
    };
    if (std::find_if(filed.begin(), filed.end(), same) == filed.end())
        filed.push_back({&face, style, weight});
    if (fallback && std::find(fallbacks_.begin(), fallbacks_.end(), &face) == fallbacks_.end())
        fallbacks_.push_back(&face);
}

FontFaceHandle FontRegistry::FindHandle(const String& family, Style::FontStyle style, Style::FontWeight weight,
                                        int size)
{
    const auto filed = families_.find(ToLower(family));
    // Returns 0 for an empty family, a non-positive size or an unknown family.
    if (family.empty() || size <= 0 || filed == families_.end())
        return 0;
    FontFace* best = nullptr;
    int best_distance = std::numeric_limits<int>::max();
    for (const FiledFace& candidate : filed->second) {
        // Style must match exactly and weight is the nearest; e.g. faces at 400 and 700 asked for
        // 600 give distances 200 and 100, so 700 wins.
        const int distance = std::abs(static_cast<int>(candidate.weight) - static_cast<int>(weight));
        // The first face loaded wins among equally close ones.
        if (candidate.style == style && distance < best_distance) {
            best = candidate.face;
            best_distance = distance;
        }
    }
    SizedFace* sized = best ? best->GetSize(size) : nullptr;
    if (!sized)
        return 0;
    // A sized face gets its handle the first time it is found; handle h is its position in
    // handles_ plus one, and 0 means no face.
    if (sized->handle == 0) {
        handles_.push_back(sized);
        sized->handle = handles_.size();
    }
    return sized->handle;
}

SizedFace* FontRegistry::FromHandle(FontFaceHandle handle) const
{
    return handle >= 1 && handle <= handles_.size() ? handles_[handle - 1] : nullptr;
}

const Glyph& FontRegistry::ResolveGlyph(SizedFace& face, Character code_point)
{
    // Every code point is resolved once per sized face and then served from its cache.
    if (const Glyph* found = face.FindResolved(code_point))
        return *found;

    std::optional<Glyph> glyph;
    if (IsInvisible(code_point))
        glyph = Glyph{}; // nothing to draw and no room taken
    if (!glyph && code_point == kNoBreakSpace) {
        // A no-break space is the run face's own space, never a wider one from a fallback face.
        const Glyph* own = face.GetGlyph(kNoBreakSpace, atlas_);
        glyph = own ? std::optional<Glyph>(*own) : FindInFaces(face, kSpace);
    }
    if (!glyph)
        glyph = FindInFaces(face, code_point);
    if (!glyph)
        glyph = FindInFaces(face, kReplacement);
    if (!glyph)
        glyph = MakeReplacementBox(face.GetMetrics().size);
    return face.AddResolved(code_point, *glyph);
}

std::optional<Glyph> FontRegistry::FindInFaces(SizedFace& face, Character code_point)
{
    if (const Glyph* own = face.GetGlyph(code_point, atlas_))
        return *own;
    for (FontFace* fallback : fallbacks_) {
        SizedFace* sized = fallback->GetSize(face.GetMetrics().size);
        // Each fallback is taken at the run face's pixel size, and the run face itself is skipped
        // since it has already been asked.
        const Glyph* found = sized && sized != &face ? sized->GetGlyph(code_point, atlas_) : nullptr;
        if (found) {
            Glyph borrowed = *found;
            borrowed.kerning_index = 0; // kerning pairs only hold within one face
            return borrowed;
        }
    }
    return std::nullopt;
}

Glyph FontRegistry::MakeReplacementBox(int size)
{
    // An outlined box a third of the size wide and two thirds high, sitting on the baseline.
    const int width = std::max(2, size / 3);
    // E.g. size 16 gives a box 5 wide and 10 high.
    const int height = std::max(2, 2 * size / 3);
    std::vector<byte> rgba(static_cast<std::size_t>(width) * height * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            // Texels are white; only the one-texel border is opaque, the inside fully transparent.
            rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = edge ? 255 : 0;
        }
    const GlyphAtlas::Placement placement = atlas_.Add(width, height, rgba.data());
    Glyph glyph;
    // The two extra pixels of advance and the x offset of 1 leave a one-pixel gap on each side of
    // the box.
    glyph.advance = width + 2;
    glyph.offset = {1, -height};
    glyph.size = {width, height};
    glyph.page = placement.page;
    glyph.uv_min = placement.uv_min;
    glyph.uv_max = placement.uv_max;
    return glyph;
}

} // namespace Rml
