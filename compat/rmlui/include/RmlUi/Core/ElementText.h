#pragma once
// A run of text inside an element (tag "#text"). Its text is stored decoded, as shown.
#include "Element.h"

namespace Rml {

class ElementText : public Element {
public:
    ElementText();

    const String& GetText() const { return text_; }
    void SetText(String text);

protected:
    void CopyContentInto(Element& copy) const override;

private:
    String text_;
};

} // namespace Rml
