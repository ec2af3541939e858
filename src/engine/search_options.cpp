/*
 * Turns the typed texts of the option pages into the values a search works with: name terms,
 * folder locations and size numbers. The three parsers are independent of each other and report no
 * errors; unusable input becomes an empty list or 0.
 */
#include "engine/search_options.h"

#include <algorithm>

#include "engine/ascii_case.h"

namespace sorvane {

NamePattern ParseNamePattern(std::string_view patternText, bool matchCase) {
    NamePattern pattern;
    if (patternText.empty())
        return pattern;
    const std::string text = matchCase ? std::string(patternText) : AsciiLowered(patternText);
    // A single ";" anywhere makes ":" an ordinary character: "a:b;c" gives the terms "a:b" and
    // "c", either of which suffices.
    const bool anyOf = text.find(';') != std::string::npos;
    const char separator = anyOf ? ';' : ':';
    pattern.mode = anyOf ? MatchAny : MatchAll;
    std::size_t start = 0;
    // After the last piece start becomes size + 1, which ends the loop; start == size is still a
    // valid, empty piece.
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pattern.terms.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pattern;
}

std::vector<std::string> SplitLocations(std::string_view locationsText) {
    std::vector<std::string> locations;
    std::size_t start = 0;
    while (start <= locationsText.size()) {
        std::size_t end = locationsText.find(';', start);
        if (end == std::string_view::npos)
            end = locationsText.size();
        const std::string_view part = TrimAsciiSpace(locationsText.substr(start, end - start));
        start = end + 1;
        // An empty part would become a bare "/", the root: it names no location.
        if (part.empty())
            continue;
        std::string location(part);
        if (location.back() != '/')
            location.push_back('/');
        // Compared after the "/" is added, so "/a;/a/" gives one location.
        if (std::find(locations.begin(), locations.end(), location) == locations.end())
            locations.push_back(std::move(location));
    }
    return locations;
}

std::uint32_t ParseSizeField(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.empty())
        return 0;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        // Checked after each digit, value is at most 2147483647 here, so the product cannot
        // overflow 64 bits however long the text is.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > kMaxSizeField)
            return 0;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace sorvane
