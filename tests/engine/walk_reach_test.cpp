// What the walk reaches: each folder once, pseudo file systems left out,
// any depth with few descriptors, and what it cannot search reported.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/walk/directory_walk.h"
#include "engine/walk/walk_seams.h"
#include "platform/fs/directory_listing.h"
#include "recording_sink.h"
#include "support/child_process.h"
#include "support/deep_tree.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Pair;
using testing::RecordingSink;
using testing::TempTree;
using ::testing::UnorderedElementsAre;

RecordingSink Search(const std::string& locations, bool folders = false, bool rowTexts = true) {
    SearchOptions options;
    options.locationsText = locations;
    options.searchForFolders = folders;
    RecordingSink sink(rowTexts);
    RunSearch(options, {}, "", sink);
    return sink;
}

std::size_t CountEnding(const std::vector<std::string>& paths, const std::string& end) {
    return static_cast<std::size_t>(std::count_if(paths.begin(), paths.end(), [&](const auto& p) {
        return p.size() >= end.size() && p.compare(p.size() - end.size(), end.size(), end) == 0;
    }));
}

// A mount made for one test, taken away when it ends; skips the test where
// mounting is not permitted.
class ScopedMount {
public:
    ScopedMount(const char* source, const std::string& target, const char* type,
                unsigned long flags) {
        m_target = target;
        m_mounted = ::mount(source, target.c_str(), type, flags, nullptr) == 0;
        m_error = errno;
    }
    ~ScopedMount() {
        if (m_mounted)
            ::umount2(m_target.c_str(), MNT_DETACH);
    }
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    bool Mounted() const { return m_mounted; }
    int Error() const { return m_error; }

private:
    std::string m_target;
    bool m_mounted = false;
    int m_error = 0;
};

TEST(WalkReach, FolderReachedByManyPathsIsEnteredOnce) {
    TempTree tree;
    tree.File("target/x.txt");
    tree.File("target/inner/y.txt");
    tree.Link("a/l1", "../target");
    tree.Link("a/l2", "../target");
    tree.Link("a/b/l3", "../../target");
    tree.Link("a/l4", "../target/inner");
    const RecordingSink sink = Search(tree.Path("a"));
    EXPECT_EQ(CountEnding(sink.Paths(), "/x.txt"), 1u);
    EXPECT_EQ(CountEnding(sink.Paths(), "/y.txt"), 1u);
    EXPECT_EQ(sink.searched, 4u + 1u + 2u + 1u);  // a, a/b, target, target/inner

    // A location is entered as itself, never through a link from another.
    const RecordingSink both = Search(tree.Path("a") + ";" + tree.Path("target"));
    EXPECT_THAT(both.Paths(), Contains(tree.Path("target/x.txt")));
    EXPECT_EQ(CountEnding(both.Paths(), "/x.txt"), 1u);
    EXPECT_EQ(CountEnding(both.Paths(), "/y.txt"), 1u);
    EXPECT_EQ(both.searched, 8u);
}

TEST(WalkReach, FolderSwappedJustBeforeTheWalkOpensItIsKnownAsTheFolderOpened) {
    // The listing names "a"; by the time the walk opens it, "a" is the
    // folder that was "out/c", and what was "a" lies behind the link inside
    // it. Known by its listing's name rather than by what was opened, the
    // folder behind the link would count as entered and be left out.
    TempTree tree;
    tree.File("loc/a/a.txt");
    tree.File("out/c/c.txt");
    tree.Link("out/c/back", tree.Path("out/c"));
    SearchOptions options;
    options.locationsText = tree.Path("loc");
    SearchContext context = MakeSearchContext(options, {}, "");
    context.seams.mayStartThread = [] { return false; };
    int swapped = -1;
    context.seams.beforeOpen = [&](OpenPurpose purpose, std::string_view name) {
        if (purpose == OpenPurpose::ListByWalk && name == "a" && swapped < 0)
            swapped = ::renameat2(AT_FDCWD, tree.Path("loc/a").c_str(), AT_FDCWD,
                                  tree.Path("out/c").c_str(), RENAME_EXCHANGE) == 0
                          ? 0
                          : errno;
    };
    RecordingSink sink;
    RunSearch(context, sink);
    if (swapped != 0)
        GTEST_SKIP() << "no exchange of folders here: " << std::strerror(swapped);
    EXPECT_THAT(sink.Paths(),
                UnorderedElementsAre(tree.Path("loc/a/c.txt"), tree.Path("loc/a/back/a.txt")));
}

