#pragma once
// The Windows fonts the application loads by path, mapped to installed faces of the same kind.
#include <optional>

#include <RmlUi/Core/Types.h>

namespace Rml {

struct InstalledFont {
    String file;
    int face_index = 0;
    String family; // the Windows face's family name
};

// For "<drive>:\Windows\Fonts\<file>" (either slash, any case) naming one of the known fonts:
// the installed face fontconfig picks for it. Nothing for other paths or when no face is found.
std::optional<InstalledFont> ResolveWindowsFont(const String& path);

} // namespace Rml
