/*
 * Makes a unique directory under the system temp path with mkdtemp, writes and reads whole files
 * below it in binary mode, and removes it with everything in it on destruction; installAtLongPath
 * puts a program below it at a deep path.
 */
#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "morrowpad-test-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable NUL-terminated buffer
    // instead of the string's const data.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& content) const
{
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // trunc replaces any earlier content of the file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string TempDir::read(const std::string& relative) const
{
    return readFile(path_ / relative);
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::filesystem::path installAtLongPath(const TempDir& dir, const std::filesystem::path& program)
{
    std::filesystem::path folder = dir.path();
    // Each level adds a 32 character prefix, 40 copies of a letter from a to d, and a separator: 4
    // × 73 = 292 bytes, past 260 before the temp path is even counted.
    for (int level = 0; level < 4; ++level)
        folder /= "install-folder-with-a-long-name-" + std::string(40, static_cast<char>('a' + level));
    std::filesystem::create_directories(folder);
    const std::filesystem::path installed = folder / program.filename();
    std::error_code error;
    // Tries a hard link first; when that fails, for example across file systems, it copies, and a
    // failing copy throws.
    std::filesystem::create_hard_link(program, installed, error);
    if (error)
        std::filesystem::copy_file(program, installed);
    return installed;
}

} // namespace testsupport
