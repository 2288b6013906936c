#pragma once
// What reading a JSON file costs in the harness itself, to set a program's load of the same file
// beside: the file read whole and nothing else, and read and parsed three ways: a pass of the
// general JSON library's SAX parser (no tree), a fast parser (simdjson's DOM) and the general
// library's tree. Each is the wall time in milliseconds, the read included.
#include <filesystem>

namespace bench {

double readWhole(const std::filesystem::path& file);
double readAndPassSax(const std::filesystem::path& file);
double readAndParseFast(const std::filesystem::path& file);
double readAndParseTree(const std::filesystem::path& file);

} // namespace bench
