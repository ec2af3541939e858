#include "engine/literal_scan.h"

#include <cstdint>

#include "engine/ascii_case.h"
#include "engine/text_transcode.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace sorvane {

namespace {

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

LiteralScan::LiteralScan(std::string_view text, bool matchCase, std::size_t vectorBytes,
                         LiteralReading reading) {
#if defined(__x86_64__)
    m_useAvx512 = vectorBytes >= 64 && __builtin_cpu_supports("avx512bw");
    m_useAvx2 = vectorBytes >= 32 && __builtin_cpu_supports("avx2");
    m_useSse2 = vectorBytes >= 16;  // every x86-64 processor has SSE2
#else
    static_cast<void>(vectorBytes);
#endif
    for (unsigned b = 0; b < 256; ++b) {
        const auto c = static_cast<char>(b);
        const bool dot = b < 32 && reading == LiteralReading::Latin1;
        m_reads[b] = static_cast<unsigned char>(dot ? '.' : matchCase ? c : AsciiLower(c));
    }
    if (text.empty())
        return;
    if (reading == LiteralReading::Bytes)
        m_needle = text;
    else if (!Utf8ToLatin1(text, m_needle))
        return;
    if (!matchCase)
        m_needle = AsciiLowered(m_needle);
    for (char c : m_needle)
        if (static_cast<unsigned char>(c) < 32 && reading == LiteralReading::Latin1)
            return;
    m_canMatch = true;

    // Anchors: the two rarest positions whose character a plain byte
    // comparison can test ("." also stands for every control byte).
    int best[2] = {1 << 30, 1 << 30};
    for (std::size_t i = 0; i < m_needle.size(); ++i) {
        const auto c = static_cast<unsigned char>(m_needle[i]);
        if (c == '.' && reading == LiteralReading::Latin1)
            continue;
        const bool folded = !matchCase && c >= 'a' && c <= 'z';
        const int score = Commonness(c) + (folded ? Commonness(c - 'a' + 'A') : 0);
        const unsigned char fold = folded ? 0x20 : 0;
        if (score < best[0]) {
            best[1] = best[0];
            m_anchor[1] = m_anchor[0];
            m_anchorByte[1] = m_anchorByte[0];
            m_anchorFold[1] = m_anchorFold[0];
            best[0] = score;
            m_anchor[0] = i;
            m_anchorByte[0] = c;
            m_anchorFold[0] = fold;
        } else if (score < best[1]) {
            best[1] = score;
            m_anchor[1] = i;
            m_anchorByte[1] = c;
            m_anchorFold[1] = fold;
        }
        m_anchored = true;
    }
    if (m_anchored && best[1] == 1 << 30) {  // one testable position: test it twice
        m_anchor[1] = m_anchor[0];
        m_anchorByte[1] = m_anchorByte[0];
        m_anchorFold[1] = m_anchorFold[0];
    }
}

bool LiteralScan::Verify(const unsigned char* at) const {
    for (std::size_t k = 0; k < m_needle.size(); ++k)
        if (m_reads[at[k]] != static_cast<unsigned char>(m_needle[k]))
            return false;
    return true;
}

bool LiteralScan::VerifyEach(const unsigned char* data, std::uint64_t starts) const {
    for (; starts != 0; starts &= starts - 1)
        if (Verify(data + __builtin_ctzll(starts)))
            return true;
    return false;
}

#if defined(__x86_64__)
// The test of the SSE2 loop below, 64 candidate starts at a time, for
// processors that have AVX-512 (chosen at run time; the build assumes only
// SSE2). The loop runs through every byte of every file, so its few
// instructions count. While the rarest anchor's byte seldom turns up, only it
// is tested, 256 starts at a time, with loads aligned on 64 bytes: the second
// anchor is loaded for the rare vectors that hold a hit (this is about twice
// as fast). Where the byte is common, the test of both anchors at every start
// takes over for the rest of the data.
[[gnu::target("avx512f,avx512bw")]] bool LiteralScan::ScanAvx512(const unsigned char* data,
                                                                 std::size_t last,
                                                                 std::size_t& start) const {
    const __m512i byte0 = _mm512_set1_epi8(static_cast<char>(m_anchorByte[0]));
    const __m512i fold0 = _mm512_set1_epi8(static_cast<char>(m_anchorFold[0]));
    const __m512i byte1 = _mm512_set1_epi8(static_cast<char>(m_anchorByte[1]));
    const __m512i fold1 = _mm512_set1_epi8(static_cast<char>(m_anchorFold[1]));
    const unsigned char* at0 = data + m_anchor[0];
    const unsigned char* at1 = data + m_anchor[1];
    auto bothAnchors = [&](std::size_t from) __attribute__((target("avx512f,avx512bw"))) {
        return _mm512_mask_cmpeq_epi8_mask(
            _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(at0 + from), fold0), byte0),
            _mm512_or_si512(_mm512_loadu_si512(at1 + from), fold1), byte1);
    };

    // The starts before the first one whose anchor byte is aligned.
    const std::size_t head = (64 - reinterpret_cast<std::uintptr_t>(at0 + start) % 64) % 64;
    if (head != 0 && start + 64 + 256 <= last + 1) {
        if (VerifyEach(data + start, bothAnchors(start) & ((std::uint64_t{1} << head) - 1)))
            return true;
        start += head;
    }
    if (reinterpret_cast<std::uintptr_t>(at0 + start) % 64 == 0) {
        std::size_t busy = 0;  // blocks that held a hit
        for (std::size_t blocks = 1; start + 256 <= last + 1; start += 256, ++blocks) {
            __mmask64 hits[4];
            for (int k = 0; k < 4; ++k)
                hits[k] = _mm512_cmpeq_epi8_mask(
                    _mm512_or_si512(_mm512_load_si512(at0 + start + 64 * k), fold0), byte0);
            if (_kortestz_mask64_u8(_kor_mask64(hits[0], hits[1]), _kor_mask64(hits[2], hits[3])))
                continue;
            for (int k = 0; k < 4; ++k) {
                const std::size_t from = start + 64 * static_cast<std::size_t>(k);
                if (hits[k] != 0 && VerifyEach(data + from, bothAnchors(from)))
                    return true;
            }
            if (++busy > 16 + blocks / 16) {
                start += 256;
                break;  // a common byte: both anchors at every start from here on
            }
        }
    }
    for (; start + 128 <= last + 1; start += 128) {
        const __mmask64 first = bothAnchors(start);
        const __mmask64 second = bothAnchors(start + 64);
        if (_kortestz_mask64_u8(first, second) == 0 &&
            (VerifyEach(data + start, first) || VerifyEach(data + start + 64, second)))
            return true;
    }
    for (; start + 64 <= last + 1; start += 64)
        if (VerifyEach(data + start, bothAnchors(start)))
            return true;
    return false;
}

