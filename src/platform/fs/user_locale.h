#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The user's locale identifier in the numbering the language table uses
// (de_DE 0x0407, de_AT 0x0C07, ja_JP 0x0411, en_GB 0x0809, ...), read from
// LC_ALL, then LC_MESSAGES, then LANG; 0 when unknown.
std::uint16_t UserLocaleId();

// Maps a POSIX locale name such as "de_DE.UTF-8@euro" to its identifier.
std::uint16_t LocaleIdFromName(std::string_view localeName);

// How digits are grouped in numbers: the separator and the group sizes from
// the right, as localeconv's grouping gives them (the last size repeats).
struct DigitGrouping {
    std::string separator;
    std::vector<int> groups;
};

// The grouping of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG). Where
// that locale is not installed, the grouping of its language is used.
DigitGrouping UserDigitGrouping();

// Writes `value` with the grouping.
std::string GroupDigits(std::uint64_t value, const DigitGrouping& grouping);

// A byte count as kilobytes of 1024, a started kilobyte counting as a whole
// one, grouped, followed by " KB".
std::string KilobyteText(std::uint64_t bytes, const DigitGrouping& grouping);

}  // namespace sorvane
