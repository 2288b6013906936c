/*
 * Wraps one FreeType face opened from the memory of a shared FontFile, which it keeps alive
 * because FreeType reads the face from that memory rather than a copy. Open selects the Unicode
 * character map so code points can be looked up, and frees the face again if there is none. The
 * declared family, style and weight come straight from the face's fields and its OS/2 table, and
 * sized faces are created on first request and kept per pixel size.
 */
#include "text/FontFace.h"

#include FT_TRUETYPE_TABLES_H

#include "text/SizedFace.h"

namespace Rml {

std::unique_ptr<FontFace> FontFace::Open(FT_Library library, std::shared_ptr<const FontFile> file, int face_index,
                                         FT_Error& error)
{
    FT_Face face = nullptr;
    error = FT_New_Memory_Face(library, file->Data(), static_cast<FT_Long>(file->Size()), face_index, &face);
    if (error)
        return nullptr;
    // Faces without a Unicode map cannot be asked for code points.
    error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (error) {
        FT_Done_Face(face);
        return nullptr;
    }
    return std::unique_ptr<FontFace>(new FontFace(std::move(file), face));
}

FontFace::FontFace(std::shared_ptr<const FontFile> file, FT_Face face) : file_(std::move(file)), face_(face) {}

FontFace::~FontFace()
{
    // Sized faces are made from face_, so they are destroyed before the face is done; file_ is
    // released after this body, so the bytes outlive the face.
    sizes_.clear();
    FT_Done_Face(face_);
}

String FontFace::GetOwnFamily() const
{
    return face_->family_name ? face_->family_name : "";
}

Style::FontStyle FontFace::GetOwnStyle() const
{
    return (face_->style_flags & FT_STYLE_FLAG_ITALIC) ? Style::FontStyle::Italic : Style::FontStyle::Normal;
}

Style::FontWeight FontFace::GetOwnWeight() const
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    // An OS/2 weight class from 1 to 1000 is used as is, e.g. 600 stays 600; otherwise the bold
    // flag chooses between Bold and Normal.
    if (os2 && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
        return static_cast<Style::FontWeight>(os2->usWeightClass);
    return (face_->style_flags & FT_STYLE_FLAG_BOLD) ? Style::FontWeight::Bold : Style::FontWeight::Normal;
}

SizedFace* FontFace::GetSize(int size)
{
    // operator[] inserts an empty entry on first use; if Make returns null the entry stays empty
    // and the next call tries again.
    auto& sized = sizes_[size];
    if (!sized)
        sized = SizedFace::Make(face_, size);
    return sized.get();
}

} // namespace Rml
