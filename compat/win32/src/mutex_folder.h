#pragma once
// Where named mutexes keep their lock files (see mutex_folder.cpp).
#include <string>

namespace win32 {

// The folder of this user's lock files, made when missing; false (last error set, and a line on
// standard error) when there is no private place for them.
bool mutexFolder(std::string& folder);

} // namespace win32
