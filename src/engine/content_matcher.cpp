#include "engine/content_matcher.h"

#include <cstring>

#include "engine/ascii_case.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sorvane {

namespace {

// UTF-8 text to characters 0..255, one byte each. False when the text holds
// a character above 255. A byte that does not start a valid sequence stands
// for the character of its own code.
bool DecodeToLatin1(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5 ? 4
                                                           : 0;
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!valid || length == 1) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        if (length > 2)
            return false;  // three or four bytes: a character above 255
        const unsigned code =
            ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
        if (code > 0xFF)
            return false;
        out.push_back(static_cast<char>(code));
        i += 2;
    }
    return true;
}

// How often a byte turns up in ordinary text, roughly; the rarest bytes of the
// search text are tested first, so few positions need the full comparison.
int Commonness(unsigned char c) {
    constexpr std::string_view kLetters = "etaoinshrdlcumwfgypbvkjxqz";
    if (c == ' ')
        return 1000;
    if (c >= 'a' && c <= 'z')
        return 600 - 20 * static_cast<int>(kLetters.find(static_cast<char>(c)));
    if (c >= 'A' && c <= 'Z')
        return 60 - 2 * static_cast<int>(kLetters.find(static_cast<char>(c - 'A' + 'a')));
    if (c == ',' || c == '-' || c == '\'' || c == '"' || c == '/' || c == '_' || c == '=')
        return 80;
    if (c >= '0' && c <= '9')
        return 50;
    return c < 128 ? 20 : 5;
}

}  // namespace

ContentMatcher::ContentMatcher(std::string_view text, bool matchCase) {
    for (unsigned b = 0; b < 256; ++b) {
        const auto c = static_cast<char>(b);
        m_reads[b] = static_cast<unsigned char>(b < 32 ? '.' : matchCase ? c : AsciiLower(c));
    }
    if (text.empty() || !DecodeToLatin1(text, m_needle))
        return;
    if (!matchCase)
        m_needle = AsciiLowered(m_needle);
    for (char c : m_needle)
        if (static_cast<unsigned char>(c) < 32)
            return;
    m_canMatch = true;

    // Anchors: the two rarest positions whose character a plain byte
    // comparison can test ("." also stands for every control byte).
    int best[2] = {1 << 30, 1 << 30};
    for (std::size_t i = 0; i < m_needle.size(); ++i) {
        const auto c = static_cast<unsigned char>(m_needle[i]);
        if (c == '.')
            continue;
        const bool folded = !matchCase && c >= 'a' && c <= 'z';
        const int score = Commonness(c) + (folded ? Commonness(c - 'a' + 'A') : 0);
        const unsigned char other = folded ? static_cast<unsigned char>(c - 'a' + 'A') : c;
        if (score < best[0]) {
            best[1] = best[0];
            m_anchor[1] = m_anchor[0];
            std::memcpy(m_anchorBytes[1], m_anchorBytes[0], 2);
            best[0] = score;
            m_anchor[0] = i;
            m_anchorBytes[0][0] = c;
            m_anchorBytes[0][1] = other;
        } else if (score < best[1]) {
            best[1] = score;
            m_anchor[1] = i;
            m_anchorBytes[1][0] = c;
            m_anchorBytes[1][1] = other;
        }
        m_anchored = true;
    }
    if (m_anchored && best[1] == 1 << 30) {  // one testable position: test it twice
        m_anchor[1] = m_anchor[0];
        std::memcpy(m_anchorBytes[1], m_anchorBytes[0], 2);
    }
}

bool ContentMatcher::Verify(const unsigned char* at) const {
    for (std::size_t k = 0; k < m_needle.size(); ++k)
        if (m_reads[at[k]] != static_cast<unsigned char>(m_needle[k]))
            return false;
    return true;
}

bool ContentMatcher::ScanAnchored(const unsigned char* data, std::size_t size) const {
    // Candidate starts are 0 .. last; the loads at start + anchor never pass
    // data + size because each anchor lies inside the text.
    const std::size_t last = size - m_needle.size();
    const std::size_t a0 = m_anchor[0], a1 = m_anchor[1];
    const unsigned char b00 = m_anchorBytes[0][0], b01 = m_anchorBytes[0][1];
    const unsigned char b10 = m_anchorBytes[1][0], b11 = m_anchorBytes[1][1];
    std::size_t start = 0;
#if defined(__SSE2__)
    const __m128i v00 = _mm_set1_epi8(static_cast<char>(b00));
    const __m128i v01 = _mm_set1_epi8(static_cast<char>(b01));
    const __m128i v10 = _mm_set1_epi8(static_cast<char>(b10));
    const __m128i v11 = _mm_set1_epi8(static_cast<char>(b11));
    for (; start + 16 <= last + 1; start += 16) {
        const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + a0));
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + a1));
        const __m128i hit0 = _mm_or_si128(_mm_cmpeq_epi8(x0, v00), _mm_cmpeq_epi8(x0, v01));
        const __m128i hit1 = _mm_or_si128(_mm_cmpeq_epi8(x1, v10), _mm_cmpeq_epi8(x1, v11));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hit0, hit1)));
        while (mask != 0) {
            if (Verify(data + start + static_cast<unsigned>(__builtin_ctz(mask))))
                return true;
            mask &= mask - 1;
        }
    }
#endif
    for (; start <= last; ++start) {
        const unsigned char c0 = data[start + a0], c1 = data[start + a1];
        if ((c0 == b00 || c0 == b01) && (c1 == b10 || c1 == b11) && Verify(data + start))
            return true;
    }
    return false;
}

bool ContentMatcher::Occurs(const unsigned char* data, std::size_t size) const {
    if (!m_canMatch || size < m_needle.size())
        return false;
    if (m_anchored)
        return ScanAnchored(data, size);
    for (std::size_t start = 0; start + m_needle.size() <= size; ++start)
        if (Verify(data + start))
            return true;
    return false;
}

}  // namespace sorvane
