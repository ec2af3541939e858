#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& id) const noexcept {
        // Inodes differ most; the device is mixed in for the few that repeat across mounts.
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.inode) ^
                                          (static_cast<std::uint64_t>(id.device) << 40));
    }
};

// How one more read of a folder's listing ended.
enum class ListingRead { More, End, Failed };

// The entries of one folder held in memory, "." and ".." left out, in the
// file system's order. The walk reads a folder whole when it enters it, so
// the folder need not stay open while the walk is below it.
class FolderEntries {
public:
    // Adds the entries of one getdents64 read of the open folder `fd`. After
    // Failed, Error() holds the reason; the entries read before stay. With
    // `endMarked` (see ListingTraits::marksEnd), once a read gave the end
    // position the next one gives End without asking the kernel.
    ListingRead ReadMore(int fd, bool endMarked = false);
    // Reads to the end of the listing; false when a read failed.
    bool ReadAll(int fd, bool endMarked = false);
    int Error() const { return m_error; }
    // The memory the entries take.
    std::size_t Bytes() const { return m_records.size(); }

    // Gives the next entry in listing order; false after the last.
    bool Next(DirectoryEntry& entry);
    bool AtEnd();
    // The names of the entries the listing gives as folders, in listing
    // order; valid while the entries are.
    std::vector<std::string_view> FolderNames() const;
    // The inode that the listing gives for ".", the folder itself; 0 when
    // it gives none.
    ino_t SelfInode() const;
    // Where Next() stands, and a return there: entries handed out again.
    std::size_t Position() const { return m_next; }
    void ReturnTo(std::size_t position) { m_next = position; }
    // Gives up the entries not handed out yet.
    void Drop() { m_next = m_records.size(); }

private:
    void SkipDots();

    std::string m_records;  // the kernel's getdents64 records, one after another
    bool m_atEndMark = false;
    std::size_t m_next = 0;
    int m_error = 0;
};

}  // namespace sorvane
