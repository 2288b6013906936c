#pragma once
// A fresh directory under $TMPDIR for one test, removed with everything in it at the end.
#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes (creating parent directories) and reads whole files below the directory.
    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

// A program installed below dir in a folder whose path is longer than the other system's
// MAX_PATH (260 bytes), as a hard link or, where links cannot go, a copy; its new path.
std::filesystem::path installAtLongPath(const TempDir& dir, const std::filesystem::path& program);

} // namespace testsupport
