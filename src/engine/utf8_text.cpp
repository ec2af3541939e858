/*
 * Checks UTF-8 strictly, by decoding each multi-byte sequence and testing the code it yields.
 * IsValidUtf8 skips over ASCII and asks Utf8SequenceLength about the rest, stopping at the first
 * 0. Neither keeps state or changes the text, and an empty text is valid.
 */
#include "engine/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace sorvane {

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;  // a continuation byte, an overlong lead, or beyond U+10FFFF
    }
    // Subtracting cannot wrap, since `at` is below the size.
    if (text.size() - at < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    // The lead alone cannot rule these out: E0 9F BF decodes to 0x7FF (overlong), ED A0 80 to the
    // surrogate D800, F4 90 80 80 to 0x110000. Two-byte forms need no test, as C2 80 already gives
    // 0x80.
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
        return 0;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Runs of ASCII go over eight bytes at a time.
        std::uint64_t word = 0;
        if (i + 8 <= text.size() &&
            (std::memcpy(&word, text.data() + i, 8), (word & 0x8080808080808080u) == 0)) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

}  // namespace sorvane
