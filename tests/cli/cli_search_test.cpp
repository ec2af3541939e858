// What the built sorvane-find searches and how it ends, run end to end on
// trees made here, without a shell: exit statuses, interruption, unreadable
// locations, deep trees, --stats, exclusions, one file system, content
// encodings and capped jobs.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "run_find.h"
#include "support/deep_tree.h"
#include "support/temp_tree.h"

extern char** environ;

namespace {

using ::testing::UnorderedElementsAreArray;
using namespace sorvane::testing::find;
using sorvane::testing::TempTree;

// Suits the trees of this file, whose names hold no line ends.
std::vector<std::string> Lines(const std::string& text) {
    return Split(text, '\n');
}

TEST(SorvaneFind, ExitStatusTellsFoundNothingFoundAndUsageError) {
    sorvane::testing::TempTree tree;
    tree.File("a.txt", "hello");
    EXPECT_EQ(RunFind({"--in", tree.Root(), "--for", "*.txt"}).status, 0);
    // The one file counts as searched although its name does not match; the location itself is not
    // counted.
    const Outcome none = RunFind({"--in", tree.Root(), "--for", "*.doc", "--stats"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "found 0 searched 1\n");
    const Outcome bad = RunFind({"--in", tree.Root(), "--date-from", "yesterday"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.err, ::testing::HasSubstr("bad date 'yesterday'"));
    EXPECT_EQ(RunFind({"--in", tree.Path("missing")}).status, 2);  // no location could be read
}

TEST(SorvaneFind, InterruptPrintsWhatWasFoundAndExits130) {
    // More output than the pipe and the command's buffer hold: the command
    // cannot finish before this test reads on, and this test reads on only
    // once the command has taken the signal, so it surely takes it while
    // it walks.
    sorvane::testing::TempTree tree;
    // With at least 82 bytes a line, 3000 lines come to more than 246,000 bytes, well above the
    // 65,536 a Linux pipe holds by default.
    const std::string longName(80, 'n');
    for (int i = 0; i < 3000; ++i)
        tree.File(longName + std::to_string(i));
    const Child child = Start({"--in", tree.Root(), "--stats"});
    // Must hold before the kill below: a pid of 0 or -1 would send the signal to a whole group of
    // processes, this test included.
    ASSERT_GT(child.pid, 0);
    // The first output byte shows the walk has begun.
    char first = 0;
    // Blocks until the command has written something. A signal sent earlier could arrive before
    // anything was found. The byte is gone from the pipe and is put back in front of the output
    // later.
    ASSERT_EQ(::read(child.out, &first, 1), 1);
    ::kill(child.pid, SIGINT);
    // Has to come before Finish, which reads the pipe empty and would let the command run on to
    // its normal end.
    EXPECT_TRUE(WaitUntilSignalTaken(child.pid, SIGINT));
    const Outcome outcome = Finish(child);
    // 128 plus 2, the number of SIGINT, as shells report a command ended by that signal.
    EXPECT_EQ(outcome.status, 130);
    const std::string out = first + outcome.out;
    const std::string& err = outcome.err;
    const auto lines = Split(out, '\n');
    EXPECT_GT(lines.size(), 0u);
    EXPECT_LT(lines.size(), 3000u);
    // All entries are files and match, so found and searched are equal. Both must also equal the
    // lines printed, which shows that what was found before the signal was written out.
    EXPECT_EQ(err, "found " + std::to_string(lines.size()) + " searched " +
                       std::to_string(lines.size()) + "\n");
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind(tree.Root() + longName, 0), 0u) << line;  // no line cut short
}

TEST(SorvaneFind, UnreadableLocationIsReportedAndTheOthersAreSearched) {
    sorvane::testing::TempTree tree;
    tree.File("full/a.txt");
    tree.Folder("empty");
    // Locations are separated by ';'. One that cannot be read is reported on stderr and does not
    // change the exit status as long as another one gives a result.
    const Outcome some = RunFind({"--in", "/nonexistent;" + tree.Path("full")});
    EXPECT_EQ(some.err, "sorvane-find: cannot read /nonexistent: No such file or directory\n");
    EXPECT_EQ(some.out, tree.Path("full/a.txt") + "\n");
    EXPECT_EQ(some.status, 0);
    // A location was read and nothing found: 1; no location could be read: 2.
    EXPECT_EQ(RunFind({"--in", "/nonexistent;" + tree.Path("empty")}).status, 1);
    // A file given as a location fails as well, with a message of its own, and the messages come
    // in the order of the locations.
    const Outcome none = RunFind({"--in", tree.Path("full/a.txt") + ";/nonexistent"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "sorvane-find: cannot read " + tree.Path("full/a.txt") +
                            ": Not a directory\n"
                            "sorvane-find: cannot read /nonexistent: No such file or directory\n");
}

TEST(SorvaneFind, DeepTreeIsSearchedWholeWithFewDescriptorsAndASmallStack) {
    sorvane::testing::TempTree tree(sorvane::testing::MemoryFolder());
    const sorvane::testing::DeepTree deep(tree.Root(), 20000);
    // Without the full depth the expected path and counts below would not apply, so the test stops
    // here.
    ASSERT_TRUE(deep.Complete());
    // The limits are set in the child before the command starts, so they do not bind the test
    // itself.
    const Outcome outcome =
        RunFindPrepared({"--in", tree.Root(), "--for", "leaf.txt", "--stats"}, [] {
            // With 256 descriptors for 20,000 levels, a walk that keeps one open for each level
            // fails. A stack of 1 MiB leaves about 52 bytes a level, too little for one call per
            // level.
            const struct rlimit files { 256, 256 };
            const struct rlimit stack { 1024 * 1024, 1024 * 1024 };
            ::setrlimit(RLIMIT_NOFILE, &files);
            ::setrlimit(RLIMIT_STACK, &stack);
        });
    EXPECT_EQ(outcome.status, 0);
    // Compared inside EXPECT_TRUE so that a failure prints the size of the output and not a path
    // tens of thousands of characters long.
    EXPECT_TRUE(outcome.out == deep.LeafPath() + "\n") << outcome.out.size();
    // 20,000 folders and the leaf file.
    EXPECT_EQ(outcome.err, "found 1 searched 20001\n");
}

TEST(SorvaneFind, StatsCountWhatCouldNotBeSearched) {
    sorvane::testing::TempTree tree;
    tree.File("closed/sub/hidden.txt");
    tree.File("open.txt");
    tree.Folder("p");
    ::chmod(tree.Root().c_str(), 0755);
    ::chmod(tree.Path("closed").c_str(), 0744);  // others may list it, not enter it
    // Mounting needs privileges the test may not have. The result is kept, because the expected
    // statistics and the clean-up depend on it.
    const bool mounted = ::mount("proc", tree.Path("p").c_str(), "proc", 0, nullptr) == 0;
    const Outcome outcome = RunFindPrepared({"--in", tree.Root(), "--stats"}, [] {
        // The group has to change first: after setuid the process no longer has the right to
        // change it. Status 99 tells the test that the switch failed, and _exit ends the child
        // without running exit handlers inherited from the test.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
    });
    // Unmounted before the skip and the checks below, since a mount left in place would keep the
    // tree from being removed.
    if (mounted)
        ::umount2(tree.Path("p").c_str(), MNT_DETACH);
    if (outcome.status == 99)
        GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(outcome.out, tree.Path("open.txt") + "\n");
    // The four searched are closed, closed/sub, open.txt and p. The name sub can be listed, but
    // opening it is denied, so hidden.txt is not reached. A mounted p is itself counted and then
    // not entered.
    EXPECT_EQ(outcome.err, std::string("found 1 searched 4\n"
                                       "folders not opened 1: Permission denied\n") +
                               (mounted ? "pseudo file systems skipped 1\n" : ""));

    // A file whose content cannot be read is counted, not passed over in silence.
    tree.File("private.txt", "needle");
    tree.File("public.txt", "needle");
    ::chmod(tree.Path("private.txt").c_str(), 0600);
    ::chmod(tree.Path("public.txt").c_str(), 0644);
    const Outcome content = RunFindPrepared(
        {"--in", tree.Root(), "--no-subdirectory", "--content", "needle", "--stats"}, [] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    EXPECT_EQ(content.out, tree.Path("public.txt") + "\n");
    // Without subfolders the five are closed, p and the three files at the top. open.txt can be
    // read but is empty, so private.txt is the one file not opened.
    EXPECT_EQ(content.err, "found 1 searched 5\nfiles not opened 1: Permission denied\n");
}

TEST(SorvaneFindExclude, LeavesOutNamesAndFolderPaths) {
    // Six files and seven folders make the 13 entries that the unfiltered case counts.
    TempTree tree;
    tree.File(".git/objects/ab");
    tree.File("node_modules/m.js");
    tree.File("src/main.c");
    tree.File("src/gen/out.c");
    tree.File("docs/gen/page.md");
    tree.File("notes.TXT");
    const std::string root = tree.Root();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> found;  // below the root
        // The whole text expected on stderr. An excluded folder counts once, and what lies in it
        // counts neither as searched nor as excluded.
        std::string stats;
    };
    // A glob without a slash is tested against names at any depth, one with a slash against the
    // path: gen takes out both folders of that name, src/gen just one. Case is ignored unless
    // --match-case is given, so .GIT leaves out .git. With gen, two folders and one file in each
    // go, and 13 - 4 leaves 9 searched.
    const Case cases[] = {
        {{},
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "src/gen/out.c", "docs/gen/page.md",
          "notes.TXT"},
         "found 6 searched 13\n"},
        {{"--exclude", ".GIT", "--exclude=node_modules"},
         {"src/main.c", "src/gen/out.c", "docs/gen/page.md", "notes.TXT"},
         "found 4 searched 8\nentries excluded 2\n"},
        {{"--exclude", "*.txt"},
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "src/gen/out.c",
          "docs/gen/page.md"},
         "found 5 searched 12\nentries excluded 1\n"},
        {{"--exclude", "*.txt", "--match-case"},
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "src/gen/out.c", "docs/gen/page.md",
          "notes.TXT"},
         "found 6 searched 13\n"},
        {{"--exclude", "gen"},
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "notes.TXT"},
         "found 4 searched 9\nentries excluded 2\n"},
        {{"--exclude", "src/gen"},  // relative: below the location
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "docs/gen/page.md", "notes.TXT"},
         "found 5 searched 11\nentries excluded 1\n"},
        {{"--exclude", "./src/gen"},
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "docs/gen/page.md", "notes.TXT"},
         "found 5 searched 11\nentries excluded 1\n"},
        {{"--exclude", "./docs/"},
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "src/gen/out.c", "notes.TXT"},
         "found 5 searched 10\nentries excluded 1\n"},
        {{"--exclude", "gen/"},  // a path: no "gen" at the top, so nothing is left out
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "src/gen/out.c", "docs/gen/page.md",
          "notes.TXT"},
         "found 6 searched 13\n"},
        {{"--exclude", root + "docs/gen/", "--exclude", "/elsewhere/src"},  // absolute
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "src/gen/out.c", "notes.TXT"},
         "found 5 searched 11\nentries excluded 1\n"},
        {{"--exclude", "*/gen", "--exclude", "[.n]*"},  // .git, node_modules, notes.TXT
         {"src/main.c"},
         "found 1 searched 3\nentries excluded 5\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--in", root, "--stats"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome outcome = RunFind(args);
        std::vector<std::string> expected;
        for (const std::string& path : c.found)
            expected.push_back(root + path);
        // Labels a failure with the last argument of the case, which for most of them is the glob
        // under test.
        const std::string given = c.args.empty() ? "" : c.args.back();
        EXPECT_THAT(Lines(outcome.out), UnorderedElementsAreArray(expected)) << given;
        EXPECT_EQ(outcome.err, c.stats) << given;
        EXPECT_EQ(outcome.status, 0) << given;
    }
}

