#include "engine/name_expression.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/pattern_check.h"

namespace sorvane {
namespace {

// The names every case is tried on: ASCII, German, Greek, Japanese and the
// Kelvin sign (which folds to "k") in UTF-8, then a Latin-1 name, bytes that
// are no UTF-8, a UTF-8 sequence cut short, and names holding the glob
// characters themselves.
const char* const kNames[] = {
    "IMG_2026.jpg",
    "img_20.JPG",
    ".hidden.log",
    "a.log",
    "b.LOG",
    "ca.log",
    "data-01.csv",
    "data-1.csv",
    "report final.txt",
    "Report",
    "Gr\xC3\xB6\xC3\x9F"
    "e.txt",
    "GR\xC3\x96SSE.TXT",
    "\xC3\xA4rger.md",
    "\xC3\x84RGER.md",
    "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3.txt",
    "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82.txt",
    "\xE6\xA4\x9C\xE7\xB4\xA2\xE7\xB5\x90\xE6\x9E\x9C.txt",
    "\xE2\x84\xAA"
    "elvin",
    "Gr\xF6\xDF"
    "e.txt",
    "bad\xFF\xFE.txt",
    "cut\xE6\x97.txt",
    "star*[x].txt",
    "back\\slash",
};

struct ModeCase {
    const char* text;
    bool matchCase;
    bool onlyTitle;
    std::vector<int> found;  // indexes into kNames
};

// The expected names were computed by Python 3.11 on the same names decoded
// with "surrogateescape" (each byte of no valid sequence one character that
// only wildcards match): the terms split at ";" (any) or else ":" (all),
// each glob re.fullmatch'ed as fnmatch.translate gives it (regular
// expressions re.search'ed), with re.IGNORECASE without Match Case, and
// with Search only Title fullmatch'ed against the name or the name before
// its last ".".
const ModeCase kGlobCases[] = {
    {"*.jpg", false, false, {0, 1}},
    {"IMG_20*.jpg", false, false, {0, 1}},
    {"IMG_20*.jpg", true, false, {0}},
    {"*report*", false, false, {8, 9}},
    {"data-??.csv", false, false, {6}},
    {"[ab]*.log", false, false, {3, 4}},
    {"[!a]*.log", false, false, {2, 4, 5}},
    {"[!a]*.log", true, false, {2, 5}},
    {".*", false, false, {2}},
    {"*", false, false, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                         12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
    {"?", false, false, {}},
    {"*.txt;*.md", false, false, {8, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21}},
    {"*.txt:*e*", false, false, {8, 10, 11, 18}},
    {"gr\xC3\xB6\xC3\x9F"
     "e*",
     false,
     false,
     {10}},
    {"gr\xC3\xB6\xC3\x9F"
     "e*",
     true,
     false,
     {}},
    {"\xC3\xA4rger.*", false, false, {12, 13}},
    {"*\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83*", false, false, {14, 15}},
    {"\xE6\xA4\x9C\xE7\xB4\xA2*", false, false, {16}},
    {"kelvin", false, false, {17}},
    {"gr??e.txt", false, false, {10, 18}},
    {"bad*", false, false, {19}},
    {"cut??.txt", false, false, {20}},
    {"*[*]*", false, false, {21}},
    {"*[[]x]*", false, false, {21}},
    {"back\\slash", false, false, {22}},
    {"[z-a]*", false, false, {}},
    {"[!z-a]*", false, false, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                               12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
    {"[]]*;*[!]]", true, false, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
    {"[a-c-]*.log", false, false, {3, 4, 5}},
    {"report", false, true, {9}},
    {"*.TXT", false, true, {8, 10, 11, 14, 15, 16, 18, 19, 20, 21}},
    {"g*e", false, true, {10, 11, 18}},
    {"data-*", false, true, {6, 7}},
    {"img_20*", false, true, {0, 1}},
};

const ModeCase kRegexCases[] = {
    {"^IMG_\\d+\\.jpg$", false, false, {0, 1}},
    {"\\.jpg$", true, false, {0}},
    {"report", false, false, {8, 9}},
    {"^[ab]\\.log$", false, false, {3, 4}},
    {"data-\\d{2}\\.", false, false, {6}},
    {"\xC3\xA4rger", false, false, {12, 13}},
    {"\xC3\xA4rger", true, false, {12}},
    {"^\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", false, false, {14, 15}},
    {"\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82\\.", false, false, {14, 15}},
    {"\xE6\xA4\x9C\xE7\xB4\xA2", false, false, {16}},
    {"K", false, false, {17, 22}},
    {"\\bfinal\\b", false, false, {8}},
    {"a;b|\\.md", false, false, {12, 13}},
    {"x:y|^b.*", false, false, {4, 19, 22}},
    {"gr.*e\\.txt", false, false, {10, 11, 18}},
    {"^bad..\\.txt$", false, false, {19}},
    {"^cut..\\.", false, false, {20}},
    {"^.{4}$", false, false, {}},
    {"\\*", false, false, {21}},
    {"", false, false, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                        12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
    {"report", false, true, {9}},
    {"gr..e", false, true, {10, 18}},
    {"[a-c]", false, true, {3, 4}},
    {"i.*", false, true, {0, 1}},
};

void ExpectFinds(PatternMode mode, const ModeCase& c) {
    auto compiled = NameExpressions::Compile(c.text, mode, c.matchCase, c.onlyTitle);
    ASSERT_TRUE(std::holds_alternative<NameExpressions>(compiled))
        << c.text << ": " << std::get<std::string>(compiled);
    const auto& expressions = std::get<NameExpressions>(compiled);
    std::vector<int> found;
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
        if (expressions.Matches(kNames[i]))
            found.push_back(i);
    EXPECT_EQ(found, c.found) << '"' << c.text << "\" case=" << c.matchCase
                              << " title=" << c.onlyTitle;
}

TEST(NameExpressions, WildcardsFindWhatFnmatchFinds) {
    for (const ModeCase& c : kGlobCases)
        ExpectFinds(PatternMode::Wildcards, c);
}

TEST(NameExpressions, RegularExpressionsFindWhatPythonFinds) {
    for (const ModeCase& c : kRegexCases)
        ExpectFinds(PatternMode::RegularExpression, c);
}

TEST(NameExpressions, RefusesWhatCannotBeCompiledWithTheReason) {
    const struct {
        PatternMode mode;
        const char* text;
        const char* reason;  // the start of the reason
    } cases[] = {
        {PatternMode::Wildcards, "*.txt;[abc", "unclosed [: [abc"},
        {PatternMode::Wildcards, "[!]", "unclosed ["},
        {PatternMode::Wildcards, "[]", "unclosed ["},
        {PatternMode::Wildcards, "bad\xFF*", "invalid UTF-8"},
        {PatternMode::RegularExpression, "(a", "missing )"},
        {PatternMode::RegularExpression, "a**", "bad repetition operator"},
        {PatternMode::RegularExpression, "[b-a]", "invalid character class range"},
        {PatternMode::RegularExpression, "bad\xFF", "invalid UTF-8"},
        {PatternMode::RegularExpression, "(a{1000}){1000}", "invalid repetition size"},
    };
    for (const auto& c : cases) {
        auto compiled = NameExpressions::Compile(c.text, c.mode, false, false);
        ASSERT_TRUE(std::holds_alternative<std::string>(compiled)) << c.text;
        EXPECT_EQ(std::get<std::string>(compiled).rfind(c.reason, 0), 0u)
            << c.text << ": " << std::get<std::string>(compiled);
    }
}

TEST(NameExpressions, RefusesAnExpressionBeyondTheMemoryLimit) {
    // Ten thousand alternatives, each with a repeated set: more than the
    // limit an expression may take.
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += (i ? "|" : "") + std::to_string(i * 7919) + "[a-z]{20}";
    auto compiled = NameExpressions::Compile(text, PatternMode::RegularExpression, false, false);
    ASSERT_TRUE(std::holds_alternative<std::string>(compiled));
    EXPECT_EQ(std::get<std::string>(compiled), "pattern too large - compile failed");
}

// Thousands of alternatives overflow RE2's automaton and are matched
// thousands of times slower than a plain search: refused, as terms of a
// glob or as one expression, where a hundred are used (and beyond the
// literals looked for first, the names still go to RE2).
TEST(NameExpressions, RefusesThousandsOfAlternativesAndMatchesHundreds) {
    const auto words = [](int count, const char* separator, const char* around) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i ? separator : "") + std::string(around) + "word" + std::to_string(i * 7919) +
                    around;
        return text;
    };
    for (const PatternMode mode : {PatternMode::RegularExpression, PatternMode::Wildcards}) {
        const bool glob = mode == PatternMode::Wildcards;
        auto refused = NameExpressions::Compile(words(3000, glob ? ";" : "|", glob ? "*" : ""),
                                                mode, false, false);
        ASSERT_TRUE(std::holds_alternative<std::string>(refused));
        EXPECT_EQ(std::get<std::string>(refused),
                  "expression too large: more than 5000 instructions");
        auto compiled = NameExpressions::Compile(words(100, glob ? ";" : "|", glob ? "*" : ""),
                                                 mode, false, false);
        ASSERT_TRUE(std::holds_alternative<NameExpressions>(compiled));
        const auto& expressions = std::get<NameExpressions>(compiled);
        EXPECT_TRUE(expressions.Matches("a WORD" + std::to_string(99 * 7919) + " b"));
        EXPECT_TRUE(expressions.Matches("word0"));
        EXPECT_FALSE(expressions.Matches("word1"));
    }
}

TEST(NameExpressions, PathologicalExpressionsMatchLongNamesAtOnce) {
    // Backtracking engines take exponential time on these; RE2 is linear.
    const std::string name(255, 'a');
    for (const char* text : {"(a*)*b", "(a+a+)+b", "(a|aa)+$b"}) {
        auto compiled =
            NameExpressions::Compile(text, PatternMode::RegularExpression, false, false);
        ASSERT_TRUE(std::holds_alternative<NameExpressions>(compiled)) << text;
        EXPECT_FALSE(std::get<NameExpressions>(compiled).Matches(name)) << text;
    }
}

// The long s and the Kelvin sign fold to "s" and "k": the literal test in
// front of the expression must not drop their names. (Python's re agrees.)
TEST(NameExpressions, LettersOutsideAsciiThatFoldToAsciiOnesAreFound) {
    const struct {
        PatternMode mode;
        const char* text;
        const char* name;
    } cases[] = {
        {PatternMode::Wildcards, "*ss*", "gro\u017Fs.txt"},
        {PatternMode::Wildcards, "*kelvin*", "\u212Aelvin"},
        {PatternMode::RegularExpression, "ss", "gro\u017Fs.txt"},
        {PatternMode::RegularExpression, "kelvin", "\u212Aelvin"},
        {PatternMode::RegularExpression, "^kel", "\u212Aelvin"},
    };
    for (const auto& c : cases) {
        for (const bool matchCase : {false, true}) {
            auto compiled = NameExpressions::Compile(c.text, c.mode, matchCase, false);
            ASSERT_TRUE(std::holds_alternative<NameExpressions>(compiled));
            EXPECT_EQ(std::get<NameExpressions>(compiled).Matches(c.name), !matchCase)
                << c.text << " case=" << matchCase;
        }
    }
}

// The literal test in front of the expression may only drop names the
// expression cannot match: a run it takes must be in every match.
TEST(RequiredLiteral, TakesOnlyRunsEveryMatchHolds) {
    const struct {
        const char* expression;
        const char* literal;
    } cases[] = {
        {"needle", "needle"},
        {"^IMG_\\d+\\.jpg$", "IMG_"},
        {"\\d+\\.jpeg$", ".jpeg"},
        {"ab*c", "a"},
        {"colou?r", "colo"},
        {"a{2}bc", "bc"},
        {"ab+c", "ab"},
        {"x(ab|cd)yz", "yz"},
        {"[abc\\]]def", "def"},
        {"[[:alpha:]]xy", "xy"},
        {"\\pLabc", "abc"},
        {"\\p{Greek}xy", "xy"},
        {"\\x41bc", "bc"},
        {"\\x{263a}bc", "bc"},
        {"gr\xC3\xB6\xC3\x9F"
         "e",
         "gr"},
        {"a|b", ""},
        {"abc|", ""},
        {"(?i)abc", ""},
        {"\\Qa|b\\E", ""},
        {"\\1abc", ""},
        {".*", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequiredLiteral(c.expression), c.literal) << c.expression;
    const struct {
        const char* expression;
        std::vector<std::string> literals;
    } alternatives[] = {
        {"^needle|needle$", {"needle", "needle"}},
        {"a|bc|(x|y)z", {"a", "bc", "z"}},
        {"[|]ab", {"ab"}},
        {"\\|ab", {"|ab"}},
        {"abc|", {}},
        {"abc|.*", {}},
        {"(?i)a|b", {}},
    };
    for (const auto& c : alternatives)
        EXPECT_EQ(RequiredLiterals(c.expression), c.literals) << c.expression;
    EXPECT_EQ(ReadGlob("IMG_20*.jpg").literal, "IMG_20");
    EXPECT_EQ(ReadGlob("a?bc[x]de\u00E4f").literal, "bc");
}

TEST(CheckPatterns, NamesTheSearchForBoxOnlyInTheModesThatCompile) {
    SearchOptions options;
    options.patternText = "[abc";
    EXPECT_FALSE(CheckPatterns(options));  // Terms: "[" is a character
    options.patternMode = PatternMode::Wildcards;
    const auto problem = CheckPatterns(options);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->box, PatternProblem::Box::SearchFor);
    EXPECT_EQ(problem->reason, "unclosed [: [abc");
    options.patternMode = PatternMode::RegularExpression;
    EXPECT_EQ(CheckPatterns(options)->reason, "missing ]: [abc");
    options.patternText = "[abc]";
    EXPECT_FALSE(CheckPatterns(options));
}

// The message names the engine's reason in the window's language, with the
// piece of the pattern the engine points at as typed; in English the
// engine's own words. The reasons come from the engine itself, so a change
// of its words shows here.
TEST(PatternProblemMessage, GivesTheReasonInTheWindowsLanguage) {
    std::string tooLarge;
    for (int i = 0; i < 3000; ++i)
        tooLarge += (i == 0 ? "" : "|") + std::to_string(1000000 + i * 7919) + "x";
    const struct {
        PatternMode mode;
        const char* pattern;
        const char* content;  // a content expression instead, when set
        const char* language;
        const char* reason;  // the message's last line
    } cases[] = {
        {PatternMode::Wildcards, "*.txt;[abc", nullptr, "German",
         "„[“ ohne schließendes „]“: [abc"},
        {PatternMode::Wildcards, "[abc", nullptr, "English", "unclosed [: [abc"},
        {PatternMode::RegularExpression, "(a", nullptr, "Japanese",
         "「(」に対応する「)」がありません: (a"},
        {PatternMode::RegularExpression, "a)", nullptr, "German", "„)“ ohne öffnende „(“: a)"},
        {PatternMode::RegularExpression, "a\\", nullptr, "German", "Backslash am Ende"},
        {PatternMode::RegularExpression, "a**", nullptr, "Japanese", "無効な繰り返し演算子: **"},
        {PatternMode::RegularExpression, "*a", nullptr, "German",
         "Wiederholungsoperator ohne etwas zu wiederholen: *"},
        {PatternMode::RegularExpression, "x{2,1}", nullptr, "Japanese",
         "繰り返し回数が無効です: {2,1}"},
        {PatternMode::RegularExpression, "[b-a]", nullptr, "German",
         "ungültiger Bereich in einer Zeichenklasse: b-a"},
        {PatternMode::RegularExpression, "\\q", nullptr, "Japanese",
         "無効なエスケープシーケンス: \\q"},
        {PatternMode::RegularExpression, "(?<x>a)", nullptr, "German",
         "ungültiger Gruppenoperator: (?<"},
        {PatternMode::RegularExpression, "bad\xFF", nullptr, "Japanese", "無効な UTF-8"},
        {PatternMode::Terms, "", tooLarge.c_str(), "German", "Ausdruck zu groß"},
        {PatternMode::Terms, "", tooLarge.c_str(), "English",
         "expression too large: more than 5000 instructions"},
    };
    for (const auto& c : cases) {
        SearchOptions options;
        options.patternMode = c.mode;
        options.patternText = c.pattern;
        if (c.content != nullptr) {
            options.searchContent = true;
            options.contentText = c.content;
            options.contentForm = ContentForm::RegularExpression;
        }
        const auto problem = CheckPatterns(options);
        ASSERT_TRUE(problem) << c.pattern;
        const std::string message = PatternProblemMessage(*problem, c.language);
        EXPECT_EQ(message.substr(message.find('\n') + 1), c.reason)
            << c.pattern << " " << c.language;
    }
    // A reason the texts do not know is shown as the engine gives it.
    EXPECT_EQ(PatternProblemMessage({PatternProblem::Box::SearchFor, "new words: x"}, "German"),
              "Der Text in „Suchen“ ist als Muster nicht verwendbar:\nnew words: x");
}

}  // namespace
}  // namespace sorvane
