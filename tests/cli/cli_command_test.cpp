// Runs the built sorvane-find on trees made here, without a shell.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_tree.h"

extern char** environ;

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// A started command whose standard output and error are pipes to this test.
struct Child {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

Child Start(std::vector<std::string> args) {
    args.insert(args.begin(), SORVANE_FIND_PATH);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    child.out = outPipe[0];
    child.err = errPipe[0];
    return child;
}

// Reads both outputs to their end and waits for the exit status.
Outcome Finish(const Child& child) {
    Outcome outcome;
    // The error output is small: reading standard output to its end first cannot block.
    outcome.out = ReadAll(child.out);
    outcome.err = ReadAll(child.err);
    ::close(child.out);
    ::close(child.err);
    int status = 0;
    if (child.pid > 0 && ::waitpid(child.pid, &status, 0) == child.pid && WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    return outcome;
}

Outcome RunFind(std::vector<std::string> args) {
    return Finish(Start(std::move(args)));
}

std::vector<std::string> Split(const std::string& text, char end) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    return parts;
}

TEST(SorvaneFind, Print0KeepsTheBytesOfOddNames) {
    sorvane::testing::TempTree tree;
    const std::string odd = tree.File("bad\xff name", "x");
    const std::string newline = tree.File("two\nlines", "x");
    const Outcome outcome = RunFind({"--in", tree.Root(), "--print0"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(Split(outcome.out, '\0'), UnorderedElementsAre(odd, newline));
}

TEST(SorvaneFind, ExitStatusTellsFoundNothingFoundAndUsageError) {
    sorvane::testing::TempTree tree;
    tree.File("a.txt", "hello");
    EXPECT_EQ(RunFind({"--in", tree.Root(), "--for", "*.txt"}).status, 0);
    const Outcome none = RunFind({"--in", tree.Root(), "--for", "*.doc", "--stats"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "found 0 searched 1\n");
    const Outcome bad = RunFind({"--in", tree.Root(), "--date-from", "yesterday"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.err, ::testing::HasSubstr("bad date 'yesterday'"));
    EXPECT_EQ(RunFind({"--in", tree.Path("missing")}).status, 1);
}

TEST(SorvaneFind, RowsSortedLikeAHeaderClick) {
    sorvane::testing::ScopedEnv lang("LANG", "C.UTF-8");
    sorvane::testing::ScopedEnv tz("TZ", "UTC");
    sorvane::testing::TempTree tree;
    tree.File("small", std::string(10, 'x'), 1262300399);  // 2009/12/31 23:59:59 UTC
    tree.File("big", std::string(5000, 'x'), 1262304000);  // 2010/01/01 00:00:00 UTC
    tree.Folder("dir");
    const Outcome bySize = RunFind({"--in", tree.Root(), "--folders", "--sort", "2"});
    EXPECT_THAT(Split(bySize.out, '\n'),
                ElementsAre(tree.Path("big"), tree.Path("small"), tree.Path("dir")));
    const Outcome rows = RunFind({"--in", tree.Root(), "--rows", "--sort", "5", "--reverse",
                                  "--language", "German", "--for", "s"});
    const auto lines = Split(rows.out, '\n');
    ASSERT_EQ(lines.size(), 1u);
    const auto cells = Split(lines[0] + "\t", '\t');
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[0], "small");
    EXPECT_EQ(cells[1], tree.Root());
    EXPECT_EQ(cells[2], "1 KB");
    EXPECT_EQ(cells[3], " ");
    EXPECT_EQ(cells[4], "");
    EXPECT_EQ(cells[5].substr(0, 13), "31.12.2009 - ");
}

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

// Only a regular file of at most 16 MB is a search file: anything else is a
// usage error with its reason, and nothing is searched (nor waited on).
TEST(SorvaneFind, LoadOfAnythingButASearchFileIsAUsageError) {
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
    const std::string longName(80, 'n');
    for (int i = 0; i < 3000; ++i)
        tree.File(longName + std::to_string(i));
    const Child child = Start({"--in", tree.Root(), "--stats"});
    // The first output byte shows the handler is in place (it is set before the walk).
    char first = 0;
    ASSERT_EQ(::read(child.out, &first, 1), 1);
    ::kill(child.pid, SIGINT);
    const Outcome outcome = Finish(child);
    EXPECT_EQ(outcome.status, 130);
    const std::string out = first + outcome.out;
    const std::string& err = outcome.err;
    const auto lines = Split(out, '\n');
    EXPECT_GT(lines.size(), 0u);
    EXPECT_LT(lines.size(), 3000u);
    EXPECT_EQ(err, "found " + std::to_string(lines.size()) + " searched " +
                       std::to_string(lines.size()) + "\n");
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind(tree.Root() + longName, 0), 0u) << line;  // no line cut short
}

}  // namespace
