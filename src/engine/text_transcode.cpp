/*
 * Converts text between UTF-8, Latin-1 and UTF-16 and tests raw bytes for being UTF-8 or plain
 * ASCII. The converters append to `out` and keep what it already holds. The two that produce UTF-8
 * first grow `out` to the worst case, write through a pointer and then cut it back to what was
 * written, so their input must not lie inside `out`. The UTF-16 one can be fed block by block, its
 * return value telling where to resume.
 */
#include "engine/text_transcode.h"

#include <cstdint>
#include <cstring>

#include "engine/utf8_text.h"

namespace sorvane {

namespace {

// Writes the UTF-8 of `code` at `to`; returns the end of what it wrote.
char* PutCode(char* to, char32_t code) {
    // The caller provides room for up to four bytes. U+20AC takes the third branch and becomes E2
    // 82 AC.
    if (code < 0x80) {
        *to++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *to++ = static_cast<char>(0xC0 | (code >> 6));
        *to++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *to++ = static_cast<char>(0xE0 | (code >> 12));
        *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *to++ = static_cast<char>(0xF0 | (code >> 18));
        *to++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return to;
}

// Takes three bytes in UTF-8, so a replaced unit stays within the room made for one unit.
constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

bool Utf8ToLatin1(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // C0 and C1 could only start overlong forms and F5 and up lie beyond Unicode; like stray
        // continuation bytes they get length 0.
        std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5 ? 4
                                                           : 0;
        // The bounds test comes first, so the loop never reads past the end of a sequence cut
        // short.
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // ASCII and invalid bytes are both copied as they are. Only one byte is consumed, so the
        // bytes after a broken lead are examined afresh.
        if (!valid || length == 1) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // What was converted before this point stays in `out`.
        if (length > 2)
            return false;  // three or four bytes: a character above 255
        const unsigned code =
            ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
        out.push_back(static_cast<char>(code));
        i += 2;
    }
    return true;
}

void AppendLatin1AsUtf8(const unsigned char* data, std::size_t size, std::string& out) {
    const std::size_t start = out.size();
    // A Latin-1 character takes at most two bytes in UTF-8.
    out.resize(start + size * 2);
    char* to = out.data() + start;
    for (std::size_t i = 0; i < size;) {
        // Runs of ASCII go over eight bytes at a time.
        std::uint64_t word = 0;
        // The mask picks the top bit of each byte, so zero means eight ASCII bytes. memcpy allows
        // `data` to be unaligned.
        if (i + 8 <= size && (std::memcpy(&word, data + i, 8), (word & 0x8080808080808080u) == 0)) {
            std::memcpy(to, data + i, 8);
            to += 8;
            i += 8;
            continue;
        }
        // One byte is handled before the eight-byte test is tried again. E9 becomes C3 A9.
        const unsigned char c = data[i++];
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
        } else {
            *to++ = static_cast<char>(0xC0 | (c >> 6));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::size_t AppendUtf16AsUtf8(const unsigned char* data, std::size_t size, bool bigEndian,
                              bool complete, std::string& out) {
    // Each unit gives three bytes at most, a pair of them four: the room is
    // made once and written through a pointer, one call per character
    // rather than one per byte.
    const std::size_t start = out.size();
    out.resize(start + size / 2 * 3);
    char* to = out.data() + start;
    const auto unitAt = [&](std::size_t at) -> char32_t {
        return bigEndian ? (char32_t{data[at]} << 8) | data[at + 1]
                         : (char32_t{data[at + 1]} << 8) | data[at];
    };
    // Clears the lowest bit to leave out an odd last byte: a size of 7 gives 6.
    const std::size_t end = size & ~std::size_t{1};
    std::size_t at = 0;
    while (at < end) {
        const char32_t unit = unitAt(at);
        // Units outside the surrogate range are whole characters by themselves.
        if (unit < 0xD800 || unit > 0xDFFF) {
            to = PutCode(to, unit);
            at += 2;
        } else if (unit < 0xDC00 && at + 4 <= end) {
            const char32_t low = unitAt(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // U+1F600.
                to = PutCode(to, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                at += 4;
            } else {
                // Only the high surrogate is consumed; the unit after it may be a character of its
                // own and is read next.
                to = PutCode(to, kReplacement);
                at += 2;
            }
        } else if (unit < 0xDC00 && !complete) {
            break;  // its pair may be in the next block
        } else {
            // Reached by a low surrogate with no high one before it, or by a high one at the end
            // of complete input.
            to = PutCode(to, kReplacement);
            at += 2;
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    // A caller reading in blocks must put the bytes from here on in front of the next block.
    return at;
}

bool IsUtf8Text(const unsigned char* data, std::size_t size) {
    return IsValidUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
}

bool IsAscii(const unsigned char* data, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + i, 8);
        if ((word & 0x8080808080808080u) != 0)
            return false;
    }
    // At most seven bytes are left for this loop.
    for (; i < size; ++i)
        if (data[i] >= 0x80)
            return false;
    return true;
}

}  // namespace sorvane
