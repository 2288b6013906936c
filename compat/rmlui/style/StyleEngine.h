#pragma once
// Runs the cascade over the elements of a document whose style is out of date.
namespace Rml {

class Context;
class ElementDocument;

void UpdateStyles(ElementDocument& document, const Context& context);

} // namespace Rml
