// The options of sorvane-find as --help shows them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_find.h"
#include "sorvane_version.h"

namespace {

using namespace sorvane::testing::find;

std::vector<std::string> Lines(const std::string& text) {
    return Split(text, '\n');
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

TEST(SorvaneFindHelp, DescribesTheNewOptions) {
    const Outcome help = RunFind({"--help"});
    for (const char* option : {"--exclude GLOB", "--one-file-system", "--json", "--csv",
                               "--content-encoding ENCODING", "--jobs N"})
        EXPECT_THAT(help.out, ::testing::HasSubstr(option));
    for (const std::string& line : Lines(help.out))
        EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
