#pragma once
// The "svg" element: an inline replaced element showing the SVG file named by its "src"
// attribute (joined to the document's path, read through the file interface).
#include <memory>

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/SvgDocument.h"
#include "render/RenderResources.h"

namespace Rml {

class ElementSVG : public Element {
public:
    ElementSVG();
    ~ElementSVG() override;

    // The picture's own size, or the "width"/"height" attributes where given; 0 x 0 when the
    // source could not be loaded. Loads the source first when "src" changed.
    Vector2f GetIntrinsicSize();
    // Null when there is no loadable source.
    const SvgDocument* GetDocument() const { return document_.get(); }

    // The raster drawn last, kept until the size or the source changes.
    OwnedTexture raster;
    Vector2i raster_size;

protected:
    void OnAttributeChange(const String& name) override;

private:
    void LoadSource();

    bool source_dirty_ = true;
    std::unique_ptr<SvgDocument> document_;
};

} // namespace Rml