// A relative location: absolute globs are tested against its full path.
TEST(SorvaneFindExclude, AbsoluteGlobsSeeTheFullPathOfARelativeLocation) {
    TempTree tree;
    tree.File("a/keep.txt");
    tree.File("a/b/left.txt");
    const std::string cwd = tree.Path("a");
    // The working directory is changed in the child, because it belongs to the whole process and
    // the test's own must stay. The lambda may hold cwd by reference, as the string outlives the
    // call.
    const Outcome outcome =
        RunFindPrepared({"--in", ".", "--exclude", tree.Root() + "a/b", "--stats"}, [&cwd] {
            if (::chdir(cwd.c_str()) != 0)
                ::_exit(99);
        });
    // Results keep the location as it was typed, although the glob was compared with the full
    // path.
    EXPECT_EQ(outcome.out, "./keep.txt\n");
    EXPECT_EQ(outcome.err, "found 1 searched 1\nentries excluded 1\n");
}

// An excluded folder is not read through a link to it, met before or after
// it: the links are left out as the folder is, with the walk alone too.
TEST(SorvaneFindExclude, LinksLeadIntoNoExcludedFolder) {
    TempTree tree;
    tree.File("real/keep.txt");
    tree.File("real/two/f.txt");
    // The names of the two links match none of the globs below, so they can be left out only
    // because of the folder they lead to.
    tree.Link("alink", "real/two");
    tree.Link("zlink", "real/two");
    const std::vector<std::vector<std::string>> cases = {
        {"--exclude", "real/two"},
        {"--exclude", "two"},
        {"--exclude", "./real/two/", "--jobs", "1"},
        {"--exclude", tree.Root() + "real/t*"},
    };
    for (const std::vector<std::string>& c : cases) {
        std::vector<std::string> args = {"--in", tree.Root(), "--stats"};
        args.insert(args.end(), c.begin(), c.end());
        const Outcome outcome = RunFind(args);
        EXPECT_EQ(outcome.out, tree.Path("real/keep.txt") + "\n") << c[1];
        // Searched are real and keep.txt; excluded are the folder two and both links.
        EXPECT_EQ(outcome.err, "found 1 searched 2\nentries excluded 3\n") << c[1];
        EXPECT_EQ(outcome.status, 0) << c[1];
    }
}

