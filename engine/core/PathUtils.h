#pragma once
// Where the executable is and what it is called.
#include <string>

// Keeps main's arguments for getExeDir.
void setProcessArgs(int argc, char** argv);

// The executable's full path, however long; empty when unknown.
std::string getModuleFilePath();

// The executable's file name without directory and extension; empty when unknown.
std::string getExeStem();

// The canonical directory of the executable named by argv[0]; the executable's real
// directory when argv[0] does not name a file (started through PATH, for example).
std::string getExeDir();
