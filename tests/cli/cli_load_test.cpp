// sorvane-find --load, run end to end: a search file's values, overridden by
// the command line, and what is not a search file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_find.h"
#include "support/temp_tree.h"

namespace {

using namespace sorvane::testing::find;
using sorvane::testing::TempTree;

TEST(SorvaneFind, LoadsASearchFileAndLetsTheCommandLineOverrideIt) {
    sorvane::testing::TempTree tree;
    tree.File("notes.txt", "Needle");
    tree.File("other.txt", "nothing");
    tree.File("notes.doc", "needle");
    const std::string file = tree.File(
        "s.qvr", "[MRUList]\r\nFileList=*.txt\r\nPathList=" + tree.Root() +
                     "\r\nSearchInFilesList=needle\r\n[Settings]\r\nSearch In Files=1\r\n");
    EXPECT_EQ(RunFind({"--load", file}).out, tree.Path("notes.txt") + "\n");
    EXPECT_EQ(RunFind({"--load", file, "--content-match-case"}).status, 1);
    EXPECT_EQ(RunFind({"--load", file, "--for", "*.doc"}).out, tree.Path("notes.doc") + "\n");
}

// The command takes the box texts as the window shows them after loading
// the file: without the blanks around them.
TEST(SorvaneFind, LoadedBoxTextsAreTrimmedAsTheWindowShowsThem) {
    sorvane::testing::TempTree tree;
    tree.File("notes.txt", "needle");
    const std::string file = tree.File(
        "s.qvr", "[MRUList]\r\nFileList=  *.txt \t\r\nPathList= " + tree.Root() + " \r\n");
    const Outcome outcome = RunFind({"--load", file});
    EXPECT_EQ(outcome.out, tree.Path("notes.txt") + "\n") << outcome.err;
}

// Only a regular file of at most 16 MB can be a search file: anything else
// is a usage error with its reason, and nothing is searched (nor waited
// on). What is read but is no search file is a row of SorvaneFindCases.
TEST(SorvaneFind, LoadOfAnythingButARegularFileIsAUsageError) {
    sorvane::testing::TempTree tree;
    const std::string fifo = tree.Path("fifo.qvr");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = tree.File("large.qvr");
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
        const Outcome outcome = RunFind({"--load", c.path, "--in", tree.Root()});
        EXPECT_EQ(outcome.status, 2) << c.path;
        EXPECT_EQ(outcome.out, "") << c.path;
        EXPECT_EQ(outcome.err, "sorvane-find: cannot read search file '" + c.path +
                                   "': " + c.reason + "\nTry 'sorvane-find --help'.\n")
            << c.path;
    }
}

TEST(SorvaneFindExclude, WorksWithASearchFile) {
    TempTree tree;
    tree.File("notes.txt", "needle");
    tree.File("skip/notes.txt", "needle");
    const std::string file = tree.File(
        "s.qvr", "[MRUList]\r\nFileList=*.txt\r\nPathList=" + tree.Root() +
                     "\r\nSearchInFilesList=needle\r\n[Settings]\r\nSearch In Files=1\r\n");
    const Outcome outcome = RunFind({"--load", file, "--exclude", "skip", "--stats"});
    EXPECT_EQ(outcome.out, tree.Path("notes.txt") + "\n");
    EXPECT_EQ(outcome.err, "found 1 searched 2\nentries excluded 1\n");
}

}  // namespace
