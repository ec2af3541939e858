#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sorvane {

// Attribute bits as the result rows know them. On Linux: directory (a link to
// a directory counts), read-only (owner write bit clear), hidden (name starts
// with "."), system (neither regular file nor directory), compressed and
// encrypted (statx attributes). Archive is never set.
enum AttributeBits : std::uint32_t {
    kAttrReadOnly = 0x1,
    kAttrHidden = 0x2,
    kAttrSystem = 0x4,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
    kAttrCompressed = 0x800,
    kAttrEncrypted = 0x4000,
};

// Times in seconds since the epoch (UTC); fractions are not kept because no
// text or filter looks below the second.
struct EntryInfo {
    std::string name;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::optional<std::int64_t> created;  // birth time where the file system records it
};

}  // namespace sorvane
