/*
 * listPackedFiles walks script and then res under root. walk reads one directory, splits its
 * entries into regular files and real subdirectories, and sorts each group with tableOrder. It
 * emits the files and then recurses into each subdirectory, so paths come out depth-first.
 */
#include "PackList.h"

#include <algorithm>

namespace {

constexpr const char* packedTrees[] = {"script", "res"};

char foldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool foldedLess(const std::string& left, const std::string& right)
{
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
        // Bytes are compared as unsigned, so UTF-8 bytes of 0x80 and above sort after ASCII
        // whatever the signedness of char.
        return static_cast<unsigned char>(foldCase(a)) < static_cast<unsigned char>(foldCase(b));
    });
}

bool tableOrder(const std::string& left, const std::string& right)
{
    if (foldedLess(left, right))
        return true;
    if (foldedLess(right, left))
        return false;
    // Ties only when the names differ in letter case. "A.lua" comes before "a.lua" because 0x41 <
    // 0x61, while "a.lua" still precedes "B.lua".
    return left < right;
}

void walk(const std::filesystem::path& directory, const std::string& relative, std::vector<std::string>& out)
{
    std::vector<std::string> files;
    std::vector<std::string> directories;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        // is_directory follows links, so the symlink test keeps linked directories out. Files
        // reached through links still count.
        if (entry.is_directory() && !entry.is_symlink())
            directories.push_back(name);
        else if (entry.is_regular_file())
            files.push_back(name);
    }
    std::sort(files.begin(), files.end(), tableOrder);
    std::sort(directories.begin(), directories.end(), tableOrder);
    for (const std::string& file : files)
        out.push_back(relative + "/" + file);
    for (const std::string& sub : directories)
        walk(directory / sub, relative + "/" + sub, out);
}

} // namespace

std::vector<std::string> listPackedFiles(const std::filesystem::path& root)
{
    std::vector<std::string> files;
    for (const char* tree : packedTrees) {
        // A missing tree is skipped, since directory_iterator would throw on it.
        if (std::filesystem::is_directory(root / tree))
            walk(root / tree, tree, files);
    }
    return files;
}
