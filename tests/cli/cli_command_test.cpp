// Runs the built sorvane-find on trees made here, without a shell.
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
#include "sorvane_version.h"
#include "support/deep_tree.h"
#include "support/temp_tree.h"

// Starts the built command as a separate process on temporary trees and checks what a caller sees:
// standard output, standard error and the exit status, gathered in an Outcome. RunFind covers a
// plain run, while RunFindPrepared also takes a function that changes limits or the user for the
// command alone, leaving the test process as it was. Start and Finish split a run in two, so that
// a signal can be sent in between. Results go to standard output, while statistics and errors go
// to standard error, which is why the tests compare the two separately.
extern char** environ;

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using namespace sorvane::testing::find;

TEST(SorvaneFind, Print0KeepsTheBytesOfOddNames) {
    sorvane::testing::TempTree tree;
    // The byte 0xff occurs in no valid UTF-8 text, so any conversion of the name on its way out
    // would change it. The blank after it also ends the hex escape in the literal.
    const std::string odd = tree.File("bad\xff name", "x");
    const std::string newline = tree.File("two\nlines", "x");
    const Outcome outcome = RunFind({"--in", tree.Root(), "--print0"});
    EXPECT_EQ(outcome.status, 0);
    // A path can contain a newline but no NUL, so splitting at NUL gives back whole names. The
    // order in which a folder lists its entries is not fixed, hence the unordered match.
    EXPECT_THAT(Split(outcome.out, '\0'), UnorderedElementsAre(odd, newline));
}

