#include "platform/fs/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace sorvane {

namespace {

// Places in the kernel's getdents64 record, which glibc describes as struct
// dirent64: 8-byte inode, 8-byte offset, 2-byte record length, 1-byte type,
// then the NUL-terminated name. The fields are copied out at these offsets
// rather than read through the struct: a record is only as long as its name
// needs, often shorter than the struct.
constexpr std::size_t kRecLenOffset = offsetof(struct dirent64, d_reclen);
constexpr std::size_t kTypeOffset = offsetof(struct dirent64, d_type);
constexpr std::size_t kNameOffset = offsetof(struct dirent64, d_name);

// 64 KiB holds about two thousand entries: most folders take one system
// call besides the one that ends the listing (below the size at which
// malloc turns to mmap).
// It lives on the heap because the walk keeps one listing open per level.
constexpr long kBufferSize = 64 * 1024;

EntryKind KindOf(unsigned char type) {
    switch (type) {
        case DT_REG:
            return EntryKind::File;
        case DT_DIR:
            return EntryKind::Directory;
        case DT_LNK:
            return EntryKind::Symlink;
        case DT_UNKNOWN:
            return EntryKind::Unknown;
        default:
            return EntryKind::Other;
    }
}

}  // namespace

DirectoryListing::DirectoryListing(int parentFd, const char* path)
    : m_fd(::openat(parentFd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY)) {}

DirectoryListing::~DirectoryListing() {
    if (m_fd >= 0)
        ::close(m_fd);
}

DirectoryListing::DirectoryListing(DirectoryListing&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_buffer(std::move(other.m_buffer)),
      m_filled(other.m_filled),
      m_offset(other.m_offset),
      m_ended(other.m_ended) {}

std::optional<FileIdentity> DirectoryListing::Identity() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

bool DirectoryListing::Next(DirectoryEntry& entry) {
    if (m_fd < 0 || m_ended)
        return false;
    if (m_offset >= m_filled) {
        if (!m_buffer)
            m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
        const long got = ::syscall(SYS_getdents64, m_fd, m_buffer.get(), kBufferSize);
        if (got <= 0) {
            m_ended = true;  // end of the listing, or a failure that ends it
            return false;
        }
        m_filled = got;
        m_offset = 0;
    }
    const char* record = m_buffer.get() + m_offset;
    unsigned short recordLength = 0;
    std::memcpy(&recordLength, record + kRecLenOffset, sizeof recordLength);
    m_offset += recordLength;
    entry.name = std::string_view(record + kNameOffset);
    entry.kind = KindOf(static_cast<unsigned char>(record[kTypeOffset]));
    return true;
}

void DirectoryListing::ForEach(const std::function<bool(std::string_view, EntryKind)>& visit) {
    DirectoryEntry entry;
    while (Next(entry))
        if (!visit(entry.name, entry.kind))
            return;
}

}  // namespace sorvane
