/*
 * Each test builds a small tree on disk, runs a whole search over it and compares what the sink
 * collected: the rows, their texts and the number of entries examined. That number and the rows
 * are checked apart, since an entry can be examined without giving a row. Paths are compared
 * without order where several are expected, because the order of a folder's entries is up to the
 * file system. The SmallTree fixture shares one tree and one set of options, which a test changes
 * before it starts the search.
 */
#include "engine/walk/directory_walk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "recording_sink.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using ::testing::ElementsAre;
using testing::RecordingSink;
using testing::TempTree;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// Three files and a folder holding two files.
class SmallTree : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.txt", "b.doc", ".profile", "sub/c.txt", "sub/d.txt"})
            m_tree.File(name, "x");
        m_options.locationsText = m_tree.Root();
    }
    // The pattern is parsed here at the time of the call, so a test must set patternText before it
    // calls Run. The pattern mode is not passed on this way; a test of modes goes through
    // PrepareSearch instead.
    RecordingSink Run(bool needsRowTexts = true) {
        RecordingSink sink(needsRowTexts);
        RunSearch(m_options, ParseNamePattern(m_options.patternText, m_options.matchCase), "",
                  sink);
        return sink;
    }
    std::string P(const std::string& relative) const { return m_tree.Path(relative); }
    // A path that is not among the rows gives the number of rows, one past the last valid index.
    std::size_t IndexOf(const RecordingSink& sink, const std::string& path) const {
        const auto paths = sink.Paths();
        return static_cast<std::size_t>(std::find(paths.begin(), paths.end(), path) -
                                        paths.begin());
    }

    TempTree m_tree;
    SearchOptions m_options;
};

TEST_F(SmallTree, CountsEveryEntryAndListsFilesByDefault) {
    const RecordingSink sink = Run();
    // The six are the five files and "sub", which is examined although it gets no row while
    // folders are not asked for.
    EXPECT_EQ(sink.searched, 6u);  // "." and ".." never count
    EXPECT_THAT(sink.Paths(), UnorderedElementsAre(P("a.txt"), P("b.doc"), P(".profile"),
                                                   P("sub/c.txt"), P("sub/d.txt")));
}

TEST_F(SmallTree, FolderRowComesBeforeTheRowsFoundInside) {
    m_options.searchForFolders = true;
    const RecordingSink sink = Run();
    // Five files and the folder. The fatal form ends the test here on a wrong number, before a row
    // is picked by index below.
    ASSERT_EQ(sink.rows.size(), 6u);
    const std::size_t folder = IndexOf(sink, P("sub"));
    EXPECT_LT(folder, IndexOf(sink, P("sub/c.txt")));
    EXPECT_LT(folder, IndexOf(sink, P("sub/d.txt")));
    const ResultRow& row = sink.rows[folder];
    EXPECT_EQ(row.directory, m_tree.Root());
    EXPECT_EQ(row.size, "");
    EXPECT_EQ(row.attribute.front(), 'D');
}

TEST_F(SmallTree, OnlyFoldersStillCountsFiles) {
    m_options.searchForFolders = m_options.searchOnlyFolders = true;
    const RecordingSink sink = Run();
    EXPECT_EQ(sink.searched, 6u);
    EXPECT_THAT(sink.Paths(), ElementsAre(P("sub")));
}

TEST_F(SmallTree, NoSubdirectoryListsButDoesNotEnterFolders) {
    m_options.noSubdirectory = m_options.searchForFolders = true;
    const RecordingSink sink = Run();
    // Three files and "sub" itself; the two files inside are not reached, so they are missing from
    // the count too.
    EXPECT_EQ(sink.searched, 4u);
    EXPECT_THAT(sink.Paths(),
                UnorderedElementsAre(P("a.txt"), P("b.doc"), P(".profile"), P("sub")));
}

TEST_F(SmallTree, NameTestAppliesToFoldersAndFilesAlike) {
    // Capitals in the pattern still find "a.txt", as case is not kept by default. "sub/c.txt" is
    // found by its own name, not because its folder matches "sub".
    m_options.patternText = "*.TXT;sub";
    m_options.searchForFolders = true;
    const RecordingSink sink = Run(false);
    EXPECT_THAT(sink.Paths(),
                UnorderedElementsAre(P("a.txt"), P("sub"), P("sub/c.txt"), P("sub/d.txt")));
    // A path listing needs no row texts beyond file and directory.
    EXPECT_EQ(sink.rows[0].size, "");
    EXPECT_EQ(sink.rows[0].attribute, "");
}

