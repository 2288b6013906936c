#pragma once
// Which files are packed, in table order: script/ then res/; in every directory its files
// first, then its subdirectories, each group by name ignoring ASCII letter case, ties by bytes.
#include <filesystem>
#include <string>
#include <vector>

// Paths relative to root with forward slashes, e.g. "script/init.lua". A missing tree is empty.
std::vector<std::string> listPackedFiles(const std::filesystem::path& root);
