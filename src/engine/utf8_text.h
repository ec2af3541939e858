#pragma once

#include <cstddef>
#include <string_view>

namespace sorvane {

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at
// text[at], or 0 where none does: a continuation byte, an overlong form, a
// surrogate, a code above U+10FFFF or a sequence cut short. `at` is below
// text.size().
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// Whether `text` is well-formed UTF-8 (no overlong form, surrogate or code
// above U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace sorvane
