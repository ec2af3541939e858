/*
 * Compares, trims, converts and searches text byte by byte, with letter case limited to ASCII. The
 * trimming functions return views into the caller's characters, which must outlive them; the case
 * conversions return new strings of the same length.
 */
#include "engine/ascii_case.h"

namespace sorvane {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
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
    // The empty test comes first because front() needs a character; text made up wholly of trimmed
    // characters ends as an empty view.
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

bool ContainsLowered(std::string_view name, std::string_view text) {
    if (text.size() > name.size())
        return false;
    if (text.empty())
        return true;
    // A lowered letter is found in either case by setting the bit that
    // tells a to z from A to Z; what that lets through is compared in full.
    const char first = text.front();
    // Only letters get the bit set: '[' | 0x20 is '{', so a search for '{' would otherwise stop at
    // '['.
    const bool letter = first >= 'a' && first <= 'z';
    // Cannot wrap, as longer texts have returned already; 5 bytes searched for 3 give starts 0 to
    // 2.
    const std::size_t last = name.size() - text.size();
    for (std::size_t at = 0; at <= last; ++at) {
        const char c = name[at];
        if ((letter ? static_cast<char>(c | 0x20) : c) != first)
            continue;
        // The first byte is already settled: for 'a', only 'A' and 'a' pass the test above.
        std::size_t next = 1;
        while (next < text.size() && AsciiLower(name[at + next]) == text[next])
            ++next;
        if (next == text.size())
            return true;
    }
    return false;
}

}  // namespace sorvane
