/*
 * Settles the language in ChosenLanguageId and derives the rest from it: the name lookup and the
 * text lookup both switch on its result, so they agree for the same name and locale. A text is
 * then found by binary search in that language's table. Nothing is cached here, so an empty or
 * unknown name calls UserLocaleId on each lookup.
 */
#include "texts/language_texts.h"

#include <algorithm>

#include "platform/fs/user_locale.h"
#include "texts/text_table.h"

namespace sorvane {

std::uint16_t ChosenLanguageId(std::string_view languageName) {
    // A known name always wins; the locale only decides for an empty or
    // unknown name.
    if (languageName == kLanguageEnglish)
        return kLanguageIdEnglish;
    if (languageName == kLanguageJapanese)
        return kLanguageIdJapanese;
    if (languageName == kLanguageGerman)
        return kLanguageIdGerman;
    // Only the exact identifiers count: German (Austria) 0x0C07 and German
    // (Switzerland) 0x0807 give English.
    switch (UserLocaleId()) {
        case kLanguageIdGerman:
            return kLanguageIdGerman;
        case kLanguageIdJapanese:
            return kLanguageIdJapanese;
        default:
            return kLanguageIdEnglish;
    }
}

std::string_view ChosenLanguageName(std::string_view languageName) {
    switch (ChosenLanguageId(languageName)) {
        case kLanguageIdGerman:
            return kLanguageGerman;
        case kLanguageIdJapanese:
            return kLanguageJapanese;
        default:
            return kLanguageEnglish;
    }
}

std::string LoadLanguageString(std::string_view languageName, int id) {
    std::span<const NumberedText> table;
    switch (ChosenLanguageId(languageName)) {
        case kLanguageIdGerman:
            table = GermanTexts();
            break;
        case kLanguageIdJapanese:
            table = JapaneseTexts();
            break;
        default:
            table = EnglishTexts();
            break;
    }
    // Finds the first entry whose id is not below the wanted one, which works only while the table
    // ascends by id.
    const auto found =
        std::lower_bound(table.begin(), table.end(), id,
                         [](const NumberedText& entry, int wanted) { return entry.id < wanted; });
    // An id in a gap lands on the next higher entry: 184 stops at 185 and so gives an empty text.
    // An id above the last one, 304, gives end(), which must be ruled out before found->id is
    // read.
    if (found == table.end() || found->id != id)
        return {};
    return std::string(found->text);
}

}  // namespace sorvane
