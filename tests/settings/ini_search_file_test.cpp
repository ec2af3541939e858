/*
 * Checks the two steps by which saved search settings are loaded: INI text becomes an IniDocument,
 * and SearchValuesFrom turns that document into search options and a language. The document tests
 * parse strings in memory, while the file tests write into a temporary tree and go through
 * ReadSearchFile, which answers 0 or an errno value. Missing keys are no error at either step: the
 * document answers nullopt or the caller's fallback, and the conversion fills in defaults.
 */
#include <gtest/gtest.h>

#include "settings/ini/ini_document.h"
#include "settings/ini/search_file.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

TEST(IniDocument, FindsNamesInAnyCaseAndOrderWithEitherLineEnd) {
    for (const std::string newline : {"\r\n", "\n"}) {
        // The section occurs twice in different case, and both parts must answer as one: Language
        // comes from the first, Size from out of the second. The spaces around RectX are not part
        // of its name.
        const std::string text =
            "\xEF\xBB\xBF"
            "stray=before any section" +
            newline + "[settings]" + newline + "language=German" + newline + "[Rect]" + newline +
            " RectX =12" + newline + "[SETTINGS]" + newline + "Size from=5" + newline;
        const IniDocument document = IniDocument::Parse(text);
        EXPECT_EQ(document.Value("Settings", "Language"), "German");
        EXPECT_EQ(document.Value("SETTINGS", "size FROM"), "5");
        EXPECT_EQ(document.Number("rect", "rectx", -1), 12);
        // A key ahead of the first header belongs to no section, so it must not turn up in the one
        // that follows.
        EXPECT_EQ(document.Value("Settings", "stray"), std::nullopt);
        EXPECT_EQ(document.Value("Missing", "Language"), std::nullopt);
    }
}

TEST(IniDocument, ValuesAreReadWhole) {
    // 405 characters with a space at each end, a second equals sign and a semicolon: only the
    // first equals sign splits the line, and nothing is trimmed or taken for a comment.
    const std::string longValue = " " + std::string(400, 'x') + "=y; ";
    const IniDocument document = IniDocument::Parse("[MRUList]\r\nFileList=" + longValue +
                                                    "\r\n"
                                                    "Empty=\r\nNumber=-7abc\r\nBad=abc\r\n");
    EXPECT_EQ(document.Value("MRUList", "FileList"), longValue);
    // A key with nothing after the equals sign is present, so it gives an empty string and not
    // nullopt.
    EXPECT_EQ(document.Value("MRUList", "Empty"), "");
    // Leading digits count and the rest is dropped, so -7abc gives -7; abc has none and gives the
    // fallback 3.
    EXPECT_EQ(document.Number("MRUList", "Number", 0), -7);
    EXPECT_EQ(document.Number("MRUList", "Bad", 3), 3);
}

