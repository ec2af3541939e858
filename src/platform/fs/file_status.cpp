/*
 * Turns statx answers into either an EntryInfo or a device and inode pair. The StatEntry overloads
 * and StatPath all end in StatAt, which asks about a link's target first and about the link itself
 * only if that fails; FromStatx then derives the attribute bits. The identity functions end in
 * IdentityAt and differ in whether a link is followed. No state is kept between calls.
 */
#include "platform/fs/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/fs/path_text.h"

namespace sorvane {

namespace {

std::optional<EntryInfo> FromStatx(const struct statx& st, std::string_view name) {
    EntryInfo info;
    info.name = std::string(name);
    const mode_t type = st.stx_mode & S_IFMT;
    std::uint32_t attributes = 0;
    if (type == S_IFDIR)
        attributes |= kAttrDirectory;
    if ((st.stx_mode & S_IWUSR) == 0)
        attributes |= kAttrReadOnly;
    if (!name.empty() && name.front() == '.')
        attributes |= kAttrHidden;
    // StatAt passes a link here only when it could not be followed, so such a link is marked
    // system too.
    if (type != S_IFDIR && type != S_IFREG)
        attributes |= kAttrSystem;
    // An attribute bit means something only where the file system also reports it in the mask, so
    // both must be set.
    if (st.stx_attributes_mask & STATX_ATTR_COMPRESSED & st.stx_attributes)
        attributes |= kAttrCompressed;
    if (st.stx_attributes_mask & STATX_ATTR_ENCRYPTED & st.stx_attributes)
        attributes |= kAttrEncrypted;
    info.attributes = attributes;
    info.size = type == S_IFDIR ? 0 : st.stx_size;
    info.modified = st.stx_mtime.tv_sec;
    // Without this bit the file system gave no birth time, and created stays empty instead of
    // reading as 1970.
    if (st.stx_mask & STATX_BTIME)
        info.created = st.stx_btime.tv_sec;
    return info;
}

// Trailing slashes would hide the name: "/srv/docs//" is cut to "/srv/docs" first. The size check
// keeps "/" itself.
std::string_view BaseName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return NameOfPath(path);
}

std::optional<EntryInfo> StatAt(int dirFd, const char* path, std::string_view name,
                                int* error = nullptr) {
    struct statx st {};
    constexpr unsigned kMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_BTIME;
    if (statx(dirFd, path, AT_STATX_SYNC_AS_STAT, kMask, &st) == 0)
        return FromStatx(st, name);
    // A dangling link is still an entry of its folder: describe the link.
    if (statx(dirFd, path, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, kMask, &st) == 0)
        return FromStatx(st, name);
    // errno comes from the second call, so ENOENT means the entry itself is gone, not merely its
    // target.
    if (error)
        *error = errno;
    return std::nullopt;
}

// `linkFlags`: AT_SYMLINK_NOFOLLOW to ask of a link itself, 0 to follow it.
int IdentityAt(int dirFd, const char* name, int linkFlags, FileIdentity& identity) {
    struct statx st {};
    // An empty name asks about dirFd itself, which statx accepts only with AT_EMPTY_PATH.
    const int flags =
        linkFlags | AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT | (*name == '\0' ? AT_EMPTY_PATH : 0);
    if (::statx(dirFd, name, flags, STATX_INO, &st) != 0)
        return -1;
    // Joined into the same dev_t that fstat gives, so identities from either source compare equal.
    identity = {makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino};
    return 0;
}

}  // namespace

std::optional<EntryInfo> StatEntry(int dirFd, std::string_view name) {
    // A string_view need not end in NUL, which statx requires.
    const std::string nameZ(name);
    return StatAt(dirFd, nameZ.c_str(), name);
}

std::optional<EntryInfo> StatEntry(int dirFd, const char* nameZ) {
    return StatAt(dirFd, nameZ, nameZ);
}

std::optional<EntryInfo> StatEntry(int dirFd, const char* nameZ, int& error) {
    return StatAt(dirFd, nameZ, nameZ, &error);
}

std::optional<EntryInfo> StatPath(const std::string& path) {
    return StatAt(AT_FDCWD, path.c_str(), BaseName(path));
}

int IdentityOf(int dirFd, const char* name, FileIdentity& identity) {
    return IdentityAt(dirFd, name, AT_SYMLINK_NOFOLLOW, identity);
}

int TargetIdentityOf(int dirFd, const char* name, FileIdentity& identity) {
    return IdentityAt(dirFd, name, 0, identity);
}

std::optional<std::string> ResolvedPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    std::string text(resolved);
    std::free(resolved);
    return text;
}

int IdentityOf(int fd, FileIdentity& identity) {
    return IdentityOf(fd, "", identity);
}

// stat follows links, so a dangling link counts as missing here although StatPath describes it.
bool PathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace sorvane
