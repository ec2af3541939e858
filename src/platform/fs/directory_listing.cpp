#include "platform/fs/directory_listing.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>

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

// The position a listing gives its last entry when a read reached the end
// of an indexed folder: no entry's own position is this.
constexpr std::int64_t kEndMark = std::numeric_limits<std::int64_t>::max();

// Reads the record at `record` into `entry`; returns the record's length.
unsigned short RecordLength(const char* record) {
    unsigned short recordLength = 0;
    std::memcpy(&recordLength, record + kRecLenOffset, sizeof recordLength);
    return recordLength;
}

unsigned short ReadRecord(const char* record, DirectoryEntry& entry) {
    entry.name = std::string_view(record + kNameOffset);
    entry.kind = KindOf(static_cast<unsigned char>(record[kTypeOffset]));
    return RecordLength(record);
}

// Whether the record names "." or "..", without measuring its name.
bool IsDotRecord(const char* record) {
    const char* name = record + kNameOffset;
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

ListingRead FolderEntries::ReadMore(int fd, bool endMarked) {
    if (m_atEndMark)
        return ListingRead::End;
    // 32 KiB on the stack holds about a thousand entries; the walk keeps no
    // buffer per level, only the records read.
    alignas(8) char buffer[32 * 1024];
    const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got < 0) {
        m_error = errno;
        return ListingRead::Failed;
    }
    if (got == 0)
        return ListingRead::End;
    const std::size_t start = m_records.size();
    m_records.append(buffer, static_cast<std::size_t>(got));
    if (endMarked) {
        // The kernel sets the last record's position to where the next read
        // starts: at the end mark, that read gives nothing.
        std::size_t last = start;
        while (last + RecordLength(m_records.data() + last) < m_records.size())
            last += RecordLength(m_records.data() + last);
        std::int64_t next = 0;
        std::memcpy(&next, m_records.data() + last + offsetof(struct dirent64, d_off), sizeof next);
        m_atEndMark = next == kEndMark;
    }
    return ListingRead::More;
}

bool FolderEntries::ReadAll(int fd, bool endMarked) {
    for (;;) {
        switch (ReadMore(fd, endMarked)) {
            case ListingRead::More:
                break;
            case ListingRead::End:
                return true;
            case ListingRead::Failed:
                return false;
        }
    }
}

bool FolderEntries::Next(DirectoryEntry& entry) {
    SkipDots();
    if (m_next >= m_records.size())
        return false;
    m_next += ReadRecord(m_records.data() + m_next, entry);
    return true;
}

void FolderEntries::SkipDots() {
    while (m_next < m_records.size() && IsDotRecord(m_records.data() + m_next))
        m_next += RecordLength(m_records.data() + m_next);
}

std::vector<std::string_view> FolderEntries::FolderNames() const {
    std::vector<std::string_view> names;
    for (std::size_t at = 0; at < m_records.size(); at += RecordLength(m_records.data() + at)) {
        const char* record = m_records.data() + at;
        if (static_cast<unsigned char>(record[kTypeOffset]) == DT_DIR && !IsDotRecord(record))
            names.emplace_back(record + kNameOffset);
    }
    return names;
}

ino_t FolderEntries::SelfInode() const {
    for (std::size_t at = 0; at < m_records.size(); at += RecordLength(m_records.data() + at)) {
        const char* record = m_records.data() + at;
        if (record[kNameOffset] == '.' && record[kNameOffset + 1] == '\0') {
            ino64_t inode = 0;
            std::memcpy(&inode, record + offsetof(struct dirent64, d_ino), sizeof inode);
            return static_cast<ino_t>(inode);
        }
    }
    return 0;
}

bool FolderEntries::AtEnd() {
    SkipDots();
    return m_next >= m_records.size();
}

}  // namespace sorvane