TEST_F(SmallTree, LocationThatIsAFileOrMissingGivesNothing) {
    // With a slash at the end the file's path still names no folder, so nothing is counted, not
    // even the file itself.
    for (const std::string& location : {P("a.txt"), P("missing"), P("a.txt") + "/"}) {
        m_options.locationsText = location;
        const RecordingSink sink = Run();
        EXPECT_EQ(sink.searched, 0u) << location;
        EXPECT_TRUE(sink.rows.empty()) << location;
    }
}

TEST_F(SmallTree, LocationsAreSearchedInWrittenOrderEachOnce) {
    // The third location is the first one again, written with a slash. Were it searched twice, the
    // count would be 2 + 4 + 2 = 8. The blanks around the second ";" are not part of a path.
    m_options.locationsText = P("sub") + ";" + m_tree.Root() + " ; " + P("sub") + "/";
    m_options.noSubdirectory = true;
    const RecordingSink sink = Run();
    // Without subfolders the root adds its four direct entries and does not count the files of
    // "sub" again.
    EXPECT_EQ(sink.searched, 2u + 4u);
    EXPECT_EQ(sink.rows[0].directory, P("sub") + "/");
}

TEST_F(SmallTree, StopEndsTheWalkAfterTheEntryBeingExamined) {
    // The sink asks for the stop at the third entry. There may be fewer rows than that, as "sub"
    // may be among the three and gives none.
    RecordingSink sink(true, 3);
    RunSearch(m_options, {}, "", sink);
    EXPECT_EQ(sink.searched, 3u);
    EXPECT_LE(sink.rows.size(), 3u);
}

TEST(DirectoryWalk, LinkCyclesEndAndLinksToFoldersAreFollowed) {
    TempTree tree;
    tree.File("a/f.txt");
    tree.File("outside/g.txt");
    tree.Link("a/up", "..");             // back above the location: a cycle
    tree.Link("a/self", ".");            // to its own folder
    tree.Link("a/other", "../outside");  // an ordinary folder link
    tree.Link("a/dangling", "nowhere");
    SearchOptions options;
    options.locationsText = tree.Path("a");
    options.searchForFolders = true;
    RecordingSink sink;
    RunSearch(options, {}, "", sink);
    // "outside" is entered through whichever of "other" and "up" comes
    // first in the listing; "a" itself, the location, is never entered again.
    auto paths = sink.Paths();
    const auto at = [&](const std::string& relative) {
        return std::find(paths.begin(), paths.end(), tree.Path(relative)) - paths.begin();
    };
    // Both links lead to the same "outside", which is entered once, so "g.txt" has one row. If
    // "other" is listed first, the row is "a/other/g.txt" and "a/up/outside" is a row that is not
    // entered; otherwise it is the other way round.
    const std::string g = at("a/other") < at("a/up") ? "a/other/g.txt" : "a/up/outside/g.txt";
    EXPECT_THAT(paths, UnorderedElementsAreArray({tree.Path("a/f.txt"), tree.Path("a/up"),
                                                  tree.Path("a/self"), tree.Path("a/other"),
                                                  tree.Path("a/dangling"), tree.Path("a/up/a"),
                                                  tree.Path("a/up/outside"), tree.Path(g)}));
    // A link that leads nowhere still gives a row, marked as a link and without the "D" of a
    // folder.
    EXPECT_EQ(sink.rows[static_cast<std::size_t>(at("a/dangling"))].attribute, "S");
}

TEST(DirectoryWalk, UnreadableFolderContributesNothingAndTheWalkGoesOn) {
    // Mode 0 does not keep root from reading the folder, so the hidden file would be found.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    TempTree tree;
    tree.File("closed/hidden.txt");
    tree.File("open/seen.txt");
    ::chmod(tree.Path("closed").c_str(), 0);
    SearchOptions options;
    options.locationsText = tree.Root();
    RecordingSink sink;
    RunSearch(options, {}, "", sink);
    EXPECT_THAT(sink.Paths(), ElementsAre(tree.Path("open/seen.txt")));
    // "closed", "open" and "seen.txt": the unreadable folder is counted, its content is not.
    EXPECT_EQ(sink.searched, 3u);
}

TEST(DirectoryWalk, NamesKeepTheirBytes) {
    TempTree tree;
    const std::string odd = "bad\xff\xfe name";
    const std::string newline = "two\nlines.txt";
    tree.File(odd, "x");
    tree.File(newline, "x");
    SearchOptions options;
    options.locationsText = tree.Root();
    RecordingSink sink;
    RunSearch(options, {}, "", sink);
    EXPECT_THAT(sink.Paths(), UnorderedElementsAre(tree.Root() + odd, tree.Root() + newline));
}

