#pragma once
// The selection targets that carry text, and the ISO 8859-1 text of STRING.
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace win32::selection {

// Text targets in the order a reader prefers them: UTF-8 first; TEXT last, since owners may
// answer it in encodings we do not read.
std::vector<Atom> textTargets();

std::string latin1ToUtf8(const std::string& latin1);
// A character outside Latin-1 becomes one '?'; so does each byte that is not part of well-formed
// UTF-8 (overlong forms, encoded surrogates and values past U+10FFFF included).
std::string utf8ToLatin1(const std::string& utf8);

} // namespace win32::selection
