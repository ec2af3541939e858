/*
 * Reads decimal numbers out of text without ever failing on overflow or a bad position.
 */
#include "engine/text_number.h"

#include <limits>

namespace sorvane {

std::optional<int> LeadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    constexpr long long kLimit = std::numeric_limits<int>::max();
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Growth stops once the limit is passed, at 21474836479 at most, so long digit runs cannot
        // overflow; "-9999999999" ends as -2147483648.
        if (value <= kLimit)
            value = value * 10 + (c - '0');
    }
    if (value > kLimit)
        value = kLimit + (negative ? 1 : 0);
    return static_cast<int>(negative ? -value : value);
}

int NumberAt(std::string_view text, std::size_t position, std::size_t length) {
    // substr throws when position lies beyond the end, so this test has to come first.
    if (position >= text.size())
        return 0;
    return LeadingNumber(text.substr(position, length)).value_or(0);
}

}  // namespace sorvane
