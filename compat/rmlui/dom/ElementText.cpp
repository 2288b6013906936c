/*
 * Holds a text node's string; a different text forgets the cached word measurement and marks
 * layout dirty, while equal text changes nothing.
 */
#include "RmlUi/Core/ElementText.h"

#include "dom/ElementState.h"

namespace Rml {

ElementText::ElementText() : Element("#text") {}

void ElementText::SetText(String text)
{
    if (text == text_)
        return;
    text_ = std::move(text);
    if (TextLines* lines = GetState().text.get())
        lines->Forget();
    DirtyLayout();
}

void ElementText::CopyContentInto(Element& copy) const
{
    static_cast<ElementText&>(copy).text_ = text_;
}

} // namespace Rml
