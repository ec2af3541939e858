#include "engine/document_protocol.h"

#include <algorithm>
#include <cstring>

namespace sorvane {

namespace {

bool StartsWith(const unsigned char* data, std::size_t size, std::string_view magic,
                std::size_t at = 0) {
    return size >= at + magic.size() && std::memcmp(data + at, magic.data(), magic.size()) == 0;
}

}  // namespace

DocumentKind DocumentKindOf(const unsigned char* data, std::size_t size) {
    using namespace std::string_view_literals;
    if (StartsWith(data, size, "PK\x03\x04"sv))
        return DocumentKind::kZip;
    if (StartsWith(data, size, "\x1f\x8b"sv))
        return DocumentKind::kGzip;
    // "BZh", the block size digit, then the magic of a first block or of
    // the end of an empty stream: three letters alone start many texts.
    if (StartsWith(data, size, "BZh"sv) && size >= 10 && data[3] >= '1' && data[3] <= '9' &&
        (StartsWith(data, size, "\x31\x41\x59\x26\x53\x59"sv, 4) ||
         StartsWith(data, size, "\x17\x72\x45\x38\x50\x90"sv, 4)))
        return DocumentKind::kBzip2;
    if (StartsWith(data, size, "\xfd\x37\x7a\x58\x5a\x00"sv))
        return DocumentKind::kXz;
    if (StartsWith(data, size, "\x28\xb5\x2f\xfd"sv))
        return DocumentKind::kZstd;
    if (StartsWith(data, size, "\x37\x7a\xbc\xaf\x27\x1c"sv))
        return DocumentKind::kSevenZip;
    if (StartsWith(data, size, "ustar"sv, 257))
        return DocumentKind::kTar;
    // A PDF reader accepts the header anywhere in the first kilobyte.
    const std::size_t head = std::min<std::size_t>(size, 1024);
    const std::string_view start(reinterpret_cast<const char*>(data), head);
    if (start.find("%PDF-"sv) != std::string_view::npos)
        return DocumentKind::kPdf;
    return DocumentKind::kNone;
}

}  // namespace sorvane
