#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/directory_listing.h"
#include "platform/fs/entry_info.h"

namespace sorvane {

// Fills size, times and attribute bits of `name` inside the open directory
// `dirFd` with one statx call that follows links. Returns nothing when the
// entry vanished or cannot be examined; a dangling link describes itself. `info.name` is set to
// `name`.
std::optional<EntryInfo> StatEntry(int dirFd, std::string_view name);
// The same for a NUL-terminated name, as the listing gives it (no copy).
std::optional<EntryInfo> StatEntry(int dirFd, const char* nameZ);
// The same, giving the reason in `error` when the entry cannot be examined
// (ENOENT: it vanished since it was listed).
std::optional<EntryInfo> StatEntry(int dirFd, const char* nameZ, int& error);

// The same for a full path.
std::optional<EntryInfo> StatPath(const std::string& path);

// The device and inode of the open `fd`, or of the entry `name` (not
// followed if a link) inside the open folder `dirFd`; -1 and errno on
// failure. Only the inode is asked for, from what the file system holds: a
// network file system would otherwise ask its server for every attribute.
// An automount point is never mounted for the question.
int IdentityOf(int fd, FileIdentity& identity);
int IdentityOf(int dirFd, const char* name, FileIdentity& identity);
// The same for what the entry `name` leads to, a link followed.
int TargetIdentityOf(int dirFd, const char* name, FileIdentity& identity);

// The full path of what `path` leads to, with every link, "." and ".."
// resolved; nothing when it cannot be reached.
std::optional<std::string> ResolvedPath(const std::string& path);

// Whether a file or folder exists at `path` (a folder path may end with "/").
bool PathExists(const std::string& path);

}  // namespace sorvane
