/*
 * Checks how stored settings travel between a StoredSettings value and an INI text, in both
 * directions. One path fills a value, writes it with WriteStoredSettings into an IniDocument,
 * serializes and parses that text and reads it back. The other starts from hand-made INI text or
 * single keys and looks at what ReadStoredSettings makes of them. EveryValueSet supplies the
 * sample and ExpectSame the comparison for the round trip. Each test builds its own documents, so
 * the tests share no state and run in any order.
 */
#include <gtest/gtest.h>

#include "settings/ini/ini_document.h"
#include "settings/ini/stored_settings.h"

namespace sorvane {
namespace {

// The exact text expected by the layout test is derived from these values, so a change here has to
// be made there too.
StoredSettings EveryValueSet() {
    StoredSettings s;
    // The first braces are the history entries, the last string the typed text. The entries differ
    // only in case and both must survive, as FileList00 and FileList01; "*.doc" goes to the
    // unnumbered FileList key.
    s.patterns = {{"*.txt", "*.TXT"}, "*.doc"};
    // An entry beside an empty typed text: PathList is then still written, with nothing after the
    // equals sign. The non-ASCII letter must pass through unchanged.
    s.locations = {{"/home/ä"}, ""};
    s.contents = {{"needle"}, "needle"};
    s.rectX = -5;
    s.rectY = 7;
    s.rectCX = 800;
    s.rectCY = 600;
    s.maximized = true;
    // Seven different widths, so that two swapped columns show up: 1 must land under File, 2 under
    // Directory and so on to 7 under Date created.
    s.columnWidths = {1, 2, 3, 4, 5, 6, 7};
    SearchOptions& o = s.options;
    o.searchForFolders = o.searchOnlyFolders = o.noSubdirectory = o.matchCase = o.searchOnlyTitle =
        o.searchForDate = o.searchForSize = o.searchContent = o.contentMatchCase =
            o.searchInDocuments = true;
    // One-digit month, hour, minute and second show the zero padding: 2009/03/14 - 08:05:00.
    o.dateFrom = LocalDateTime{2009, 3, 14, 8, 5, 0};
    o.dateTo = LocalDateTime{2024, 2, 29, 23, 59, 59};
    s.hasDateFrom = s.hasDateTo = true;
    o.sizeFrom = 5;
    o.sizeFromUnit = SizeUnit::Kilobytes;
    // The largest signed 32-bit number, which must come back without overflow or clamping.
    o.sizeTo = 2147483647;
    // NoUnit is stored as -1 while Kilobytes is stored as 1, so the unit keys need signed numbers.
    o.sizeToUnit = SizeUnit::NoUnit;
    o.patternMode = PatternMode::RegularExpression;
    o.contentForm = ContentForm::AllWords;
    o.contentEncoding = ContentEncoding::Any;
    s.currentTab = 2;
    s.language = "Japanese";
    return s;
}

// Uses EXPECT rather than ASSERT throughout, so one run reports every group that differs instead
// of stopping at the first.
void ExpectSame(const StoredSettings& a, const StoredSettings& b) {
    EXPECT_EQ(a.patterns.entries, b.patterns.entries);
    EXPECT_EQ(a.patterns.editText, b.patterns.editText);
    EXPECT_EQ(a.locations.entries, b.locations.entries);
    EXPECT_EQ(a.contents.entries, b.contents.entries);
    EXPECT_EQ(a.contents.editText, b.contents.editText);
    // std::tie compares the members as one tuple of references; a failure names the group, not the
    // single member.
    EXPECT_EQ(std::tie(a.rectX, a.rectY, a.rectCX, a.rectCY, a.maximized),
              std::tie(b.rectX, b.rectY, b.rectCX, b.rectCY, b.maximized));
    EXPECT_EQ(a.columnWidths, b.columnWidths);
    const SearchOptions& x = a.options;
    const SearchOptions& y = b.options;
    EXPECT_EQ(std::tie(x.searchForFolders, x.searchOnlyFolders, x.noSubdirectory, x.matchCase,
                       x.searchOnlyTitle, x.searchForDate, x.searchForSize, x.searchContent,
                       x.contentMatchCase, x.searchInDocuments),
              std::tie(y.searchForFolders, y.searchOnlyFolders, y.noSubdirectory, y.matchCase,
                       y.searchOnlyTitle, y.searchForDate, y.searchForSize, y.searchContent,
                       y.contentMatchCase, y.searchInDocuments));
    EXPECT_EQ(std::tie(a.hasDateFrom, a.hasDateTo), std::tie(b.hasDateFrom, b.hasDateTo));
    // Dates are compared even when the flags say none is set, so an unset date must equal the
    // default one as well.
    EXPECT_EQ(x.dateFrom, y.dateFrom);
    EXPECT_EQ(x.dateTo, y.dateTo);
    EXPECT_EQ(std::tie(x.sizeFrom, x.sizeFromUnit, x.sizeTo, x.sizeToUnit, a.currentTab),
              std::tie(y.sizeFrom, y.sizeFromUnit, y.sizeTo, y.sizeToUnit, b.currentTab));
    EXPECT_EQ(std::tie(x.patternMode, x.contentForm, x.contentEncoding),
              std::tie(y.patternMode, y.contentForm, y.contentEncoding));
    EXPECT_EQ(a.language, b.language);
}

TEST(StoredSettings, WritesTheSearchFileLayoutAndReadsEveryValueBack) {
    IniDocument document;
    WriteStoredSettings(EveryValueSet(), document);
    // Compares the whole text, which fixes the order of sections and keys, their spelling and the
    // CRLF line ends.
    EXPECT_EQ(document.Serialize(),
              "[MRUList]\r\nFileList00=*.txt\r\nFileList01=*.TXT\r\nFileList=*.doc\r\n"
              "FileListCount=2\r\nPathList00=/home/ä\r\nPathList=\r\nPathListCount=1\r\n"
              "SearchInFilesList00=needle\r\nSearchInFilesList=needle\r\n"
              "SearchInFilesCount=1\r\n"
              "[Rect]\r\nRectX=-5\r\nRectY=7\r\nRectCX=800\r\nRectCY=600\r\nMaximized=1\r\n"
              "[Columns]\r\nFile=1\r\nDirectory=2\r\nSize=3\r\nAttribute=4\r\nType=5\r\n"
              "Date modified=6\r\nDate created=7\r\n"
              "[Settings]\r\nSearch for Folders=1\r\nSearch only Folders=1\r\n"
              "No Subdirectory=1\r\nMatch case=1\r\nSearch only Title=1\r\nPattern Mode=2\r\n"
              "Search for Date=1\r\n"
              "Date/Time from=2009/03/14 - 08:05:00\r\nDate/Time to=2024/02/29 - 23:59:59\r\n"
              "Search for Size=1\r\nSize from=5\r\nSize type from=1\r\nSize to=2147483647\r\n"
              "Size type to=-1\r\nSearch In Files=1\r\nSearch In Files Match case=1\r\n"
              "Search In Files Mode=1\r\nSearch In Files Encoding=2\r\n"
              "Search In Documents=1\r\nCurrent Tab=2\r\nLanguage=Japanese\r\n");
    // Goes through the serialized text rather than the document in memory, so that formatting and
    // parsing are tested too.
    ExpectSame(ReadStoredSettings(IniDocument::Parse(document.Serialize())), EveryValueSet());
}

TEST(StoredSettings, NothingStoredGivesTheDefaults) {
    const StoredSettings s = ReadStoredSettings(IniDocument());
    ExpectSame(s, StoredSettings());
    // Spelled out because the comparison above takes both sides from the same defaults and would
    // not notice a changed width.
    EXPECT_EQ(s.columnWidths, (std::array<int, 7>{150, 100, 100, 80, 80, 140, 140}));
    EXPECT_FALSE(s.hasDateFrom);
    EXPECT_EQ(s.currentTab, 0);
}

// A box without entries keeps a typed text with a count of 0; one with
// neither writes nothing, so a file written with every box empty has no
// history section. A stored text erased since is emptied, never kept.
TEST(StoredSettings, HistoriesWithoutEntriesKeepOnlyATypedText) {
    struct Case {
        const char* before;  // the document written into
        const char* patternText;
        const char* locationText;
        const char* written;
        const char* patternRead;
    };
    // Blanks alone count as no text, while " *.txt " is written with its blanks and trimmed only
    // on reading. In the last case the key already exists, so it is written empty with a count of
    // 0 instead of being left out.
    const Case cases[] = {
        {"", "", "", "", ""},
        {"", " \t", "", "", ""},
        {"", " *.txt ", "", "[MRUList]\r\nFileList= *.txt \r\nFileListCount=0\r\n", "*.txt"},
        {"", "", "/srv", "[MRUList]\r\nPathList=/srv\r\nPathListCount=0\r\n", ""},
        {"[MRUList]\r\nFileList=old\r\nFileListCount=0\r\n", "", "",
         "[MRUList]\r\nFileList=\r\nFileListCount=0\r\n", ""},
    };
    for (const Case& c : cases) {
        StoredSettings s;
        s.patterns.editText = c.patternText;
        s.locations.editText = c.locationText;
        IniDocument document = IniDocument::Parse(c.before);
        WriteStoredSettings(s, document);
        const std::string text = document.Serialize();
        // Cuts off everything from [Rect] on, leaving the history part. With no history the text
        // starts with [Rect], find gives 0 and the result is empty, as the first two cases expect.
        EXPECT_EQ(text.substr(0, text.find("[Rect]")), c.written) << c.patternText;
        const StoredSettings read = ReadStoredSettings(IniDocument::Parse(text));
        EXPECT_EQ(read.patterns.editText, c.patternRead) << c.patternText;
        EXPECT_TRUE(read.patterns.entries.empty() && read.locations.entries.empty());
    }
}

TEST(StoredSettings, KeepsTheFirst99EntriesAndReadsNoMore) {
    StoredSettings s;
    // Makes p0 to p119, of which p0 to p98 fit under the two-digit keys 00 to 98.
    for (int i = 0; i < 120; ++i)
        s.patterns.entries.push_back(std::string("p").append(std::to_string(i)));
    IniDocument document;
    WriteStoredSettings(s, document);
    EXPECT_EQ(document.Value("MRUList", "FileListCount"), "99");
    EXPECT_EQ(document.Value("MRUList", "FileList98"), "p98");
    EXPECT_EQ(document.Value("MRUList", "FileList99"), std::nullopt);

    // Puts in by hand what the writer would not produce, an entry at 99 and a count of 150, to
    // show that the reader applies the limit itself and does not rely on the count.
    document.Set("MRUList", "FileList99", "beyond");
    document.Set("MRUList", "FileListCount", "150");
    const StoredSettings back = ReadStoredSettings(document);
    // Has to be ASSERT: back() on an empty vector is undefined, so the test must stop here if
    // nothing was read.
    ASSERT_EQ(back.patterns.entries.size(), 99u);
    EXPECT_EQ(back.patterns.entries.back(), "p98");
}

TEST(StoredSettings, EntriesAreTrimmedBlankOnesSkippedAndOnlyCountedOnesRead) {
    // The count of 3 covers keys 00 to 02. The blank 01 is skipped without ending the list, so two
    // entries remain, and 03 lies beyond the count.
    const IniDocument document = IniDocument::Parse(
        "[MRUList]\nPathList00=  /tmp \t\nPathList01=   \nPathList02=/x\nPathList03=/uncounted\n"
        "PathList=  /typed  \nPathListCount=3\n"
        "FileList00=dup\nFileList01=dup\nFileListCount=2\n");
    const StoredSettings s = ReadStoredSettings(document);
    EXPECT_EQ(s.locations.entries, (std::vector<std::string>{"/tmp", "/x"}));
    EXPECT_EQ(s.locations.editText, "/typed");
    // Reading does not merge equal entries.
    EXPECT_EQ(s.patterns.entries, (std::vector<std::string>{"dup", "dup"}));
}

// Hand-edited values the controls cannot take are corrected one by one;
// the rest of the file is still read.
TEST(StoredSettings, CorrectsValuesTheControlsCannotTake) {
    const IniDocument document = IniDocument::Parse(
        "[Rect]\nMaximized=2\n[Settings]\nCurrent Tab=7\nSize type from=4\nSize type to=-3\n"
        "Size from=-20\nSize to=12abc\nMatch case=5\nLanguage=German\n"
        "Date/Time from=2009/02/30 - 08:05:00\nDate/Time to=2010/12/31\n");
    const StoredSettings s = ReadStoredSettings(document);
    EXPECT_FALSE(s.maximized) << "only 1 means maximized";
    // Too high a tab is pulled down to the last one, 7 to 2; the negative case further down goes
    // up to 0.
    EXPECT_EQ(s.currentTab, 2);
    EXPECT_EQ(s.options.sizeFromUnit, SizeUnit::NoUnit);
    EXPECT_EQ(s.options.sizeToUnit, SizeUnit::NoUnit);
    EXPECT_EQ(s.options.sizeFrom, 0u);
    // Reading stops at the first character that is no digit, so "12abc" gives 12, whereas the
    // negative -20 above becomes 0.
    EXPECT_EQ(s.options.sizeTo, 12u);
    // Any flag other than Maximized may hold more than 1: here 5 counts as set.
    EXPECT_TRUE(s.options.matchCase);
    EXPECT_EQ(s.language, "German");
    EXPECT_FALSE(s.hasDateFrom) << "30 February";
    EXPECT_TRUE(s.hasDateTo);
    EXPECT_EQ(s.options.dateTo, (LocalDateTime{2010, 12, 31, 0, 0, 0}))
        << "date part only: midnight";

    // Covers the edges of each part: a year before 1900, 29 February in and out of a leap year,
    // month 13, hour 24 and minute 60. The last row shows that the separators are free as long as
    // the numbers fit.
    const struct {
        const char* text;
        bool valid;
    } dates[] = {{"1899/12/31 - 00:00:00", false}, {"2023/02/29 - 00:00:00", false},
                 {"2024/02/29 - 00:00:00", true},  {"2009/13/01 - 00:00:00", false},
                 {"2009/01/01 - 24:00:00", false}, {"2009/01/01 - 23:60:00", false},
                 {"2009-01-01 x 23:59:59", true}};
    for (const auto& d : dates) {
        IniDocument one;
        one.Set("Settings", "Date/Time to", d.text);
        EXPECT_EQ(ReadStoredSettings(one).hasDateTo, d.valid) << d.text;
    }
    IniDocument negative;
    negative.SetNumber("Settings", "Current Tab", -1);
    EXPECT_EQ(ReadStoredSettings(negative).currentTab, 0);

    // A number that names no item of a list reads as its first.
    for (const char* mode : {"3", "-1", "x", "1.5"}) {
        IniDocument one;
        for (const char* key : {"Pattern Mode", "Search In Files Mode", "Search In Files Encoding"})
            one.Set("Settings", key, mode);
        // "1.5" is read up to the point as 1, which names the second item of each list. The other
        // texts are out of range or no number and fall back to item 0.
        const bool one1 = std::string_view(mode) == "1.5";
        const SearchOptions read = ReadStoredSettings(one).options;
        EXPECT_EQ(read.patternMode, one1 ? PatternMode::Wildcards : PatternMode::Terms) << mode;
        EXPECT_EQ(read.contentForm, one1 ? ContentForm::AllWords : ContentForm::Text) << mode;
        EXPECT_EQ(read.contentEncoding, one1 ? ContentEncoding::Utf8 : ContentEncoding::Latin1)
            << mode;
    }
}

}  // namespace
}  // namespace sorvane
