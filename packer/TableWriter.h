#pragma once
// Writes the embedded file table as C++ source.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// One entry per file, in the given order, each stamped with timestamp, then the terminator.
void writeTable(std::ostream& out, const std::filesystem::path& root, const std::vector<std::string>& files,
                std::uint64_t timestamp);