TEST(WalkReach, BindMountOfAFolderInsideItselfIsEnteredOnce) {
    TempTree tree;
    tree.File("b/f.txt");
    tree.Folder("b/x/in");
    const ScopedMount mount(tree.Path("b").c_str(), tree.Path("b/x/in"), nullptr, MS_BIND);
    if (!mount.Mounted())
        GTEST_SKIP() << "mounting is not permitted here: " << std::strerror(mount.Error());
    const RecordingSink sink = Search(tree.Path("b"), true);
    EXPECT_THAT(sink.Paths(),
                UnorderedElementsAre(tree.Path("b/f.txt"), tree.Path("b/x"), tree.Path("b/x/in")));
}

TEST(WalkReach, PseudoFileSystemIsNotCrossedIntoButSearchedAsALocation) {
    TempTree tree;
    tree.File("f.txt");
    tree.Folder("p");
    tree.Link("link", "p");
    const ScopedMount mount("proc", tree.Path("p"), "proc", 0);
    if (!mount.Mounted())
        GTEST_SKIP() << "mounting is not permitted here: " << std::strerror(mount.Error());
    const RecordingSink outside = Search(tree.Root(), true);
    EXPECT_THAT(outside.Paths(),
                UnorderedElementsAre(tree.Path("f.txt"), tree.Path("p"), tree.Path("link")));
    // Reported once, through whichever name the listing gives first.
    EXPECT_THAT(outside.pseudoSkipped,
                ElementsAre(AnyOf(tree.Path("p") + "/", tree.Path("link") + "/")));

    SearchOptions options;
    options.locationsText = tree.Path("p");
    options.noSubdirectory = true;
    options.searchForFolders = true;
    options.patternText = "self";
    RecordingSink inside;
    RunSearch(options, ParseNamePattern(options.patternText, false), "", inside);
    EXPECT_THAT(inside.Paths(), Contains(tree.Path("p/self")));
    EXPECT_TRUE(inside.pseudoSkipped.empty());
}

// Whether the listing of `fd` gives "d" before "f.txt".
bool FolderComesFirst(int fd) {
    FolderEntries entries;
    entries.ReadAll(fd);
    DirectoryEntry entry;
    while (entries.Next(entry)) {
        if (entry.name == "d")
            return true;
        if (entry.name == "f.txt")
            return false;
    }
    return false;
}

TEST(WalkReach, DeepTreeIsSearchedWholeInOrderWithFewDescriptors) {
    // Every level holds "f.txt" and the next level "d": where the file comes
    // after the folder, the walk must come back to a level it had to close.
    constexpr std::size_t kDepth = 3000;
    TempTree tree(testing::MemoryFolder());
    const testing::DeepTree deep(tree.Root(), kDepth, true);
    ASSERT_TRUE(deep.Complete());

    // The files in walk order: level k's file before or after all deeper ones.
    std::vector<bool> folderFirst;
    int fd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t level = 0; level < kDepth; ++level) {
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        folderFirst.push_back(FolderComesFirst(fd));
    }
    ::close(fd);
    std::vector<std::size_t> before;
    std::vector<std::size_t> after;
    for (std::size_t level = 0; level < kDepth; ++level)
        (folderFirst[level] ? after : before).push_back(level + 1);
    std::ostringstream expected;
    for (std::size_t level : before)
        expected << level << ' ';
    std::reverse(after.begin(), after.end());
    for (std::size_t level : after)
        expected << level << ' ';

    const std::string found = testing::RunInChild([&] {
        testing::LowerLimit(RLIMIT_NOFILE, 24);
        SearchOptions options;
        options.locationsText = tree.Root();
        options.patternText = "f.txt";
        RecordingSink sink;
        RunSearch(options, ParseNamePattern(options.patternText, false), "", sink);
        std::ostringstream text;
        for (const ResultRow& row : sink.rows)
            if (row.file == "f.txt")
                text << (row.directory.size() - tree.Root().size()) / 2 << ' ';
        text << "| searched " << sink.searched << " unreadable " << sink.unreadable.size();
        return text.str();
    });
    EXPECT_EQ(found,
              expected.str() + "| searched " + std::to_string(2 * kDepth + 1) + " unreadable 0");
}

