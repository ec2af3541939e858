#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane {

// Reads the whole regular file at `path` into `content`. Returns 0, ENOENT
// when there is no such file, EINVAL for a folder, device or other
// non-regular file (never opened in blocking mode), EFBIG when it holds
// more than `limit` bytes, or the errno of the failed read.
int ReadWholeFile(const std::string& path, std::string& content, std::size_t limit);

// Replaces the file at `path` with `data` so that the path holds either its
// old content or the whole new one, never a part: the data goes into a
// hidden temporary file in the same folder, is flushed to the disk, then
// renamed over the path. A symbolic link at `path` keeps pointing where it
// did; the file it names is replaced. An existing file's permissions are
// kept; a new file gets the usual ones (0666 less the umask). Returns 0, or
// the errno of the step that failed, in which case the old file is as it
// was and no temporary file is left.
int ReplaceFileAtomically(const std::string& path, std::string_view data);

// Writes all of `data` to `fd`, going on after interruptions and short
// writes. Returns 0, or the errno of the write that failed (EIO for one that
// wrote nothing).
int WriteAll(int fd, std::string_view data);

// Creates `folder` and any missing folders above it with `mode`. Returns 0
// when the folder exists afterwards, else the errno.
int CreateFolders(const std::string& folder, unsigned mode);

}  // namespace sorvane