// A tmpfs mounted in the tree lies on another device: not entered. A bind
// mount of a folder on the tree's own file system keeps its device: entered.
TEST(SorvaneFindOneFileSystem, OtherDevicesAreNotEntered) {
    TempTree tree;
    TempTree outside;  // the same file system as the tree
    tree.File("here.txt");
    const std::string mounted = tree.Folder("tmpfs");
    const std::string bound = tree.Folder("bind");
    outside.File("bound.txt");
    if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root in a mount namespace)";
    // The bind mount may fail on its own. The test then goes on without it, and the lists of
    // expected paths are shortened to suit.
    const bool bindMounted =
        ::mount(outside.Root().c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) == 0;
    {
        // Created after the mount, so the file lies on the tmpfs and not in the folder beneath it.
        const std::string inside = mounted + "/inside.txt";
        std::FILE* f = std::fopen(inside.c_str(), "w");
        if (f != nullptr)
            std::fclose(f);
    }
    // Both start zeroed. Should neither stat succeed, the device numbers are equal and the
    // assertion below stops the test.
    struct stat treeStatus {
    }, mountStatus{};
    ::stat(tree.Root().c_str(), &treeStatus);
    ::stat(mounted.c_str(), &mountStatus);
    // Read while the mounts are in place, but asserted after they are gone, since a failed
    // assertion returns at once and would leave them behind.
    const bool otherDevice = treeStatus.st_dev != mountStatus.st_dev;

    const Outcome all = RunFind({"--in", tree.Root(), "--stats"});
    const Outcome one = RunFind({"--in", tree.Root(), "--stats", "--one-file-system"});
    if (bindMounted)
        ::umount2(bound.c_str(), MNT_DETACH);
    ::umount2(mounted.c_str(), MNT_DETACH);
    ASSERT_TRUE(otherDevice);

    std::vector<std::string> expectedAll = {tree.Path("here.txt"), mounted + "/inside.txt"};
    std::vector<std::string> expectedOne = {tree.Path("here.txt")};
    if (bindMounted) {
        expectedAll.push_back(bound + "/bound.txt");
        expectedOne.push_back(bound + "/bound.txt");
    }
    EXPECT_THAT(Lines(all.out), UnorderedElementsAreArray(expectedAll));
    EXPECT_THAT(Lines(one.out), UnorderedElementsAreArray(expectedOne));
    // The 2 added are the folders tmpfs and bind. The tmpfs one is counted as an entry and then
    // not entered, which the last line reports.
    EXPECT_EQ(one.err, "found " + std::to_string(expectedOne.size()) + " searched " +
                           std::to_string(expectedOne.size() + 2) +
                           "\nother file systems skipped 1\n");
    EXPECT_EQ(one.status, 0);
}

