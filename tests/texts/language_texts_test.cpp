/*
 * Checks how a language is chosen and how its texts are looked up. ChosenLanguageId and
 * ChosenLanguageName settle the language from a stored name and the locale variables, and
 * LoadLanguageString takes the same two inputs to return a numbered text. Each test therefore
 * fixes the environment before its first lookup, as the machine's own locale would otherwise
 * decide wherever the name is empty or unknown. The last test reads the three tables directly and
 * then looks up each of their numbers by language name.
 */
#include "texts/language_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_tree.h"
#include "texts/text_ids.h"
#include "texts/text_table.h"

namespace sorvane {
namespace {

using testing::ScopedEnv;

// Puts the user's locale at `localeName` (through LANG, the others unset).
class LocaleEnv {
public:
    // LC_ALL and LC_MESSAGES have to be unset because either one would override LANG, and the
    // locale under test would then have no effect.
    explicit LocaleEnv(const char* localeName)
        : m_all("LC_ALL", nullptr),
          m_messages("LC_MESSAGES", nullptr),
          m_lang("LANG", localeName) {}

private:
    ScopedEnv m_all;
    ScopedEnv m_messages;
    ScopedEnv m_lang;
};

struct ChoiceCase {
    const char* locale;
    const char* languageName;
    std::uint16_t expected;
};

TEST(ChosenLanguageId, NameFirstThenExactLocale) {
    const ChoiceCase cases[] = {
        // Empty or unknown name: the locale decides, exact identifiers only.
        {"de_DE.UTF-8", "", kLanguageIdGerman},
        {"de_AT.UTF-8", "", kLanguageIdEnglish},
        {"de_CH.UTF-8", "", kLanguageIdEnglish},
        {"ja_JP.UTF-8", "", kLanguageIdJapanese},
        {"en_GB.UTF-8", "", kLanguageIdEnglish},
        {"en_US.UTF-8", "", kLanguageIdEnglish},
        {"C.UTF-8", "", kLanguageIdEnglish},
        {"", "", kLanguageIdEnglish},
        {"de_DE.UTF-8", "French", kLanguageIdGerman},
        // A known name is never overruled by the locale.
        {"de_DE.UTF-8", "Japanese", kLanguageIdJapanese},
        {"de_DE.UTF-8", "English", kLanguageIdEnglish},
        {"ja_JP.UTF-8", "German", kLanguageIdGerman},
        // Names compare exactly: case and blanks count.
        {"ja_JP.UTF-8", "german", kLanguageIdJapanese},
        {"en_GB.UTF-8", "GERMAN", kLanguageIdEnglish},
        {"ja_JP.UTF-8", "German ", kLanguageIdJapanese},
        {"de_DE.UTF-8", " English", kLanguageIdGerman},
    };
    for (const ChoiceCase& c : cases) {
        // Set anew for each row: the expected language changes from row to row within one process,
        // so the locale has to be read at each call. A value remembered from the first row would
        // fail later ones.
        LocaleEnv locale(c.locale);
        EXPECT_EQ(ChosenLanguageId(c.languageName), c.expected)
            << "locale '" << c.locale << "', name '" << c.languageName << "'";
    }
}

TEST(ChosenLanguageId, LcAllAndLcMessagesComeBeforeLang) {
    // The three variables name three different languages, so the result shows which variable was
    // used: German for LC_ALL, Japanese for LC_MESSAGES, English for LANG.
    ScopedEnv lang("LANG", "en_GB.UTF-8");
    ScopedEnv messages("LC_MESSAGES", "ja_JP.UTF-8");
    {
        ScopedEnv all("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(ChosenLanguageId(""), kLanguageIdGerman);
    }
    ScopedEnv all("LC_ALL", nullptr);
    EXPECT_EQ(ChosenLanguageId(""), kLanguageIdJapanese);
}

TEST(ChosenLanguageName, NamesTheLanguageOnScreen) {
    {
        LocaleEnv locale("de_DE.UTF-8");
        EXPECT_EQ(ChosenLanguageName(""), "German");
        // "german" is not a known name, so the German locale decides, and the answer is the
        // language's proper name rather than the text passed in.
        EXPECT_EQ(ChosenLanguageName("german"), "German");
        EXPECT_EQ(ChosenLanguageName("Japanese"), "Japanese");
    }
    LocaleEnv locale("de_AT.UTF-8");
    EXPECT_EQ(ChosenLanguageName(""), "English");
    EXPECT_EQ(ChosenLanguageName("German"), "German");
}

TEST(LoadLanguageString, FollowsLocaleOnFirstStart) {
    {
        LocaleEnv locale("de_DE.UTF-8");
        EXPECT_EQ(LoadLanguageString("", ids::kTextAbout), "Über Sorvane");
        EXPECT_EQ(LoadLanguageString("", ids::kTextColumnSize), "Größe");
        EXPECT_EQ(LoadLanguageString("Japanese", ids::kTextAbout), "Sorvaneについて");
        EXPECT_EQ(LoadLanguageString("german", ids::kTextAbout), "Über Sorvane");
    }
    LocaleEnv locale("de_AT.UTF-8");
    EXPECT_EQ(LoadLanguageString("", ids::kTextAbout), "About Sorvane");
    // The same name gave German under de_DE above. English here shows that the locale decided
    // there, not a comparison that ignores case.
    EXPECT_EQ(LoadLanguageString("german", ids::kTextAbout), "About Sorvane");
}

TEST(LoadLanguageString, LineFeedsAreLiteral) {
    LocaleEnv locale("C.UTF-8");
    EXPECT_EQ(LoadLanguageString("German", ids::kTextNoResults),
              "Unter der angegebenen Suche konnte\nleider nichts gefunden werden!");
    // The %d comes back as it stands; the lookup fills in no number.
    EXPECT_EQ(LoadLanguageString("Japanese", ids::kTextExecuteFiles), "%dファイルを実行しますか?");
}

// The Examples message ends with a location list of this system's own paths.
TEST(LoadLanguageString, ExamplesEndWithLinuxLocations) {
    LocaleEnv locale("C.UTF-8");
    const std::pair<const char*, const char*> cases[] = {
        {"English", "AND: /home;/media/usb;/srv"},
        {"German", "UND: /home;/media/usb;/srv"},
        {"Japanese", "AND: /home;/media/usb;/srv"},
    };
    for (const auto& [language, lastLine] : cases) {
        const std::string examples = LoadLanguageString(language, ids::kTextExamplesMessage);
        // Without a line feed, rfind gives npos, and adding 1 wraps to 0, so the whole text is
        // compared.
        EXPECT_EQ(examples.substr(examples.rfind('\n') + 1), lastLine) << language;
    }
}

// Text 174 shows on ten lines, four of them blank, in every language.
TEST(LoadLanguageString, ExamplesTextHasTenLinesFourBlank) {
    LocaleEnv locale("C.UTF-8");
    for (const char* language : {"English", "German", "Japanese"}) {
        const std::string text = LoadLanguageString(language, ids::kTextExamplesMessage);
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Splits at each line feed and keeps blank lines: "a\n\nb" gives "a" and "" here, and "b"
        // is added after the loop. A line feed at the very end would count as one more blank line.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        lines.push_back(text.substr(start));
        EXPECT_EQ(lines.size(), 10u) << language;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string()), 4) << language;
    }
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(LoadLanguageString("German", ids::kTextExamplesMessage).rfind("Beispiele:", 0), 0u);
}

TEST(LoadLanguageString, NumbersWithoutTextGiveEmpty) {
    LocaleEnv locale("C.UTF-8");
    for (const char* language : {"English", "German", "Japanese", ""}) {
        // A number that falls between two entries must not return its neighbour's text, as a
        // search in the ordered table would if it didn't compare the number it found.
        for (int id : {-1, 0, 165, 184, 187, 220, 225, 228, 65535})
            EXPECT_EQ(LoadLanguageString(language, id), "") << language << " " << id;
    }
}

// Every language holds the same numbered texts, non-empty, each table in
// ascending order (the lookup relies on the order). That a control or a menu
// command has its text is checked with the option and menu tables.
TEST(TextTables, HoldEveryTextInEveryLanguage) {
    const struct {
        const char* name;
        std::span<const NumberedText> table;
    } languages[] = {
        {"English", EnglishTexts()}, {"German", GermanTexts()}, {"Japanese", JapaneseTexts()}};
    std::vector<int> englishIds;
    for (const NumberedText& entry : EnglishTexts())
        englishIds.push_back(entry.id);
    // Stops the test here, because empty tables would pass everything below: equal lists, and
    // loops that never run.
    ASSERT_GT(englishIds.size(), 50u);
    EXPECT_TRUE(std::is_sorted(englishIds.begin(), englishIds.end()));
    // In a sorted list equal numbers stand side by side, so finding no such pair makes the order
    // strictly ascending.
    EXPECT_EQ(std::adjacent_find(englishIds.begin(), englishIds.end()), englishIds.end());
    LocaleEnv locale("C.UTF-8");
    for (const auto& language : languages) {
        std::vector<int> tableIds;
        for (const NumberedText& entry : language.table)
            tableIds.push_back(entry.id);
        // Compares order as well as content, so the order proved for English holds for the other
        // tables too.
        EXPECT_EQ(tableIds, englishIds) << language.name;
        for (int id : tableIds) {
            const std::string text = LoadLanguageString(language.name, id);
            EXPECT_FALSE(text.empty()) << language.name << " " << id;
            // This also catches a line feed left in a text as a backslash and an n.
            EXPECT_EQ(text.find('\\'), std::string::npos)
                << language.name << " " << id << ": paths here are written with /";
            // German quotes with „…“ and Japanese with 「…」, as their
            // newer texts do.
            if (language.table.data() != EnglishTexts().data()) {
                EXPECT_EQ(text.find('"'), std::string::npos)
                    << language.name << " " << id << ": " << text;
            }
        }
    }
}

}  // namespace
}  // namespace sorvane
