#pragma once

// The numbered texts of the three interface languages and the choice of the
// language from a language name and the user's locale.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane {

// The language names the interface knows, compared exactly (case-sensitive,
// no trimming).
inline constexpr std::string_view kLanguageEnglish = "English";
inline constexpr std::string_view kLanguageGerman = "German";
inline constexpr std::string_view kLanguageJapanese = "Japanese";
// All three, in the order the window measures its texts in.
inline constexpr std::array<std::string_view, 3> kLanguageNames = {
    kLanguageEnglish, kLanguageGerman, kLanguageJapanese};

// Language identifiers of the three tables.
inline constexpr std::uint16_t kLanguageIdEnglish = 0x0809;
inline constexpr std::uint16_t kLanguageIdGerman = 0x0407;
inline constexpr std::uint16_t kLanguageIdJapanese = 0x0411;

// The language identifier a lookup with `languageName` uses: the named
// language when the name is one of the three, otherwise the user's locale
// (exactly 0x0407 German, exactly 0x0411 Japanese, anything else English).
std::uint16_t ChosenLanguageId(std::string_view languageName);

// The name ("English", "German" or "Japanese") of the language a lookup with
// `languageName` uses; for a known name that name itself.
std::string_view ChosenLanguageName(std::string_view languageName);

// Text `id` in the language chosen for `languageName`, UTF-8; empty for an id
// without text. Keeps no state; safe from any thread.
std::string LoadLanguageString(std::string_view languageName, int id);

}  // namespace sorvane
