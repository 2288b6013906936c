#pragma once
// RML character references. Text is decoded once, when it is parsed, and shown as decoded.
#include "RmlUi/Core/Types.h"

namespace Rml {

// &lt; &gt; &amp; &quot; &apos; &nbsp; &#n; &#xh; of a character. Anything else (a surrogate,
// NUL, beyond U+10FFFF) stays as written.
String DecodeRml(const String& text);
// &lt; &gt; &amp; &quot; for writing text back as RML.
String EncodeRml(const String& text);

} // namespace Rml
