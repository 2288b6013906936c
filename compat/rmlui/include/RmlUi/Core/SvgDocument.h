#pragma once
// An SVG document parsed once and rasterised at any pixel size (librsvg and cairo), for the
// library's "svg" element. The caller reads the file (FileInterface) and uploads the pixels
// (GenerateTexture). External references are not loaded; no animation, no scripting.
#include <memory>
#include <vector>

#include "Types.h"

namespace Rml {

class SvgDocument {
public:
    // Parses SVG bytes; `source` names the document in log lines. Null (with the library's
    // warning "Could not load SVG data from file <source>") when the bytes are not a valid SVG.
    static std::unique_ptr<SvgDocument> Load(const String& data, const String& source);

    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // The document's width and height in pixels (from its width and height attributes, else its
    // view box), each at least 1.
    Vector2f GetIntrinsicSize() const;

    // Renders the whole document scaled into size.x x size.y pixels (the view box fitted as its
    // preserveAspectRatio says). Straight (not premultiplied) RGBA8, row 0 first. Empty when
    // either side is below 1.
    std::vector<byte> Rasterise(Vector2i size) const;

private:
    struct Handle;
    explicit SvgDocument(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

} // namespace Rml