TEST(DirectoryWalk, FiltersRunInOrderAndFailingFoldersAreStillEntered) {
    TempTree tree;
    tree.File("small.txt", std::string(10, 'x'));
    tree.File("dir/big.txt", std::string(2048, 'x') + "needle");
    tree.File("dir/big2.txt", std::string(2048, 'x'));
    tree.Folder("dir/empty");
    ::mkfifo(tree.Path("dir/pipe.txt").c_str(), 0600);
    SearchOptions options;
    options.locationsText = tree.Root();
    options.searchForFolders = true;
    options.searchForSize = true;
    // Both ends are in bytes 1024 and 1048576. The two big files have 2054 and 2048 bytes and
    // pass, "small.txt" with 10 does not. The folders give no row either, yet "dir" has to be
    // entered to reach the big files.
    options.sizeFrom = 1;
    options.sizeFromUnit = SizeUnit::Kilobytes;  // 1 KB
    options.sizeTo = 1;
    options.sizeToUnit = SizeUnit::Megabytes;  // 1 MB
    RecordingSink sizeOnly;
    RunSearch(options, {}, "", sizeOnly);
    EXPECT_THAT(sizeOnly.Paths(),
                UnorderedElementsAre(tree.Path("dir/big.txt"), tree.Path("dir/big2.txt")));

    // The FIFO is counted but never opened: the walk must not block on it.
    options.searchForSize = false;
    options.searchContent = true;
    options.contentText = "NEEDLE";
    RecordingSink content;
    RunSearch(options, {}, "", content);
    EXPECT_THAT(content.Paths(), ElementsAre(tree.Path("dir/big.txt")));
    // Two folders, three regular files and the FIFO.
    EXPECT_EQ(content.searched, 6u);
}

TEST(DirectoryWalk, DateFilterUsesTheModificationTimeToTheSecond) {
    testing::ScopedEnv tz("TZ", "Europe/Berlin");
    TempTree tree;
    // 2021-03-28 03:30:00 local summer time (the day the clocks moved) is 01:30:00 UTC.
    tree.File("at-from", "", 1616895000);
    // One second earlier, 03:29:59 local time, is already outside, while a time equal to dateFrom
    // is inside.
    tree.File("before", "", 1616894999);
    SearchOptions options;
    options.locationsText = tree.Root();
    options.searchForDate = true;
    options.dateFrom = {2021, 3, 28, 3, 30, 0};
    options.dateTo = {2021, 3, 28, 23, 59, 59};
    RecordingSink sink;
    RunSearch(options, {}, "German", sink);
    // Fatal, because the next line reads the first row.
    ASSERT_THAT(sink.Paths(), ElementsAre(tree.Path("at-from")));
    EXPECT_EQ(sink.rows[0].dateModified, "28.03.2021 - 03:30:00");
}

// The walk reads "Search for:" in the options' mode; an invalid pattern (which
// the front ends refuse first) finds nothing rather than everything.
TEST_F(SmallTree, TheWalkTakesThePatternModeOfTheOptions) {
    // The second pattern finds ".profile" by "*e" and leaves out "a.txt" by "[!a]". In the third,
    // "^A" finds "a.txt" because case is not kept. "[" is never closed and therefore invalid.
    const struct {
        PatternMode mode;
        const char* pattern;
        std::vector<std::string> found;
    } cases[] = {
        {PatternMode::Terms, "*.txt", {"a.txt", "sub/c.txt", "sub/d.txt"}},
        {PatternMode::Wildcards, "[!a]*.txt;*e", {".profile", "sub/c.txt", "sub/d.txt"}},
        {PatternMode::RegularExpression, "^\\.|^A", {".profile", "a.txt"}},
        {PatternMode::Wildcards, "[", {}},
    };
    for (const auto& c : cases) {
        m_options.patternMode = c.mode;
        m_options.patternText = c.pattern;
        // The pattern is parsed from the options in here, mode included, so the search below takes
        // the finished context.
        const SearchContext context = PrepareSearch(m_options, "", RunExtras{.maxJobs = 4});
        RecordingSink sink;
        RunSearch(context, sink);
        std::vector<std::string> expected;
        for (const std::string& name : c.found)
            expected.push_back(P(name));
        EXPECT_THAT(sink.Paths(), UnorderedElementsAreArray(expected)) << c.pattern;
        // An invalid pattern does not end the walk: the entries are still examined, they just
        // match nothing.
        EXPECT_EQ(sink.searched, 6u) << c.pattern;
    }
}

}  // namespace
}  // namespace sorvane