TEST(SorvaneFind, ExitStatusTellsFoundNothingFoundAndUsageError) {
    sorvane::testing::TempTree tree;
    tree.File("a.txt", "hello");
    EXPECT_EQ(RunFind({"--in", tree.Root(), "--for", "*.txt"}).status, 0);
    // Finding nothing is status 1 and not an error: the one file was looked at, and standard error
    // holds nothing but the statistics asked for.
    const Outcome none = RunFind({"--in", tree.Root(), "--for", "*.doc", "--stats"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "found 0 searched 1\n");
    const Outcome bad = RunFind({"--in", tree.Root(), "--date-from", "yesterday"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.err, ::testing::HasSubstr("bad date 'yesterday'"));
    EXPECT_EQ(RunFind({"--in", tree.Path("missing")}).status, 2);  // no location could be read
}

TEST(SorvaneFind, VersionAndHelpAnswerOnStandardOutput) {
    const Outcome version = RunFind({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("sorvane-find ") + SORVANE_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    // Every option is described, and the text fits a terminal of 80 columns.
    const Outcome help = RunFind({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* option : {"--for PATTERN",
                               "--in LOCATIONS",
                               "--folders",
                               "--only-folders",
                               "--no-subdirectory",
                               "--match-case",
                               "--only-title",
                               "--date-from DATE",
                               "--date-to DATE",
                               "--size-from SIZE",
                               "--size-to SIZE",
                               "--content TEXT",
                               "--content-match-case",
                               "--load FILE",
                               "--language NAME",
                               "--rows",
                               "--print0",
                               "--sort COLUMN",
                               "--reverse",
                               "--stats",
                               "-h, --help",
                               "--version",
                               "Exit status:"})
        EXPECT_THAT(help.out, ::testing::HasSubstr(option));
    // size() counts bytes, so a character of several bytes would count more than once towards the
    // 80.
    for (const std::string& line : Split(help.out, '\n'))
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(RunFind({"-h"}).out, help.out);

    // A wrong option next to them is still a usage error: nothing runs.
    const Outcome wrong = RunFind({"--version", "--colour"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_THAT(wrong.err, ::testing::HasSubstr("unknown option '--colour'"));
    EXPECT_EQ(RunFind({"--version=1"}).status, 2);
}

TEST(SorvaneFind, RowsSortedLikeAHeaderClick) {
    // The command inherits these variables. The time zone matters for the date below: the file
    // time is the last second of 2009 in UTC and would already fall in 2010 in a zone east of it.
    sorvane::testing::ScopedEnv lang("LANG", "C.UTF-8");
    sorvane::testing::ScopedEnv tz("TZ", "UTC");
    sorvane::testing::TempTree tree;
    tree.File("small", std::string(10, 'x'), 1262300399);  // 2009/12/31 23:59:59 UTC
    tree.File("big", std::string(5000, 'x'), 1262304000);  // 2010/01/01 00:00:00 UTC
    tree.Folder("dir");
    // Column 2 in its first direction puts the largest first, 5000 bytes before 10, and the folder
    // after the files.
    const Outcome bySize = RunFind({"--in", tree.Root(), "--folders", "--sort", "2"});
    EXPECT_THAT(Split(bySize.out, '\n'),
                ElementsAre(tree.Path("big"), tree.Path("small"), tree.Path("dir")));
    // The pattern 's' leaves 'small' as the single row, so the cells can be checked by position.
    const Outcome rows = RunFind({"--in", tree.Root(), "--rows", "--sort", "5", "--reverse",
                                  "--language", "German", "--for", "s"});
    const auto lines = Split(rows.out, '\n');
    ASSERT_EQ(lines.size(), 1u);
    // The added tab closes the last cell like the ones before it, so that it is split off in the
    // same way and seven cells come out.
    const auto cells = Split(lines[0] + "\t", '\t');
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[0], "small");
    EXPECT_EQ(cells[1], tree.Root());
    // Ten bytes show as 1 KB: sizes are rounded up to whole kilobytes.
    EXPECT_EQ(cells[2], "1 KB");
    EXPECT_EQ(cells[3], " ");
    EXPECT_EQ(cells[4], "");
    // The first 13 characters are the date in German order and the separator; the time after them
    // is not compared.
    EXPECT_EQ(cells[5].substr(0, 13), "31.12.2009 - ");
}

TEST(SorvaneFind, LoadsASearchFileAndLetsTheCommandLineOverrideIt) {
    sorvane::testing::TempTree tree;
    tree.File("notes.txt", "Needle");
    tree.File("other.txt", "nothing");
    tree.File("notes.doc", "needle");
    // The file supplies pattern, location and content text, so the first run needs no other
    // option. It lies in the searched folder and contains 'needle' itself, but its name does not
    // match *.txt.
    const std::string file = tree.File(
        "s.qvr", "[MRUList]\r\nFileList=*.txt\r\nPathList=" + tree.Root() +
                     "\r\nSearchInFilesList=needle\r\n[Settings]\r\nSearch In Files=1\r\n");
    EXPECT_EQ(RunFind({"--load", file}).out, tree.Path("notes.txt") + "\n");
    // 'needle' matched 'Needle' above because case is ignored by default; with case regarded, no
    // .txt file is left and the status is 1.
    EXPECT_EQ(RunFind({"--load", file, "--content-match-case"}).status, 1);
    EXPECT_EQ(RunFind({"--load", file, "--for", "*.doc"}).out, tree.Path("notes.doc") + "\n");
}

// The command takes the box texts as the window shows them after loading
// the file: without the blanks around them.
TEST(SorvaneFind, LoadedBoxTextsAreTrimmedAsTheWindowShowsThem) {
    sorvane::testing::TempTree tree;
    tree.File("notes.txt", "needle");
    // The blanks must go before the texts are used: a path with a blank in front of its slash is a
    // relative one and would not name the tree.
    const std::string file = tree.File(
        "s.qvr", "[MRUList]\r\nFileList=  *.txt \t\r\nPathList= " + tree.Root() + " \r\n");
    const Outcome outcome = RunFind({"--load", file});
    EXPECT_EQ(outcome.out, tree.Path("notes.txt") + "\n") << outcome.err;
}

// Only a regular file of at most 16 MB is a search file: anything else is a
// usage error with its reason, and nothing is searched (nor waited on).
TEST(SorvaneFind, LoadOfAnythingButASearchFileIsAUsageError) {
    sorvane::testing::TempTree tree;
    const std::string fifo = tree.Path("fifo.qvr");
    // Opening a FIFO for reading blocks until a writer comes, and there is none here, so a command
    // that simply opened and read the file would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = tree.File("large.qvr");
    // One byte over the limit, 16777217 bytes. truncate extends the file without writing data, so
    // the test stays quick.
    ASSERT_EQ(::truncate(large.c_str(), 16 * 1024 * 1024 + 1), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {tree.Folder("dir.qvr"), "not a regular file"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {large, "larger than a search file can be"},
        {tree.Path("missing.qvr"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        // The location is valid and holds files, so empty output shows that the command stopped
        // before searching.
        const Outcome outcome = RunFind({"--load", c.path, "--in", tree.Root()});
        EXPECT_EQ(outcome.status, 2) << c.path;
        EXPECT_EQ(outcome.out, "") << c.path;
        EXPECT_NE(outcome.err.find("cannot read search file '" + c.path + "': " + c.reason),
                  std::string::npos)
            << outcome.err;
    }
}

TEST(SorvaneFind, InterruptPrintsWhatWasFoundAndExits130) {
    // More output than the pipe and the command's buffer hold: the command
    // cannot finish before this test reads, so the signal surely arrives
    // while it walks.
    sorvane::testing::TempTree tree;
    // 3000 names of more than 80 bytes make over 240000 bytes of output even without their folder,
    // against the 65536 bytes a Linux pipe holds by default.
    const std::string longName(80, 'n');
    for (int i = 0; i < 3000; ++i)
        tree.File(longName + std::to_string(i));
    const Child child = Start({"--in", tree.Root(), "--stats"});
    // The first output byte shows the handler is in place (it is set before the walk).
    char first = 0;
    // The read blocks until the command has written something. A signal sent before its handler is
    // set would kill the process outright, and nothing found so far would be printed.
    ASSERT_EQ(::read(child.out, &first, 1), 1);
    ::kill(child.pid, SIGINT);
    const Outcome outcome = Finish(child);
    EXPECT_EQ(outcome.status, 130);
    // The byte read above is missing from what Finish collects; without it the first line would
    // lose its first character.
    const std::string out = first + outcome.out;
    const std::string& err = outcome.err;
    const auto lines = Split(out, '\n');
    EXPECT_GT(lines.size(), 0u);
    // Fewer lines than files shows that the walk was broken off and did not run to its end.
    EXPECT_LT(lines.size(), 3000u);
    // Without a pattern each file looked at is also found, so both counts must equal the lines
    // printed. Results still buffered when the signal arrives therefore have to be written out
    // before the exit.
    EXPECT_EQ(err, "found " + std::to_string(lines.size()) + " searched " +
                       std::to_string(lines.size()) + "\n");
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind(tree.Root() + longName, 0), 0u) << line;  // no line cut short
}

TEST(SorvaneFind, UnreadableLocationIsReportedAndTheOthersAreSearched) {
    sorvane::testing::TempTree tree;
    tree.File("full/a.txt");
    tree.Folder("empty");
    const Outcome some = RunFind({"--in", "/nonexistent;" + tree.Path("full")});
    EXPECT_EQ(some.err, "sorvane-find: cannot read /nonexistent: No such file or directory\n");
    EXPECT_EQ(some.out, tree.Path("full/a.txt") + "\n");
    EXPECT_EQ(some.status, 0);
    // A location was read and nothing found: 1; no location could be read: 2.
    EXPECT_EQ(RunFind({"--in", "/nonexistent;" + tree.Path("empty")}).status, 1);
    // An existing file is no location either. The messages come in the order of the locations,
    // each with the system's own reason.
    const Outcome none = RunFind({"--in", tree.Path("full/a.txt") + ";/nonexistent"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "sorvane-find: cannot read " + tree.Path("full/a.txt") +
                            ": Not a directory\n"
                            "sorvane-find: cannot read /nonexistent: No such file or directory\n");
}

TEST(SorvaneFind, DeepTreeIsSearchedWholeWithFewDescriptorsAndASmallStack) {
    sorvane::testing::TempTree tree(sorvane::testing::MemoryFolder());
    // Each level adds at least a slash and one character, so the path of the leaf is over 40000
    // bytes long, far beyond the 4096 that Linux accepts in one call. The command has to descend
    // in steps instead of opening full paths.
    const sorvane::testing::DeepTree deep(tree.Root(), 20000);
    ASSERT_TRUE(deep.Complete());
    const Outcome outcome =
        RunFindPrepared({"--in", tree.Root(), "--for", "leaf.txt", "--stats"}, [] {
            // Keeping one descriptor open per level would fail after about 250 of the 20000
            // levels, and one call per level would have some 52 bytes of this stack to itself.
            // Soft and hard limits are both lowered, so an ordinary process cannot raise them
            // again.
            const struct rlimit files { 256, 256 };
            const struct rlimit stack { 1024 * 1024, 1024 * 1024 };
            ::setrlimit(RLIMIT_NOFILE, &files);
            ::setrlimit(RLIMIT_STACK, &stack);
        });
    EXPECT_EQ(outcome.status, 0);
    // Compared as a plain condition so that a failure prints the length and not two paths of tens
    // of thousands of characters.
    EXPECT_TRUE(outcome.out == deep.LeafPath() + "\n") << outcome.out.size();
    EXPECT_EQ(outcome.err, "found 1 searched 20001\n");
}

TEST(SorvaneFind, StatsCountWhatCouldNotBeSearched) {
    sorvane::testing::TempTree tree;
    tree.File("closed/sub/hidden.txt");
    tree.File("open.txt");
    tree.Folder("p");
    ::chmod(tree.Root().c_str(), 0755);
    ::chmod(tree.Path("closed").c_str(), 0744);  // others may list it, not enter it
    // Mounting needs privileges. Where it is refused, 'p' stays an ordinary empty folder and the
    // line about pseudo file systems is not expected.
    const bool mounted = ::mount("proc", tree.Path("p").c_str(), "proc", 0, nullptr) == 0;
    const Outcome outcome = RunFindPrepared({"--in", tree.Root(), "--stats"}, [] {
        // The group has to change first, since after setuid the process may no longer have the
        // right to change it. Root would pass the permission checks this test relies on; status 99
        // reports that the switch failed, and the test is then skipped.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
    });
    // Done before the skip and the checks, so that no way out of the test leaves proc mounted
    // inside the tree.
    if (mounted)
        ::umount2(tree.Path("p").c_str(), MNT_DETACH);
    if (outcome.status == 99)
        GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(outcome.out, tree.Path("open.txt") + "\n");
    // The four are 'closed', 'closed/sub', 'open.txt' and 'p'. The name 'sub' can be read from the
    // listing of 'closed' but the folder cannot be opened, so it is the one reported and
    // hidden.txt is never seen.
    EXPECT_EQ(outcome.err, std::string("found 1 searched 4\n"
                                       "folders not opened 1: Permission denied\n") +
                               (mounted ? "pseudo file systems skipped 1\n" : ""));

    // A file whose content cannot be read is counted, not passed over in silence.
    tree.File("private.txt", "needle");
    tree.File("public.txt", "needle");
    ::chmod(tree.Path("private.txt").c_str(), 0600);
    ::chmod(tree.Path("public.txt").c_str(), 0644);
    // Subfolders are not entered this time, so no folder is reported. The five searched are the
    // entries of the root: 'closed', 'p' and three files, of which private.txt is readable by its
    // owner alone.
    const Outcome content = RunFindPrepared(
        {"--in", tree.Root(), "--no-subdirectory", "--content", "needle", "--stats"}, [] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    EXPECT_EQ(content.out, tree.Path("public.txt") + "\n");
    EXPECT_EQ(content.err, "found 1 searched 5\nfiles not opened 1: Permission denied\n");
}

}  // namespace
