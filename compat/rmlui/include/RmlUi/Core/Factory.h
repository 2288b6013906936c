#pragma once
// Makes elements by tag, and lets a scripting layer supply its own document class.
#include <functional>
#include <memory>

#include "Element.h"

namespace Rml {

class Factory {
public:
    using DocumentInstancer = std::function<std::shared_ptr<ElementDocument>()>;

    // "#text" gives an ElementText, "svg" an SVG element, anything else a plain element.
    static ElementPtr InstanceElement(const String& tag);
    static std::shared_ptr<ElementDocument> InstanceDocument();
    // An empty instancer restores the plain ElementDocument.
    static void SetDocumentInstancer(DocumentInstancer instancer);
};

} // namespace Rml
