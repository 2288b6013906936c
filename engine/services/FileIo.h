#pragma once
// Whole-file reads and crash-safe whole-file replacement for the JSON store.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct FileReadResult {
    bool ok = false;
    // What path names when it is neither a regular file nor a folder ("a fifo" ...): such a file
    // is not read, as a fifo would block the read and a device such as /dev/zero never end it.
    std::string notRegular;
};

// Reads the whole of a regular file (the one a link names); not ok when it cannot be opened or
// read, or is no regular file (a folder cannot be read).
FileReadResult readWholeFile(const std::string& path, std::string& out);

struct FileReplaceResult {
    enum class Step { Done, Open, Write, Rename, SyncFolder };
    Step failedAt = Step::Done;
    std::string reason; // the system's error text when failedAt is not Done

    bool ok() const { return failedAt == Step::Done; }
};

using ChunkWriter = std::function<void(std::string_view chunk)>;

// Replaces the file at path by what produce hands to its writer, owner-only (0600). The content
// goes to a temporary file of its own in the same folder, is forced to the disk, renamed over
// path, and the folder is synced, so at every moment path holds either its old or its new
// complete content, also with several writers at once. A link at path stays a link: the file
// it names is replaced. On failure (also when produce throws, which is rethrown) the old file
// is untouched and the temporary file removed; temporary files of saves that were killed are
// removed by the next save.
FileReplaceResult replaceFileAtomically(const std::string& path,
                                        const std::function<void(const ChunkWriter& write)>& produce);
FileReplaceResult replaceFileAtomically(const std::string& path, std::string_view content);

// Creates dir and its missing ancestors owner-only (0700), each one synced into its parent; an
// existing folder is kept as it is. Throws std::filesystem::filesystem_error.
void createPrivateDirectories(const std::string& dir);

// Takes group and other permissions off a folder; the system's error text when that fails.
std::optional<std::string> makeFolderPrivate(const std::string& dir);
// The same for a regular file (the one a link names); anything else is left as it is.
std::optional<std::string> makeFilePrivate(const std::string& path);
