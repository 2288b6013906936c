#pragma once
// One loaded font face: the file it is read from, its FreeType face, the family, style and weight
// it declares, and its sizes (made on first use).
#include <map>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <RmlUi/Core/FontEngine.h>

#include "text/FontFile.h"

namespace Rml {

class SizedFace;

class FontFace {
public:
    // Opens face `face_index` of a font file; on failure null, with FreeType's error code.
    static std::unique_ptr<FontFace> Open(FT_Library library, std::shared_ptr<const FontFile> file, int face_index,
                                          FT_Error& error);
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
    FontFace(std::shared_ptr<const FontFile> file, FT_Face face);

    std::shared_ptr<const FontFile> file_; // FreeType reads the face from it for as long as it lives
    FT_Face face_ = nullptr;
    std::map<int, std::unique_ptr<SizedFace>> sizes_;
};

} // namespace Rml
