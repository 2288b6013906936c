#pragma once
// The library's global state as the other modules see it.
#include "RmlUi/Core/FileInterface.h"
#include "RmlUi/Core/SystemInterface.h"

namespace Rml {

// The host's interface when it set one, else the library's own.
SystemInterface& ActiveSystemInterface();
FileInterface& ActiveFileInterface();

// Reads a whole file through the active file interface; logs "Unable to open file %s." on failure.
bool LoadFileLogged(const String& path, String& out_data);

} // namespace Rml
