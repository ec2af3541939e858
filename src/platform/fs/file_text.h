#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/fs/unique_fd.h"

namespace sorvane {

// Reads the whole regular file at `path` into `content`. Returns 0, ENOENT
// when there is no such file, EINVAL for a folder, device or other
// non-regular file (never opened in blocking mode), EFBIG when it holds
// more than `limit` bytes, or the errno of the failed read.
int ReadWholeFile(const std::string& path, std::string& content, std::size_t limit);

// A new content for the file at `path`, written in parts, that the path
// holds whole or not at all: the parts go into a hidden temporary file in
// the same folder, which Commit flushes to the disk and renames over the
// path. A symbolic link at `path` keeps pointing where it did; the file it
// names is replaced. An existing file's permissions are kept; a new file
// gets the usual ones (0666 less the umask). Until Commit has succeeded the
// old file is as it was; a replacement that is not committed, or whose
// Commit failed, leaves no temporary file.
class FileReplacement {
public:
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Appends `data`; after a failure further writes do nothing.
    void Write(std::string_view data);
    // 0, or the errno of the first step that failed so far.
    int Error() const { return m_error; }
    // Puts the written content in place. Returns 0, or the errno of the step
    // that failed (the first one, if a write had failed already).
    int Commit();

private:
    std::string m_target;
    std::string m_temporary;
    unsigned m_mode = 0;
    UniqueFd m_fd;
    int m_error = 0;
};

// Replaces the file at `path` with `data` as one FileReplacement does.
// Returns 0, or the errno of the step that failed.
int ReplaceFileAtomically(const std::string& path, std::string_view data);

// Writes all of `data` to `fd`, going on after interruptions and short
// writes. Returns 0, or the errno of the write that failed (EIO for one that
// wrote nothing).
int WriteAll(int fd, std::string_view data);

// Creates `folder` and any missing folders above it with `mode`. Returns 0
// when the folder exists afterwards, else the errno.
int CreateFolders(const std::string& folder, unsigned mode);

}  // namespace sorvane
