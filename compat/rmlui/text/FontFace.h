#pragma once
// One loaded font face: its bytes, its FreeType face, the family, style and weight it is filed
// under, and its sizes (made on first use).
#include <map>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <RmlUi/Core/FontEngine.h>

namespace Rml {

class SizedFace;

class FontFace {
public:
    // Opens face `face_index` of font bytes; on failure null, with FreeType's error code.
    static std::unique_ptr<FontFace> Open(FT_Library library, String data, int face_index, FT_Error& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    FT_Face GetFreeTypeFace() const { return face_; }
    // The family name, style and weight the face declares.
    String GetOwnFamily() const;
    Style::FontStyle GetOwnStyle() const;
    Style::FontWeight GetOwnWeight() const;

    // The face at a pixel size; null when FreeType cannot size it.
    SizedFace* GetSize(int size);

private:
    FontFace(String data, FT_Face face);

    String data_; // FreeType reads the face from these bytes for as long as it lives
    FT_Face face_ = nullptr;
    std::map<int, std::unique_ptr<SizedFace>> sizes_;
};

} // namespace Rml
