// sorvane-find run end to end on one small tree, from inside it: command
// lines with the exit status, the output and the message each must give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_find.h"
#include "support/temp_tree.h"

namespace {

using namespace sorvane::testing::find;
using sorvane::testing::TempTree;

constexpr const char* kNoLocation = "sorvane-find: no location given\nTry 'sorvane-find --help'.\n";

std::string NotSearchFile(const std::string& path) {
    return "sorvane-find: not a search file: " + path + "\nTry 'sorvane-find --help'.\n";
}

TEST(SorvaneFindCases, ExitStatusOutputAndMessage) {
    TempTree tree;
    tree.File("txt");
    tree.File("a.txt");
    tree.File("a.*");
    tree.File("*b");
    tree.File("ab");
    tree.File("sub/deep.txt");
    const std::string emptyIn = tree.File("empty-in.qvr", "[MRUList]\r\nFileList=ab\r\n");
    const std::string blankIn =
        tree.File("blank-in.qvr", "[MRUList]\r\nFileList=ab\r\nPathList= ; \r\n");
    const std::string subIn =
        tree.File("sub-in.qvr", "[MRUList]\r\nFileList=deep\r\nPathList=sub\r\n");
    // What is no search file, and what is one though it holds nothing of ours.
    tree.File("nul.qvr", std::string("[MRUList]\r\nFileList=ab\0\r\n", 24));
    tree.File("png.qvr", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    tree.File("prose.qvr", "[MRUList]\r\nFileList=ab\r\nsome prose\r\n");
    tree.File("open.qvr", "[MRUList\r\nFileList=ab\r\n");
    tree.File("empty.qvr", "");
    tree.File("other.qvr", "; another program's\r\n\r\n[Other]\r\nname=value\r\n");
    tree.File("latin1.qvr", "# f\xFCr alle\r\n[MRUList]\r\nFileList=ab\r\n");
    tree.File("glob.qvr", "[MRUList]\r\nFileList=a.?xt\r\n[Settings]\r\nPattern Mode=1\r\n");
    tree.File("regex.qvr", "[MRUList]\r\nFileList=^a\\.t\r\n[Settings]\r\nPattern Mode=2\r\n");
    const std::string unusable =
        "sorvane-find: The text of \"Search for\" cannot be used as a pattern:\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        // An --in that names no location is a usage error, the last one given counting.
        {{"--in", ""}, 2, "", kNoLocation},
        {{"--in", " "}, 2, "", kNoLocation},
        {{"--in", ";"}, 2, "", kNoLocation},
        {{"--in=", "--for", "ab"}, 2, "", kNoLocation},
        {{"--in", " ; \t;"}, 2, "", kNoLocation},
        {{"--in", "sub", "--in", ""}, 2, "", kNoLocation},
        {{"--load", subIn, "--in", ";"}, 2, "", kNoLocation},
        {{"--in", "", "--in", ". ;", "--for", "ab"}, 0, "./ab\n", ""},
        {{"--in", ";sub;", "--for", "deep"}, 0, "sub/deep.txt\n", ""},
        // Without --in the current folder is searched, also when a search
        // file's "Search in:" names none.
        {{"--for", "ab"}, 0, "./ab\n", ""},
        {{"--load", emptyIn}, 0, "./ab\n", ""},
        {{"--load", blankIn}, 0, "./ab\n", ""},
        {{"--load", subIn}, 0, "sub/deep.txt\n", ""},
        // A file with a NUL byte, or a line that is no INI text, is no search
        // file; an empty one, or one without our values, loads as all defaults
        // (every name), in any encoding.
        {{"--load", "nul.qvr"}, 2, "", NotSearchFile("nul.qvr")},
        {{"--load", "png.qvr"}, 2, "", NotSearchFile("png.qvr")},
        {{"--load", "prose.qvr"}, 2, "", NotSearchFile("prose.qvr")},
        {{"--load", "open.qvr", "--for", "ab"}, 2, "", NotSearchFile("open.qvr")},
        {{"--load", "empty.qvr", "--in", "sub"}, 0, "sub/deep.txt\n", ""},
        {{"--load", "other.qvr", "--in", "sub"}, 0, "sub/deep.txt\n", ""},
        {{"--load", "latin1.qvr"}, 0, "./ab\n", ""},
        // --content-match-case takes no value.
        {{"--content-match-case", "TEXT"},
         2,
         "",
         "sorvane-find: unexpected argument 'TEXT'\nTry 'sorvane-find --help'.\n"},
        {{"--content-match-case=TEXT"},
         2,
         "",
         "sorvane-find: option '--content-match-case' takes no value\n"
         "Try 'sorvane-find --help'.\n"},
        // An extension term less its first character is the name's last
        // extension, or the whole of a name without '.'.
        {{"--for", "*txt"}, 0, "./txt\n", ""},
        {{"--for", "*.*"}, 0, "./a.*\n", ""},
        {{"--for", "a*b"}, 0, "./*b\n", ""},
        {{"--for", "*", "--no-subdirectory"}, 1, "", ""},
        {{"--for", "*.TXT", "--no-subdirectory", "--match-case"}, 0, "./a.txt\n", ""},
        // --glob reads each term as a glob over the whole name, --regex the
        // text as one expression; a search file's mode holds unless one is
        // given, and one that cannot be compiled stops before the search.
        {{"--glob", "--for", "A.?XT"}, 0, "./a.txt\n", ""},
        {{"--glob", "--for", "[*]?;x*"}, 0, "./*b\n", ""},
        {{"--regex", "--for", "^\\*|^x;y"}, 0, "./*b\n", ""},
        {{"--load", "glob.qvr"}, 0, "./a.txt\n", ""},
        {{"--load", "regex.qvr"}, 0, "./a.txt\n", ""},
        {{"--load", "regex.qvr", "--glob"}, 1, "", ""},
        {{"--load", "glob.qvr", "--regex", "--for", "^\\*"}, 0, "./*b\n", ""},
        {{"--glob", "--for", "*.txt;[ab"}, 2, "", unusable + "unclosed [: [ab\n"},
        {{"--regex", "--for", "(a"}, 2, "", unusable + "missing ): (a\n"},
        {{"--glob", "--regex"},
         2,
         "",
         "sorvane-find: --glob and --regex cannot be combined\nTry 'sorvane-find --help'.\n"},
    };
    const std::string root = tree.Root();
    for (const Case& c : cases) {
        const Outcome outcome = RunFindPrepared(c.args, [&root] {
            if (::chdir(root.c_str()) != 0)
                ::_exit(99);
        });
        std::string given;
        for (const std::string& arg : c.args)
            given += " '" + arg + "'";
        EXPECT_EQ(outcome.status, c.status) << given;
        EXPECT_EQ(outcome.out, c.out) << given;
        EXPECT_EQ(outcome.err, c.err) << given;
    }
}

// The help shows --content-match-case without a value, its text on a line
// of its own.
TEST(SorvaneFindCases, HelpShowsContentMatchCaseWithoutAValue) {
    const Outcome help = RunFind({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("\n  --content-match-case\n                       TEXT keeps"),
              std::string::npos)
        << help.out;
}

}  // namespace
