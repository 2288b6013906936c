#pragma once
// Every loaded face filed by family, the fallback list, the handles given out and the glyph
// atlas. One instance, made on first use and dropped by ReleaseFontResources.
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <RmlUi/Core/FontEngine.h>

#include "text/FontFace.h"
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

    // Opens a face from font bytes (null with FreeType's error code on failure), then files it.
    FontFace* Open(String data, int face_index, FT_Error& error);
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
    std::optional<Glyph> FindInFaces(SizedFace& face, Character code_point);
    Glyph MakeReplacementBox(int size);

    struct FiledFace {
        FontFace* face;
        Style::FontStyle style;
        Style::FontWeight weight;
    };

    FT_Library library_ = nullptr;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::unordered_map<String, std::vector<FiledFace>> families_; // by lower-case family
    std::vector<FontFace*> fallbacks_;
    std::vector<SizedFace*> handles_; // handle h is handles_[h - 1]
    GlyphAtlas atlas_;
};

} // namespace Rml