// --- content encoding --------------------------------------------------------

TEST(SorvaneFindContentEncoding, Utf8FindsTextInAnyScript) {
    TempTree tree;
    // The same German word is stored as UTF-8 here and as Latin-1 in latin1.txt, so the files
    // found show which encoding was searched.
    tree.File("german.txt",
              "Die Gr\xc3\xb6\xc3\x9f"
              "e der Datei");                                                       // Größe
    tree.File("japanese.txt", "\xe5\x85\xa8\xe6\x96\x87\xe6\xa4\x9c\xe7\xb4\xa2");  // 全文検索
    tree.File("russian.txt",
              "\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba \xd1\x84\xd0\xb0\xd0\xb9"
              "\xd0\xbb\xd0\xbe\xd0\xb2");  // Поиск файлов
    tree.File("latin1.txt",
              "Die Gr\xf6\xdf"
              "e");  // Größe in Latin-1
    struct Case {
        const char* text;
        const char* encoding;  // nullptr: the default
        std::vector<std::string> found;
    };
    // The text is given in UTF-8 whatever the encoding searched. For latin-1 it must match the
    // single bytes F6 and DF. Japanese and Cyrillic letters have no Latin-1 form, so those cases
    // find nothing. A literal is broken after \x9f so that the e is not read as part of the
    // escape.
    const Case cases[] = {
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         "utf-8",
         {"german.txt"}},
        {"gR\xc3\xb6\xc3\x9f"
         "E",
         "utf-8",
         {"german.txt"}},  // A to Z fold
        {"GR\xc3\x96\xc3\x9f"
         "E",
         "utf-8",
         {"german.txt"}},  // and so do Ö and ö
        {"\xe6\xa4\x9c\xe7\xb4\xa2", "utf-8", {"japanese.txt"}},
        {"\xd0\xbf\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba", "utf-8", {"russian.txt"}},  // п finds П
        {"\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba", "utf-8", {"russian.txt"}},
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         "latin-1",
         {"latin1.txt"}},
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         nullptr,
         {"latin1.txt"}},
        {"\xe6\xa4\x9c\xe7\xb4\xa2", "latin-1", {}},
        {"gr\xc3\xb6\xc3\x9f"
         "e",
         "any",
         {"german.txt", "latin1.txt"}},
        {"\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba", nullptr, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--in", tree.Root(), "--content", c.text};
        // Without an encoding the option is left out altogether, so the case tests the command's
        // own default.
        if (c.encoding != nullptr)
            args.insert(args.end(), {"--content-encoding", c.encoding});
        const Outcome outcome = RunFind(args);
        std::vector<std::string> expected;
        for (const std::string& name : c.found)
            expected.push_back(tree.Path(name));
        EXPECT_THAT(Lines(outcome.out), UnorderedElementsAreArray(expected))
            << c.text << " " << (c.encoding ? c.encoding : "default");
        // A text that finds nothing, even one that the encoding cannot express, ends with status 1
        // like any empty result, not with the 2 of a usage error.
        EXPECT_EQ(outcome.status, c.found.empty() ? 1 : 0) << c.text;
    }
}

