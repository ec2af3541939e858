#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// Letter case in Sorvane changes only the 26 ASCII letters; every other byte,
// UTF-8 sequences of accented or full-width letters included, stays as it is.
constexpr char AsciiLower(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether a and b are equal when A to Z count as a to z.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// Blank, tab, LF, VT, FF and CR: the white space trimmed from typed texts.
constexpr bool IsAsciiSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
// `text` without white space at either end.
std::string_view TrimAsciiSpace(std::string_view text);
// `text` without blanks and tabs at either end (line ends stay).
std::string_view TrimBlanksAndTabs(std::string_view text);

// Whether `name` with A to Z lowered holds `text` (taken as it is).
bool ContainsLowered(std::string_view name, std::string_view text);

// Returns text with A to Z changed to a to z.
std::string AsciiLowered(std::string_view text);
// Returns text with a to z changed to A to Z.
std::string AsciiUppered(std::string_view text);

}  // namespace sorvane
