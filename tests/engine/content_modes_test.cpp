#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/content_matcher.h"
#include "engine/content_search.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::TempTree;

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string EncodeLatin1(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text)
        out += static_cast<char>(c);
    return out;
}

// UTF-16 of characters below U+10000, with its byte-order mark or without.
std::string EncodeUtf16(std::u32string_view text, bool bigEndian, bool mark) {
    std::string out;
    const auto unit = [&](char32_t u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    if (mark)
        unit(0xFEFF);
    for (const char32_t c : text)
        unit(c);
    return out;
}

constexpr std::u32string_view kGerman = U"Ärger über die Größe\nZweite Zeile: Straße 2026\n";
constexpr std::u32string_view kGreek = U"ΣΟΦΊΑ και λόγος\nτέλος\n";
constexpr std::u32string_view kJapanese = U"日本語の検索テスト\n請求書\u30002026\n";
constexpr std::u32string_view kMixed = U"Invoice Wörld\nrechnung 2026\n";

// The files of the table below, in its order.
struct FixtureFile {
    const char* name;
    std::string data;
};

std::vector<FixtureFile> FixtureFiles() {
    using namespace std::string_literals;
    return {
        {"de-utf8.txt", EncodeUtf8(kGerman)},
        {"de-latin1.txt", EncodeLatin1(kGerman)},
        {"el-utf8.txt", EncodeUtf8(kGreek)},
        {"ja-utf8.txt", EncodeUtf8(kJapanese)},
        {"ja-utf16le-bom.txt", EncodeUtf16(kJapanese, false, true)},
        {"el-utf16be-bom.txt", EncodeUtf16(kGreek, true, true)},
        {"mixed-utf16le.txt", EncodeUtf16(kMixed, false, false)},
        {"mixed-utf16be.txt", EncodeUtf16(kMixed, true, false)},
        {"invalid.bin", "abc\xFF\xFE invoice\0\x01ok \xC3(\n2026 \xE9t\xE9\n"s},
        {"nul.bin",
         "\0\0needle\0in\x01"
         "binary\n"s},
    };
}

using enum ContentEncoding;
using enum ContentForm;

struct ModeCase {
    const char* text;
    ContentEncoding encoding;
    ContentForm form;
    bool matchCase;
    const char* files;  // the names of the files that hold it
};

// The expected files come from tests/engine/oracle/content_modes_oracle.py,
// which reads the same files with Python's codecs and its re module; its
// output is pasted here.
constexpr ModeCase kModeCases[] = {
    {"größe", Latin1, Text, false, "de-latin1.txt"},
    {"GRÖSSE", Utf8, Text, false, ""},
    {"ÄRGER", Utf8, Text, false, "de-utf8.txt"},
    {"ÄRGER", Latin1, Text, false, "de-latin1.txt"},
    {"ärger", Any, Text, false, "de-utf8.txt"},
    {"Ärger", Any, Text, true, "de-utf8.txt de-latin1.txt"},
    {"σοφία", Utf8, Text, false, "el-utf8.txt"},
    {"σοφία", Any, Text, false, "el-utf8.txt el-utf16be-bom.txt"},
    {"検索", Utf8, Text, false, "ja-utf8.txt"},
    {"検索", Any, Text, false, "ja-utf8.txt ja-utf16le-bom.txt"},
    {"invoice", Latin1, Text, false, "invalid.bin"},
    {"invoice", Any, Text, false, "mixed-utf16le.txt mixed-utf16be.txt invalid.bin"},
    {"Wörld", Any, Text, true, "mixed-utf16le.txt mixed-utf16be.txt"},
    {"wörld", Any, Text, true, ""},
    {"in.binary", Latin1, Text, false, "nul.bin"},
    {"in.binary", Utf8, Text, false, ""},
    {"rechnung 2026", Any, Text, false, "mixed-utf16le.txt mixed-utf16be.txt"},
    {"2026 invoice", Any, AllWords, false, "mixed-utf16le.txt mixed-utf16be.txt invalid.bin"},
    {"2026 invoice", Latin1, AllWords, false, "invalid.bin"},
    {"STRASSE 2026", Utf8, AllWords, false, ""},
    {"straße 2026", Any, AllWords, false, "de-utf8.txt de-latin1.txt"},
    {"請求書\u30002026", Any, AllWords, false, "ja-utf8.txt ja-utf16le-bom.txt"},
    {"τέλος σοφία", Utf8, AllWords, false, "el-utf8.txt"},
    {"needle binary", Any, AllWords, true, "nul.bin"},
    {"gr(ö|o)(ß|ss)e", Utf8, RegularExpression, false, "de-utf8.txt"},
    {"gr(ö|o)(ß|ss)e", Latin1, RegularExpression, false, "de-latin1.txt"},
    {"gr(ö|o)(ß|ss)e", Any, RegularExpression, false, "de-utf8.txt de-latin1.txt"},
    {"^Zweite", Any, RegularExpression, true, "de-utf8.txt de-latin1.txt"},
    {"^zweite", Any, RegularExpression, true, ""},
    {"\\d{4}$", Any, RegularExpression, false,
     "de-utf8.txt de-latin1.txt ja-utf8.txt ja-utf16le-bom.txt mixed-utf16le.txt "
     "mixed-utf16be.txt"},
    {"die.*Straße", Any, RegularExpression, false, ""},
    {"σοφ.α", Any, RegularExpression, false, "el-utf8.txt el-utf16be-bom.txt"},
    {"検.+テ", Any, RegularExpression, false, "ja-utf8.txt ja-utf16le-bom.txt"},
    {"^2026 .t.$", Any, RegularExpression, false, "invalid.bin"},
    {"[a-z]+ \\d+", Latin1, RegularExpression, true, "de-utf8.txt de-latin1.txt"},
};

bool ReaderFinds(const std::string& path, const ContentMatcher& matcher, ContentReader& reader) {
    int error = 0;
    const std::optional<OwnedContentFile> file = OpenContentFile(AT_FDCWD, path.c_str(), error);
    const std::atomic<bool> stop{false};
    return file && reader.FileContainsText(file->Get(), matcher, stop);
}

TEST(ContentModes, EachEncodingAndFormFindsWhatTheOracleFinds) {
    TempTree tree;
    const std::vector<FixtureFile> files = FixtureFiles();
    for (const FixtureFile& file : files)
        tree.File(file.name, file.data);
    ContentReader reader;
    for (const ModeCase& c : kModeCases) {
        const ContentMatcher matcher(c.text, c.matchCase, 64, c.encoding, c.form);
        ASSERT_TRUE(matcher.CanMatch()) << c.text;
        std::string found;
        for (const FixtureFile& file : files) {
            if (!ReaderFinds(tree.Path(file.name), matcher, reader))
                continue;
            found += found.empty() ? "" : " ";
            found += file.name;
        }
        EXPECT_EQ(found, c.files) << c.text << " encoding " << static_cast<int>(c.encoding)
                                  << " form " << static_cast<int>(c.form);
    }
}

TEST(ContentModes, WordsAreSplitAtBlanksOfEveryWidth) {
    EXPECT_EQ(SplitContentWords(" invoice\t2026\u3000請求書  "),
              (std::vector<std::string>{"invoice", "2026", "請求書"}));
    EXPECT_TRUE(SplitContentWords(" \t\u3000").empty());
    EXPECT_FALSE(ContentMatcher(" \t ", false, 64, Any, AllWords).CanMatch());
}

TEST(ContentModes, AnExpressionThatCannotBeCompiledSaysWhy) {
    for (const char* expression : {"(unclosed", "[a-", "a**", "x{2,1}"}) {
        const ContentMatcher matcher(expression, false, 64, Utf8, RegularExpression);
        EXPECT_FALSE(matcher.CanMatch()) << expression;
        EXPECT_FALSE(matcher.Problem().empty()) << expression;
    }
    EXPECT_TRUE(ContentMatcher("(ok)", false, 64, Utf8, RegularExpression).Problem().empty());

    // Thousands of alternatives would be matched thousands of times slower
    // than a plain search: refused, where a few hundred are searched.
    const auto alternatives = [](int count) {
        std::string expression;
        for (int i = 0; i < count; ++i)
            expression += (i == 0 ? "" : "|") + std::to_string(1000000 + i * 7919) + "x";
        return expression;
    };
    EXPECT_EQ(ContentMatcher(alternatives(3000), false, 64, Any, RegularExpression).Problem(),
              "expression too large: more than 5000 instructions");
    EXPECT_TRUE(
        ContentMatcher(alternatives(300), false, 64, Any, RegularExpression).Problem().empty());
}

// An expression is tested only where the literal pieces of every match are
// found; the pieces that other case forms may hide are never asked for.
TEST(ContentModes, TheExpressionsPrefilterLosesNoMatch) {
    struct Case {
        const char* expression;
        bool matchCase;
        ContentEncoding encoding;
        std::string text;
        bool found;
    };
    const Case cases[] = {
        {"quick|brown", true, Utf8, "the brown fox", true},
        {"abc\\d+xyz", true, Utf8, "ABC12xyz abc12XYZ", false},
        {"abc\\d+xyz", false, Utf8, "ABC12xyz", true},
        {"kelvin", false, Utf8, "\u212Aelvin", true},   // the Kelvin sign folds to k
        {"strasse", false, Any, "STRA\u017FSE", true},  // and the long s to s
        {"GRÖSSE", true, Latin1, "GR\xD6SSE", true},    // a piece outside ASCII
        {"größe", false, Utf8, "GRÖSSE Größe", true},
        {"zephyr\\s+quixotic", true, Any, "zephyr\nquixotic", false},
        // Atoms of a letter or two, where there are none longer.
        {"(a*)*b", false, Latin1, "aaaaaaaB", true},
        {"(a*)*b", true, Latin1, "aaaaaaaB", false},
        {"(x+x+)+y", true, Utf8, "xxxxxxxxxx\nyes", false},
        {"(x+x+)+y", true, Utf8, "xxxxxxxxxx\nxxy", true},
        {"(a*)*k", false, Utf8, "aa\u212A", true},  // "k" is no atom: taken as present
        // The longest atom missing, another alternative's there.
        {"(abcdefgh|xyz)1", true, Utf8, "xyz1", true},
        {"abc.*defgh", true, Utf8, "defgh abc", false},
    };
    for (const Case& c : cases) {
        const ContentMatcher matcher(c.expression, c.matchCase, 64, c.encoding, RegularExpression);
        ASSERT_TRUE(matcher.CanMatch()) << c.expression;
        EXPECT_EQ(
            matcher.Occurs(reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size()),
            c.found)
            << c.expression << " in " << c.text;
    }
}

// A block that passes the prefilter goes to RE2 in stretches of whole lines
// (16 KiB and on to a line end) that hold the atom every match holds: a line
// across a stretch's end is tested whole, a match at a line end is found,
// and a file with invalid UTF-8 past the stretch is still read as Latin-1.
TEST(ContentModes, StretchesOfLinesWithTheAtomAreTestedWhole) {
    constexpr std::size_t kStretch = 16 * 1024;
    using namespace std::string_literals;
    struct Case {
        const char* expression;
        ContentEncoding encoding;
        std::string line;   // placed across the stretch's end
        std::string after;  // a line far past it
        bool found;
    };
    const Case cases[] = {
        {"quixotic\\s+zephyr$", Utf8, "a quixotic  zephyr", "", true},
        {"quixotic\\s+zephyr$", Utf8, "a quixotic  zephyr.", "", false},
        {"quixotic\\s+zephyr", Utf8, "a quixotic\nzephyr", "", false},
        {"^quixotic\\s+gr(ö|o)sse$", Latin1, "quixotic gr\xF6sse", "", true},
        // Valid UTF-8 whose Latin-1 reading matches: only in a file that is
        // no valid UTF-8, here further on in the same block.
        {"quixotic\\s+Ã©", Any, "quixotic \xC3\xA9", "\xFF", true},
        {"quixotic\\s+Ã©", Any, "quixotic \xC3\xA9", "valid", false},
    };
    const std::string filler = "filler text of a line that goes on\n";
    for (const Case& c : cases) {
        const ContentMatcher matcher(c.expression, false, 64, c.encoding, RegularExpression);
        ASSERT_TRUE(matcher.CanMatch()) << c.expression;
        for (const std::size_t before : {1, 5, 9, 17}) {
            // The line starts `before` bytes ahead of the stretch's end.
            std::string data;
            while (data.size() + filler.size() + before < kStretch)
                data += filler;
            data.append(kStretch - before - 1 - data.size(), 'x');
            data += "\n" + c.line + "\n";
            while (data.size() < 2 * kStretch + 100)
                data += filler;
            data += c.after + "\n" + filler;
            EXPECT_EQ(
                matcher.Occurs(reinterpret_cast<const unsigned char*>(data.data()), data.size()),
                c.found)
                << c.expression << " " << before;
        }
    }
}

// Each mode finds a match wherever it lies relative to the reads of a long
// file, as it finds it in the whole file at once, and finds nothing where
// the file holds the parts of a match apart.
TEST(ContentModes, MatchesAcrossTheReadsAreFoundAsInTheWholeFile) {
    constexpr std::size_t kRead = 256 * 1024;
    struct Case {
        const char* text;
        ContentEncoding encoding;
        ContentForm form;
        std::u32string match;  // placed across a read's end
        bool utf16;            // the file is UTF-16 LE with its mark
    };
    const Case cases[] = {
        {"größe", Utf8, Text, U"GRÖßE", false},
        {"ärger", Any, Text, U"ÄRGER", false},
        {"ärger", Any, Text, U"ÄRGER", true},
        {"kelvin σοφία", Any, AllWords, U"σοφία KELVIN", true},
        {"invoice 2026", Latin1, AllWords, U"2026 invoice", false},
        {"^line \\d+ end$", Utf8, RegularExpression, U"line 12345 end", false},
        {"^line \\d+ end$", Any, RegularExpression, U"line 12345 end", true},
        {"検.テ", Any, RegularExpression, U"検索テ", true},
        {"^q(x+x+)+z$", Utf8, RegularExpression, U"QxxxxZ", false},
        {"^q(x+x+)+z$", Any, RegularExpression, U"QxxxxZ", true},
    };
    TempTree tree;
    ContentReader reader;
    int count = 0;
    // The lines of filler before the match, encoded once for each length and
    // encoding: making them is most of this test's time in the sanitizer
    // builds. They are ASCII, so that the file is their encoding followed by
    // that of the rest.
    std::map<std::pair<bool, std::size_t>, std::string> fillers;
    for (const Case& c : cases) {
        const ContentMatcher matcher(c.text, false, 64, c.encoding, c.form);
        const std::size_t unit = c.utf16 ? 2 : 1;
        for (const std::size_t boundary : {kRead, 2 * kRead}) {
            for (std::size_t before : {1, 2, 5, 9}) {
                const std::size_t start = boundary / unit - before;
                std::string& filler = fillers[{c.utf16, start}];
                if (filler.empty()) {
                    std::u32string text;
                    while (text.size() + 40 < start)
                        text += U"filler text of a line that goes on\n";
                    text.append(start - text.size(), U'x');
                    text += U'\n';
                    filler = c.utf16 ? EncodeUtf16(text, false, true) : EncodeUtf8(text);
                }
                for (const bool whole : {true, false}) {
                    // The lines of filler, then the match (broken in two by
                    // a line end where not whole) across the boundary.
                    std::u32string match = c.match;
                    if (!whole)
                        match.insert(2, U"\n");  // inside the first word
                    const std::u32string rest = match + U"\n" + std::u32string(300, U'y');
                    const std::string data =
                        filler + (c.utf16 ? EncodeUtf16(rest, false, false) : EncodeUtf8(rest));
                    const std::string path = tree.File("f" + std::to_string(count++), data);
                    const bool inWhole = matcher.Occurs(
                        reinterpret_cast<const unsigned char*>(data.data()), data.size());
                    EXPECT_EQ(inWhole, whole) << c.text << " " << boundary << " " << before;
                    EXPECT_EQ(ReaderFinds(path, matcher, reader), inWhole)
                        << c.text << " " << boundary << " " << before << " " << whole;
                }
            }
        }
    }
}

// On random bytes (NUL bytes, invalid UTF-8, long runs without a line end)
// the test of a file in reads answers as the test of it whole.
TEST(ContentModes, ReadsAgreeWithTheWholeFileOnRandomBytes) {
    std::mt19937 random(7);
    using namespace std::string_literals;
    TempTree tree;
    ContentReader reader;
    struct Case {
        const char* text;
        ContentEncoding encoding;
        ContentForm form;
    };
    const Case cases[] = {
        {"abba", Any, Text},
        {"ä\nb", Utf8, Text},
        {"aäa bab", Any, AllWords},
        {"^b+a{3}$", Any, RegularExpression},
        {"a.ä", Latin1, RegularExpression},
        {"(ä*)*b$", Any, RegularExpression},
        {"^(a+a+)+\\x00", Latin1, RegularExpression},
    };
    for (int round = 0; round < 6; ++round) {
        // The last rounds hold no line end: one line longer than a read.
        const std::string alphabet = round < 4 ? "ab\n\0\xC3\xA4\xFF"s : "ab\0\xC3\xA4\xFF"s;
        std::string data(600 * 1024 + random() % 1000, 'a');
        for (char& c : data)
            c = alphabet[random() % alphabet.size()];
        const std::string path = tree.File("r" + std::to_string(round), data);
        for (const Case& c : cases) {
            const ContentMatcher matcher(c.text, round % 2 == 0, 64, c.encoding, c.form);
            EXPECT_EQ(
                ReaderFinds(path, matcher, reader),
                matcher.Occurs(reinterpret_cast<const unsigned char*>(data.data()), data.size()))
                << c.text << " round " << round;
        }
    }
}

}  // namespace
}  // namespace sorvane
