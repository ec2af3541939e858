#include "platform/fs/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace sorvane {

namespace {

// Layout of the kernel's getdents64 record (glibc does not export it):
// 8-byte inode, 8-byte offset, 2-byte record length, 1-byte type, then the
// NUL-terminated name.
constexpr std::size_t kRecLenOffset = 16;
constexpr std::size_t kTypeOffset = 18;
constexpr std::size_t kNameOffset = 19;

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
    : m_fd(std::exchange(other.m_fd, -1)) {}

void DirectoryListing::ForEach(const std::function<bool(std::string_view, EntryKind)>& visit) {
    if (m_fd < 0)
        return;
    // 32 KiB holds several hundred entries: few system calls per directory.
    alignas(8) char buffer[32 * 1024];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, m_fd, buffer, sizeof buffer);
        if (got <= 0)
            return;  // end of the listing, or a failure that ends it
        for (long offset = 0; offset < got;) {
            const char* record = buffer + offset;
            unsigned short recordLength = 0;
            std::memcpy(&recordLength, record + kRecLenOffset, sizeof recordLength);
            const auto type = static_cast<unsigned char>(record[kTypeOffset]);
            offset += recordLength;
            if (!visit(std::string_view(record + kNameOffset), KindOf(type)))
                return;
        }
    }
}

}  // namespace sorvane
