#pragma once

// The three text tables behind LoadLanguageString. Each table lists its texts
// by ascending number; a number it does not list has no text.

#include <span>
#include <string_view>

namespace sorvane {

struct NumberedText {
    int id;
    std::string_view text;  // UTF-8
};

// The tables of the three languages, sorted by id.
std::span<const NumberedText> EnglishTexts();
std::span<const NumberedText> GermanTexts();
std::span<const NumberedText> JapaneseTexts();

}  // namespace sorvane