TEST(WalkReach, EntriesOfAFolderThatCannotBeEnteredAreRowsInEveryForm) {
    TempTree tree;
    tree.File("closed/a.txt", "x");
    tree.File("closed/.hidden", "x");
    tree.Folder("closed/sub");
    ::chmod(tree.Root().c_str(), 0755);
    ::chmod(tree.Path("closed").c_str(), 0744);  // others may list it, not enter it
    const std::string inside = tree.Path("closed") + "/";
    const std::string result = testing::RunInChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return std::string("no other user");
        std::ostringstream text;
        for (bool rowTexts : {false, true}) {
            const RecordingSink sink = Search(tree.Root(), true, rowTexts);
            std::vector<std::string> rows;
            for (const ResultRow& row : sink.rows) {
                if (row.directory != inside)
                    continue;
                std::string line = row.file;
                for (int column = kColumnSize; column < kColumnCount; ++column)
                    line += "|" + row.Text(column);
                rows.push_back(line);
            }
            std::sort(rows.begin(), rows.end());
            for (const std::string& row : rows)
                text << row << "\n";
            for (const auto& [path, error] : sink.unreadable)
                text << "unreadable " << path << " " << std::strerror(error) << "\n";
            text << "unexamined " << sink.unexamined.size() << "\n";
        }
        return text.str();
    });
    if (result == "no other user")
        GTEST_SKIP() << "cannot run as another user here";
    const std::string unreadable = "unreadable " + inside + "sub/ Permission denied\n";
    // The same entries in both forms; the row texts are those the name and
    // the listing tell (size and dates unknown), the path listing makes no stat.
    EXPECT_EQ(result, ".hidden|||||\na.txt|||||\nsub|||||\n" + unreadable + "unexamined 0\n" +
                          ".hidden||H|HIDDEN||\na.txt|| |TXT||\nsub||D|||\n" + unreadable +
                          "unexamined 3\n");
}

TEST(WalkReach, EntriesGoneBeforeTheyAreExaminedAreReportedOnce) {
    // Removes every other entry of the location while the first is counted:
    // the listing, read before, still names them.
    class RemovingSink : public RecordingSink {
    public:
        explicit RemovingSink(TempTree& tree) : m_tree(tree) {}
        void OnEntrySearched(std::string_view directory, std::string_view name) override {
            RecordingSink::OnEntrySearched(directory, name);
            if (searched != 1)
                return;
            for (const char* other : {"f1.txt", "f2.txt", "dir/g.txt", "dir", "link"})
                if (name != other)
                    ::remove(m_tree.Path(other).c_str());
            first = std::string(name);
        }
        std::string first;

    private:
        TempTree& m_tree;
    };
    TempTree tree;
    tree.File("f1.txt");
    tree.File("f2.txt");
    tree.File("dir/g.txt");
    tree.Link("link", "f1.txt");
    SearchOptions options;
    options.locationsText = tree.Root();
    options.searchForFolders = true;
    RemovingSink sink(tree);
    RunSearch(options, {}, "", sink);
    ASSERT_EQ(sink.searched, 4u);
    if (sink.first == "dir")
        GTEST_SKIP() << "the folder came first: nothing was removed";
    EXPECT_THAT(sink.Paths(), ElementsAre(tree.Root() + sink.first));
    std::vector<std::string> gone;
    for (const char* name : {"f1.txt", "f2.txt", "dir", "link"})
        if (sink.first != name)
            gone.push_back(tree.Root() + name);
    EXPECT_THAT(sink.vanished, ::testing::UnorderedElementsAreArray(gone));
}

TEST(WalkReach, UnreadableLocationsAreReportedWithTheReason) {
    TempTree tree;
    tree.File("file.txt");
    const RecordingSink sink =
        Search(tree.Path("missing") + ";" + tree.Path("file.txt") + ";" + tree.Root());
    EXPECT_THAT(sink.unreadable, ElementsAre(Pair(tree.Path("missing") + "/", ENOENT),
                                             Pair(tree.Path("file.txt") + "/", ENOTDIR)));
    EXPECT_THAT(sink.Paths(), ElementsAre(tree.Path("file.txt")));
}

}  // namespace
}  // namespace sorvane
