#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace sorvane {

// What the listing alone says about an entry's kind, without a stat.
enum class EntryKind : std::uint8_t { Unknown, File, Directory, Symlink, Other };

// One entry of a listing; the name stays valid until the next call of Next().
struct DirectoryEntry {
    std::string_view name;
    EntryKind kind = EntryKind::Unknown;
};

// Device and inode: what tells two folders apart, whatever their paths.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// An open directory, listed in the file system's own order. Move-only; closes
// its descriptor when destroyed.
class DirectoryListing {
public:
    // Opens `path` (relative to `parentFd` unless absolute) as a directory.
    // An unreadable or vanished directory gives a listing that is !IsOpen().
    DirectoryListing(int parentFd, const char* path);
    ~DirectoryListing();
    DirectoryListing(DirectoryListing&& other) noexcept;
    DirectoryListing& operator=(DirectoryListing&&) = delete;
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    // Device and inode of the open directory; nothing when it is not open.
    std::optional<FileIdentity> Identity() const;

    // Gives the next entry, "." and ".." included; false at the end of the
    // listing or at a failure, which ends it too.
    bool Next(DirectoryEntry& entry);

    // Calls visit(name, kind) for every entry, "." and ".." included, until
    // the listing ends, fails or visit returns false.
    void ForEach(const std::function<bool(std::string_view, EntryKind)>& visit);

private:
    int m_fd = -1;
    std::unique_ptr<char[]> m_buffer;  // kernel records, allocated on the first Next()
    long m_filled = 0;                 // bytes of records in m_buffer
    long m_offset = 0;                 // next record to hand out
    bool m_ended = false;
};

}  // namespace sorvane