TEST(SearchFile, ReadsEveryOptionOfTheLayout) {
    testing::TempTree tree;
    const std::string path = tree.File(
        "saved.qvr",
        "[MRUList]\r\nFileList00=old\r\nFileList=*.txt;*.doc\r\nFileListCount=1\r\n"
        "PathList=/home; /tmp\r\nSearchInFilesList= needle \r\n"
        "[Rect]\r\nRectX=0\r\n[Columns]\r\nFile=150\r\n"
        "[Settings]\r\nSearch for Folders=1\r\nSearch only Folders=1\r\nNo Subdirectory=1\r\n"
        "Match case=1\r\nSearch only Title=1\r\nSearch for Date=1\r\n"
        "Date/Time from=2009/03/14 - 08:05:00\r\nDate/Time to=2010/12/31 - 23:59:59\r\n"
        "Search for Size=1\r\nSize from=5\r\nSize type from=1\r\nSize to=2\r\nSize type to=-1\r\n"
        "Search In Files=1\r\nSearch In Files Match case=1\r\nSearch In Documents=1\r\nCurrent "
        "Tab=2\r\nLanguage=Japanese\r\n");
    IniDocument document;
    ASSERT_EQ(ReadSearchFile(path, document), 0);
    const SearchFileValues values = SearchValuesFrom(document);
    const SearchOptions& o = values.options;
    // Taken from FileList, not from the numbered entry FileList00 beside it.
    EXPECT_EQ(o.patternText, "*.txt;*.doc");
    EXPECT_EQ(o.locationsText, "/home; /tmp");
    // The document keeps the spaces around the word; the conversion to options strips them.
    EXPECT_EQ(o.contentText, "needle") << "as the box shows it after loading";
    EXPECT_TRUE(o.searchForFolders && o.searchOnlyFolders && o.noSubdirectory && o.matchCase &&
                o.searchOnlyTitle && o.searchForDate && o.searchForSize && o.searchContent &&
                o.contentMatchCase && o.searchInDocuments);
    EXPECT_EQ(o.dateFrom, (LocalDateTime{2009, 3, 14, 8, 5, 0}));
    EXPECT_EQ(o.dateTo, (LocalDateTime{2010, 12, 31, 23, 59, 59}));
    EXPECT_EQ(o.sizeFrom, 5u);
    EXPECT_EQ(o.sizeFromUnit, SizeUnit::Kilobytes);
    EXPECT_EQ(o.sizeTo, 2u);
    // A stored -1 means no unit, which differs from a missing key: that gives Bytes.
    EXPECT_EQ(o.sizeToUnit, SizeUnit::NoUnit);
    EXPECT_EQ(values.language, "Japanese");
    // A file of today, without the modes: today's terms and today's content test.
    EXPECT_EQ(o.patternMode, PatternMode::Terms);
    EXPECT_EQ(o.contentForm, ContentForm::Text);
    EXPECT_EQ(o.contentEncoding, ContentEncoding::Latin1);

    // The modes as a newer file stores them.
    document.Set("Settings", "Search In Files Mode", "2");
    document.Set("Settings", "Search In Files Encoding", "1");
    // Converted afresh because the earlier values were built before these keys were set.
    const SearchOptions modes = SearchValuesFrom(document).options;
    EXPECT_EQ(modes.contentForm, ContentForm::RegularExpression);
    EXPECT_EQ(modes.contentEncoding, ContentEncoding::Utf8);
}

TEST(SearchFile, OnlyARegularFileOfAtMost16MegabytesIsRead) {
    testing::TempTree tree;
    // Filled beforehand so that the failed read can be seen to clear it.
    IniDocument document = IniDocument::Parse("[Settings]\r\nLanguage=German\r\n");
    EXPECT_EQ(ReadSearchFile(tree.Path("missing.qvr"), document), ENOENT);
    EXPECT_EQ(document.Value("Settings", "Language"), std::nullopt) << "emptied";
    EXPECT_EQ(ReadSearchFile(tree.Folder("dir.qvr"), document), EINVAL);
    // A device that never reaches an end, so it has to be refused for its type and not by reading
    // up to the limit.
    EXPECT_EQ(ReadSearchFile("/dev/zero", document), EINVAL);
    EXPECT_EQ(
        ReadSearchFile(tree.File("big.qvr", std::string(kLargestSearchFile + 1, ' ')), document),
        EFBIG);
    EXPECT_EQ(ReadSearchFile(tree.File("empty.qvr"), document), 0);
}

TEST(SearchFile, EmptyDocumentGivesDefaults) {
    const SearchFileValues values = SearchValuesFrom(IniDocument());
    const SearchOptions& o = values.options;
    EXPECT_TRUE(o.patternText.empty() && o.locationsText.empty() && o.contentText.empty());
    EXPECT_FALSE(o.searchForFolders || o.searchForDate || o.searchForSize || o.searchContent);
    EXPECT_EQ(o.sizeFromUnit, SizeUnit::Bytes);
    // The default times span whole days, from hour 0 to 23 with second 59.
    EXPECT_EQ(o.dateFrom.hour, 0);
    EXPECT_EQ(o.dateTo.hour, 23);
    EXPECT_EQ(o.dateTo.second, 59);
    EXPECT_EQ(values.language, "");
}

}  // namespace
}  // namespace sorvane
