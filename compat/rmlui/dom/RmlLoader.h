#pragma once
// RML through pugixml. Entity decoding is ours (pugixml's is off) so that text is decoded
// exactly once; "{{...}}" is plain text.
#include <memory>

#include "RmlUi/Core/Types.h"

namespace Rml {

class Element;
class ElementDocument;
class StyleSheet;

// Null, with a warning, when the text is not well-formed RML.
std::shared_ptr<ElementDocument> ParseDocument(const String& rml, const String& source_url);
// The sheets the document's head links and embeds, read again through the file interface.
std::shared_ptr<StyleSheet> LoadDocumentStyleSheet(const String& rml, const String& source_url);
// Appends the elements of an RML fragment to parent. A fragment that does not parse becomes
// one text element holding the whole (decoded) text.
void AppendRmlFragment(Element& parent, const String& rml);

} // namespace Rml
