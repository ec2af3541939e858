#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sorvane {

// Reads a number as the C library's atoi does: leading blanks, an optional
// sign, then digits up to the first other character. Nothing when no digit
// follows; values beyond the int range stop growing at its limit.
std::optional<int> LeadingNumber(std::string_view text);

// The number at text[position, position + length), 0 where none stands
// (also outside the text): how fixed-place date fields are read.
int NumberAt(std::string_view text, std::size_t position, std::size_t length);

}  // namespace sorvane
