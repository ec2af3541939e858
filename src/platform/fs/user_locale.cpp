/*
 * Maps locale names from the environment to a numeric language identifier and to digit grouping,
 * and writes numbers with that grouping. Both lookups take the first non-empty variable of their
 * list and can fall back on the bare language. The grouping comes from the C library when it can
 * load the locale, and from a short language table otherwise. Writing a number reads no
 * environment: the caller passes the grouping in, so one result can serve many numbers.
 */
#include "platform/fs/user_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <climits>
#include <cstdlib>

namespace sorvane {

namespace {

// Names are compared exactly, case included, so "de_de" does not find the entry for "de_DE".
struct LocaleCode {
    std::string_view name;  // language or language_TERRITORY
    std::uint16_t id;
};

// Territory-specific identifiers first; a bare language gives its default.
constexpr std::array kLocaleCodes{
    LocaleCode{"de_DE", 0x0407}, LocaleCode{"de_CH", 0x0807}, LocaleCode{"de_AT", 0x0C07},
    LocaleCode{"de_LU", 0x1007}, LocaleCode{"de_LI", 0x1407}, LocaleCode{"en_US", 0x0409},
    LocaleCode{"en_GB", 0x0809}, LocaleCode{"en_AU", 0x0C09}, LocaleCode{"en_CA", 0x1009},
    LocaleCode{"en_NZ", 0x1409}, LocaleCode{"en_IE", 0x1809}, LocaleCode{"en_ZA", 0x1C09},
    LocaleCode{"ja_JP", 0x0411}, LocaleCode{"fr_FR", 0x040C}, LocaleCode{"fr_BE", 0x080C},
    LocaleCode{"fr_CA", 0x0C0C}, LocaleCode{"fr_CH", 0x100C}, LocaleCode{"es_ES", 0x0C0A},
    LocaleCode{"es_MX", 0x080A}, LocaleCode{"it_IT", 0x0410}, LocaleCode{"it_CH", 0x0810},
    LocaleCode{"nl_NL", 0x0413}, LocaleCode{"nl_BE", 0x0813}, LocaleCode{"pt_BR", 0x0416},
    LocaleCode{"pt_PT", 0x0816}, LocaleCode{"zh_CN", 0x0804}, LocaleCode{"zh_TW", 0x0404},
    LocaleCode{"zh_HK", 0x0C04}, LocaleCode{"ko_KR", 0x0412}, LocaleCode{"ru_RU", 0x0419},
    LocaleCode{"pl_PL", 0x0415}, LocaleCode{"sv_SE", 0x041D}, LocaleCode{"da_DK", 0x0406},
    LocaleCode{"fi_FI", 0x040B}, LocaleCode{"nb_NO", 0x0414}, LocaleCode{"cs_CZ", 0x0405},
    LocaleCode{"tr_TR", 0x041F}, LocaleCode{"el_GR", 0x0408}, LocaleCode{"hu_HU", 0x040E},
    LocaleCode{"ar", 0x0401},    LocaleCode{"cs", 0x0405},    LocaleCode{"da", 0x0406},
    LocaleCode{"de", 0x0407},    LocaleCode{"el", 0x0408},    LocaleCode{"en", 0x0409},
    LocaleCode{"es", 0x0C0A},    LocaleCode{"fi", 0x040B},    LocaleCode{"fr", 0x040C},
    LocaleCode{"he", 0x040D},    LocaleCode{"hu", 0x040E},    LocaleCode{"it", 0x0410},
    LocaleCode{"ja", 0x0411},    LocaleCode{"ko", 0x0412},    LocaleCode{"nl", 0x0413},
    LocaleCode{"nb", 0x0414},    LocaleCode{"pl", 0x0415},    LocaleCode{"pt", 0x0416},
    LocaleCode{"ru", 0x0419},    LocaleCode{"sv", 0x041D},    LocaleCode{"tr", 0x041F},
    LocaleCode{"uk", 0x0422},    LocaleCode{"zh", 0x0804},
};

// The first set and non-empty variable among the given ones.
std::string_view FirstSetVariable(std::initializer_list<const char*> names) {
    // The order of the names is their precedence. A variable set to an empty string is passed over
    // like an unset one.
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // The view points into the environment itself, so it holds only until that variable is
        // changed.
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

// "de_DE.UTF-8@euro" -> "de_DE"
std::string_view LanguageAndTerritory(std::string_view localeName) {
    // Whichever mark comes first ends the name, so "de_DE@euro" is cut as well as "de_DE.UTF-8". A
    // name with neither mark comes back whole.
    const std::size_t cut = localeName.find_first_of(".@");
    return cut == std::string_view::npos ? localeName : localeName.substr(0, cut);
}

// Expects the language alone, without a territory. A language in neither list, such as "fr", gets
// an empty grouping, with which GroupDigits writes plain digits.
DigitGrouping GroupingForLanguage(std::string_view language) {
    constexpr std::array kDotLanguages{"de", "nl", "it", "es", "pt", "da", "id", "tr", "el"};
    constexpr std::array kCommaLanguages{"en", "ja", "zh", "ko", "he", "th"};
    for (std::string_view dot : kDotLanguages)
        if (language == dot)
            return {".", {3}};
    for (std::string_view comma : kCommaLanguages)
        if (language == comma)
            return {",", {3}};
    return {};
}

}  // namespace

std::uint16_t LocaleIdFromName(std::string_view localeName) {
    // The whole code is tried first: "de_CH.UTF-8" becomes "de_CH" and gives 0x0807. "de_BE" has
    // no entry of its own, so the second pass looks for "de" and gives 0x0407.
    const std::string_view code = LanguageAndTerritory(localeName);
    for (const LocaleCode& entry : kLocaleCodes)
        if (entry.name == code)
            return entry.id;
    // Without an underscore find returns npos and substr keeps the whole code.
    const std::string_view language = code.substr(0, code.find('_'));
    for (const LocaleCode& entry : kLocaleCodes)
        if (entry.name == language)
            return entry.id;
    return 0;
}

std::uint16_t UserLocaleId() {
    return LocaleIdFromName(FirstSetVariable({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

DigitGrouping UserDigitGrouping() {
    // Copied, because newlocale needs a terminated string and the view refers to the environment.
    const std::string name(FirstSetVariable({"LC_ALL", "LC_NUMERIC", "LANG"}));
    if (name.empty())
        return {};
    // A separate locale object leaves the locale of the process as it is, which other threads may
    // be using.
    locale_t locale = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        const std::string_view code = LanguageAndTerritory(name);
        return GroupingForLanguage(code.substr(0, code.find('_')));
    }
    DigitGrouping grouping;
    // The texts from nl_langinfo_l belong to the locale object, so both are copied out before
    // freelocale.
    grouping.separator = nl_langinfo_l(THOUSANDS_SEP, locale);
    for (const char* g = nl_langinfo_l(GROUPING, locale); *g != '\0'; ++g) {
        // CHAR_MAX ends grouping; a negative or zero size repeats the previous one.
        if (*g <= 0 || *g == CHAR_MAX)
            break;
        grouping.groups.push_back(*g);
    }
    freelocale(locale);
    return grouping;
}

// With "." and {3}, 1234567 becomes 1.234.567. With "," and {3, 2} it becomes 12,34,567, since the
// last size repeats. Sizes must be positive: a zero would never shorten the rest and the loop
// would not end.
std::string GroupDigits(std::uint64_t value, const DigitGrouping& grouping) {
    std::string digits = std::to_string(value);
    if (grouping.separator.empty() || grouping.groups.empty())
        return digits;
    std::string out;
    std::size_t groupIndex = 0;
    int size = grouping.groups[0];
    std::size_t end = digits.size();
    // Build from the right: take `size` digits, then a separator, and so on.
    std::vector<std::string_view> parts;
    // Strictly greater, so that some digits remain for the front: 123456 in threes stops at "123"
    // and gets no leading separator.
    while (end > static_cast<std::size_t>(size)) {
        parts.push_back(std::string_view(digits).substr(end - size, size));
        end -= size;
        if (groupIndex + 1 < grouping.groups.size())
            size = grouping.groups[++groupIndex];
    }
    out.append(digits, 0, end);
    // The parts were collected from the right, so they are appended in reverse. They are views
    // into digits, which must stay unchanged until here.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        out += grouping.separator;
        out += *it;
    }
    return out;
}

std::string KilobyteText(std::uint64_t bytes, const DigitGrouping& grouping) {
    // Rounds up without adding to bytes first, which could overflow near the top of the range:
    // 1024 gives 1, 1025 gives 2, and 0 stays 0.
    const std::uint64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    return GroupDigits(kilobytes, grouping) + " KB";
}

}  // namespace sorvane
