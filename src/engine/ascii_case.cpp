/*
 * Compares, trims and recases text byte by byte without consulting the locale; trimming returns a
 * view into the caller's characters, which must outlive it, while recasing returns a new string.
 */
#include "engine/ascii_case.h"

namespace sorvane {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so unequal lengths cannot match; this also keeps b[i] in
    // range.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

namespace {

template <typename IsTrimmed>
std::string_view TrimWhere(std::string_view text, IsTrimmed isTrimmed) {
    // Text made up wholly of trimmed characters ends up empty here, so both loops test for that
    // before reading an end.
    while (!text.empty() && isTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::string_view TrimAsciiSpace(std::string_view text) {
    return TrimWhere(text, IsAsciiSpace);
}

std::string_view TrimBlanksAndTabs(std::string_view text) {
    // "a \n" comes back unchanged: the line feed stops the loop before it reaches the blank.
    return TrimWhere(text, [](char c) { return c == ' ' || c == '\t'; });
}

std::string AsciiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

std::string AsciiUppered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiUpper(c);
    return out;
}

}  // namespace sorvane
