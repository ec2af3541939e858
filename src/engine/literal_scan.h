#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane {

// How a literal scan reads the bytes of a file.
enum class LiteralReading {
    // Each byte is the character of its code, bytes below 32 read as ".";
    // the text is searched as one byte per character.
    Latin1,
    // Each byte is itself; the text is searched as its own UTF-8 bytes.
    Bytes,
};

// Finds a search text in file bytes; unless the match keeps case, A to Z
// read as a to z. Built once per run; Occurs() is const and allocation-free.
class LiteralScan {
public:
    // `text` is UTF-8 as typed; it is used as it stands, not trimmed. Read
    // as Latin1, each of its characters is searched as one byte (a byte that
    // is not part of a valid sequence stands for itself). The scan tests up
    // to `vectorBytes` positions at a time (64, 32 or 16; anything less: one
    // at a time) where the processor can; tests lower it to check each form
    // of the scan on any processor.
    LiteralScan(std::string_view text, bool matchCase, std::size_t vectorBytes = 64,
                LiteralReading reading = LiteralReading::Latin1);

    // False when no file can contain the text: it is empty, or read as
    // Latin1 holds a character above code 255 or a control character (no
    // byte ever reads as one).
    bool CanMatch() const { return m_canMatch; }

    // Length of the text in bytes of a file.
    std::size_t Length() const { return m_needle.size(); }

    // Whether the text occurs in data[0, size).
    bool Occurs(const unsigned char* data, std::size_t size) const;

private:
    bool Verify(const unsigned char* at) const;
    // Verifies data + i for each bit i set in `starts`.
    bool VerifyEach(const unsigned char* data, std::uint64_t starts) const;
    bool ScanAnchored(const unsigned char* data, std::size_t size) const;
    // Test starts from `start` on in steps of 64 (or 32) while they fit
    // before `last`; leave `start` at the first start not tested.
    bool ScanAvx512(const unsigned char* data, std::size_t last, std::size_t& start) const;
    bool ScanAvx2(const unsigned char* data, std::size_t last, std::size_t& start) const;

    std::string m_needle;                      // characters 0..255, folded unless matchCase
    std::array<unsigned char, 256> m_reads{};  // the character each byte reads as
    bool m_canMatch = false;
    bool m_anchored = false;
    bool m_useAvx512 = false;
    bool m_useAvx2 = false;
    bool m_useSse2 = false;
    std::size_t m_anchor[2] = {0, 0};  // positions in the text tested first
    // A file byte b matches at an anchor when (b | fold) == byte: fold is 0x20
    // for a letter whose case does not count (0x20 sets the case bit of A to
    // Z and only those two bytes give the letter), 0 for every other byte.
    unsigned char m_anchorByte[2] = {0, 0};
    unsigned char m_anchorFold[2] = {0, 0};
};

}  // namespace sorvane
