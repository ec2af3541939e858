#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane {

// Finds a search text in file bytes read as characters: each byte stands for
// the character of the same code, bytes below 32 read as ".", and unless the
// match keeps case A to Z read as a to z. Built once per run; Find() is const
// and allocation-free.
class ContentMatcher {
  public:
    // `text` is UTF-8 as typed (a byte that is not part of a valid sequence
    // stands for itself); it is used as it stands, not trimmed.
    ContentMatcher(std::string_view text, bool matchCase);

    // False when no file can contain the text: it is empty, holds a character
    // above code 255, or a control character (no byte ever reads as one).
    bool CanMatch() const { return m_canMatch; }

    // Length of the text in bytes of a file.
    std::size_t Length() const { return m_needle.size(); }

    // Whether the text occurs in data[0, size).
    bool Occurs(const unsigned char* data, std::size_t size) const;

  private:
    bool Verify(const unsigned char* at) const;
    bool ScanAnchored(const unsigned char* data, std::size_t size) const;

    std::string m_needle;                      // characters 0..255, folded unless matchCase
    std::array<unsigned char, 256> m_reads{};  // the character each byte reads as
    bool m_canMatch = false;
    bool m_anchored = false;                               // false: every position is verified
    std::size_t m_anchor[2] = {0, 0};                      // positions in the text tested first
    unsigned char m_anchorBytes[2][2] = {{0, 0}, {0, 0}};  // file bytes that match there
};

}  // namespace sorvane