// How TEXT is read: every word anywhere, or an expression within a line; one
// that cannot be compiled ends the command before anything is searched.
TEST(SorvaneFindContentForms, WordsAndExpressionsFindWhatTheySay) {
    TempTree tree;
    // The three files differ in what stands on one line: invoice.txt has Total and 2026 together,
    // split.txt has a line end between them, and other.txt holds its two words on separate lines.
    tree.File("invoice.txt", "Invoice no. 17\nTotal: 2026 EUR\n");
    tree.File("other.txt", "invoice without a year\n2026\n");
    tree.File("split.txt", "Total:\n2026 EUR\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> found;
    };
    // Words may stand in any order and on different lines, so "2026 invoice" also finds other.txt;
    // EUR then rules that file out. In an expression ^ and $ mark the ends of a line, and the dot
    // matches the space in invoice.txt but not the line end in split.txt. With case matched,
    // ^invoice passes over "Invoice".
    const Case cases[] = {
        {{"--content-all", "--content", "2026 invoice"}, {"invoice.txt", "other.txt"}},
        {{"--content-all", "--content", "2026 invoice EUR"}, {"invoice.txt"}},
        {{"--content-regex", "--content", "^Total: \\d+ EUR$"}, {"invoice.txt"}},
        {{"--content-regex", "--content", "Total:.2026"}, {"invoice.txt"}},  // never across lines
        {{"--content-regex", "--content-match-case", "--content", "^invoice"}, {"other.txt"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--in", tree.Root()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<std::string> expected;
        for (const std::string& name : c.found)
            expected.push_back(tree.Path(name));
        EXPECT_THAT(Lines(RunFind(args).out), UnorderedElementsAreArray(expected)) << c.args[2];
    }
    // The group is not closed, so the expression cannot be compiled; the message repeats it behind
    // the reason.
    const Outcome bad = RunFind({"--in", tree.Root(), "--content-regex", "--content", "(a"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err,
              "sorvane-find: The text of \"Search content\" cannot be used as a pattern:\n"
              "missing ): (a\n");
    EXPECT_TRUE(bad.out.empty());
}

// --- jobs --------------------------------------------------------------------

TEST(SorvaneFindJobs, FewerJobsFindTheSameRowsInTheSameOrder) {
    TempTree tree;
    for (int i = 0; i < 120; ++i)
        for (int k = 0; k < 5; ++k)
            tree.File(std::string("d")
                          .append(std::to_string(i))
                          .append("/f")
                          .append(std::to_string(k))
                          .append(".txt"),
                      k % 2 == 0 ? "a needle here" : "nothing");
    // The first round compares the walk by names alone, the second adds the reading of file
    // contents.
    for (const bool content : {false, true}) {
        std::vector<std::string> base = {"--in", tree.Root(), "--folders", "--stats"};
        if (content)
            base.insert(base.end(), {"--content", "needle"});
        const Outcome automatic = RunFind(base);
        // Makes sure there is enough output for a wrong order to show. In the content round three
        // of the five files in each folder hold the needle, 3 x 120 = 360, which is still above
        // 300.
        EXPECT_GT(Lines(automatic.out).size(), 300u);
        for (const char* jobs : {"1", "2", "3"}) {
            std::vector<std::string> args = base;
            args.insert(args.end(), {"--jobs", jobs});
            const Outcome capped = RunFind(args);
            // Compared as whole strings with the run that has no --jobs, so a single row in
            // another place fails, not just a missing one.
            EXPECT_EQ(capped.out, automatic.out) << "--jobs " << jobs;
            EXPECT_EQ(capped.err, automatic.err) << "--jobs " << jobs;
        }
    }
}

}  // namespace
