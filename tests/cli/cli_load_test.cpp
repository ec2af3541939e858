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

// Only a regular INI text of at most 16 MB is a search file: anything else
// is a usage error with its reason, and nothing is searched (nor waited
// on). An empty file, or a text without any of the values, loads as all
// defaults.
TEST(SorvaneFind, LoadOfAnythingButASearchFileIsAUsageError) {
    sorvane::testing::TempTree tree;
    tree.File("found.txt");
    const std::string fifo = tree.Path("fifo.qvr");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = tree.File("large.qvr");
    ASSERT_EQ(::truncate(large.c_str(), 16 * 1024 * 1024 + 1), 0);
    struct Case {
        std::string path;
        std::string message;  // empty: it loads, and the search finds found.txt
    };
    const auto cannotRead = [](const std::string& path, const char* reason) {
        return Case{path, "cannot read search file '" + path + "': " + reason};
    };
    const auto notSearchFile = [&](const char* name, const std::string& text) {
        const std::string path = tree.File(name, text);
        return Case{path, "not a search file: " + path};
    };
    const Case cases[] = {
        cannotRead(tree.Folder("dir.qvr"), "not a regular file"),
        cannotRead(fifo, "not a regular file"),
        cannotRead("/dev/zero", "not a regular file"),
        cannotRead(large, "larger than a search file can be"),
        cannotRead(tree.Path("missing.qvr"), "No such file or directory"),
        notSearchFile("nul.qvr", std::string("[Settings]\r\nMatch case=1\0\r\n", 26)),
        notSearchFile("binary.qvr", "\x89PNG\r\n\x1a\n\x01\x02IHDR\r\n"),
        notSearchFile("prose.qvr", "[Settings]\r\nMatch case=1\r\nsome prose\r\n"),
        notSearchFile("open.qvr", "[Settings\r\n"),
        {tree.File("empty.qvr", ""), ""},
        {tree.File("none.qvr", "; nothing of ours\r\n\r\n[Other]\r\nname=value\r\n"), ""},
        {tree.File("latin1.qvr", "# f\xFCr alle\r\n[Settings]\r\nMatch case=0\r\n"), ""},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunFind({"--load", c.path, "--in", tree.Root()});
        if (c.message.empty()) {
            EXPECT_EQ(outcome.status, 0) << c.path << ": " << outcome.err;
            EXPECT_EQ(outcome.err, "") << c.path;
            continue;
        }
        EXPECT_EQ(outcome.status, 2) << c.path;
        EXPECT_EQ(outcome.out, "") << c.path;
        EXPECT_EQ(outcome.err, "sorvane-find: " + c.message + "\nTry 'sorvane-find --help'.\n")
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
