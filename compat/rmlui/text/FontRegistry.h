#pragma once
// Every loaded face filed by family, the fallback list, the handles given out and the glyph
// atlas. One instance, made on first use and dropped by ReleaseFontResources.
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <RmlUi/Core/FontEngine.h>

#include "text/FontFace.h"
#include "text/FontFile.h"
#include "text/GlyphAtlas.h"
#include "text/SizedFace.h"

namespace Rml {

class FontRegistry {
public:
    static FontRegistry& Get();
    static void Release();
    ~FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    // Opens face `face_index` of a font file on disk. The faces of one file share one mapping of
    // it, and a face opened before is that face again. Null with FreeType's error code on failure,
    // FT_Err_Cannot_Open_Resource when the file cannot be mapped.
    FontFace* OpenFile(const String& path, int face_index, FT_Error& error);
    // Opens a face from font bytes in memory; null with FreeType's error code on failure.
    FontFace* OpenBytes(String data, int face_index, FT_Error& error);
    // Files a face under a family; filing it again the same way changes nothing.
    void Register(FontFace& face, const String& family, Style::FontStyle style, Style::FontWeight weight,
                  bool fallback);

    FontFaceHandle FindHandle(const String& family, Style::FontStyle style, Style::FontWeight weight, int size);
    SizedFace* FromHandle(FontFaceHandle handle) const;

    // The glyph that shows a code point in runs of `face`: its own, else the first fallback face's,
    // else U+FFFD (its own, a fallback's, or a drawn box). Never null.
    const Glyph& ResolveGlyph(SizedFace& face, Character code_point);

    GlyphAtlas& Atlas() { return atlas_; }

private:
    FontRegistry();
    FontFace* Open(std::shared_ptr<const FontFile> file, int face_index, FT_Error& error);
    std::optional<Glyph> FindInFaces(SizedFace& face, Character code_point);
    Glyph MakeReplacementBox(int size);

    struct FiledFace {
        FontFace* face;
        Style::FontStyle style;
        Style::FontWeight weight;
    };

    FT_Library library_ = nullptr;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::map<String, std::weak_ptr<const FontFile>> files_;     // mapped files by path
    std::map<std::pair<String, int>, FontFace*> file_faces_;    // faces by path and index
    std::unordered_map<String, std::vector<FiledFace>> families_; // by lower-case family
    std::vector<FontFace*> fallbacks_;
    std::vector<SizedFace*> handles_; // handle h is handles_[h - 1]
    GlyphAtlas atlas_;
};

} // namespace Rml