// The same 32 candidate starts at a time, for processors that have AVX2.
[[gnu::target("avx2")]] bool LiteralScan::ScanAvx2(const unsigned char* data, std::size_t last,
                                                   std::size_t& start) const {
    const __m256i byte0 = _mm256_set1_epi8(static_cast<char>(m_anchorByte[0]));
    const __m256i fold0 = _mm256_set1_epi8(static_cast<char>(m_anchorFold[0]));
    const __m256i byte1 = _mm256_set1_epi8(static_cast<char>(m_anchorByte[1]));
    const __m256i fold1 = _mm256_set1_epi8(static_cast<char>(m_anchorFold[1]));
    const unsigned char* at0 = data + m_anchor[0];
    const unsigned char* at1 = data + m_anchor[1];
    for (; start + 32 <= last + 1; start += 32) {
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at0 + start));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at1 + start));
        const __m256i hit0 = _mm256_cmpeq_epi8(_mm256_or_si256(x0, fold0), byte0);
        const __m256i hit1 = _mm256_cmpeq_epi8(_mm256_or_si256(x1, fold1), byte1);
        if (VerifyEach(data + start,
                       static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(hit0, hit1)))))
            return true;
    }
    return false;
}
#endif

bool LiteralScan::ScanAnchored(const unsigned char* data, std::size_t size) const {
    // Candidate starts are 0 .. last; the loads at start + anchor never pass
    // data + size because each anchor lies inside the text.
    const std::size_t last = size - m_needle.size();
    const std::size_t a0 = m_anchor[0], a1 = m_anchor[1];
    const unsigned char byte0 = m_anchorByte[0], fold0 = m_anchorFold[0];
    const unsigned char byte1 = m_anchorByte[1], fold1 = m_anchorFold[1];
    std::size_t start = 0;
#if defined(__x86_64__)
    if (m_useAvx512 ? ScanAvx512(data, last, start) : m_useAvx2 && ScanAvx2(data, last, start))
        return true;
    const __m128i vbyte0 = _mm_set1_epi8(static_cast<char>(byte0));
    const __m128i vfold0 = _mm_set1_epi8(static_cast<char>(fold0));
    const __m128i vbyte1 = _mm_set1_epi8(static_cast<char>(byte1));
    const __m128i vfold1 = _mm_set1_epi8(static_cast<char>(fold1));
    for (; m_useSse2 && start + 16 <= last + 1; start += 16) {
        const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + a0));
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + a1));
        const __m128i hit0 = _mm_cmpeq_epi8(_mm_or_si128(x0, vfold0), vbyte0);
        const __m128i hit1 = _mm_cmpeq_epi8(_mm_or_si128(x1, vfold1), vbyte1);
        if (VerifyEach(data + start,
                       static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hit0, hit1)))))
            return true;
    }
#endif
    for (; start <= last; ++start)
        if ((data[start + a0] | fold0) == byte0 && (data[start + a1] | fold1) == byte1 &&
            Verify(data + start))
            return true;
    return false;
}

bool LiteralScan::Occurs(const unsigned char* data, std::size_t size) const {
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
