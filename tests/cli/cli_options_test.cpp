// The options of sorvane-find: the table of options against --help, the
// three shell completions and the man page; --help and --version run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/option_rows.h"
#include "run_find.h"
#include "sorvane_version.h"

namespace sorvane::cli {
namespace {

using sorvane::testing::find::Outcome;
using sorvane::testing::find::RunFind;
using sorvane::testing::find::Split;
using ::testing::HasSubstr;

// Every option as --help shows it, in its order: what users and scripts
// type stays as it is.
const std::vector<std::string> kSpellings = {
    "--for PATTERN",
    "--glob",
    "--regex",
    "--in LOCATIONS",
    "--folders",
    "--only-folders",
    "--no-subdirectory",
    "--match-case",
    "--only-title",
    "--exclude GLOB",
    "--one-file-system",
    "--date-from DATE",
    "--date-to DATE",
    "--size-from SIZE",
    "--size-to SIZE",
    "--content TEXT",
    "--content-all",
    "--content-regex",
    "--content-match-case",
    "--content-encoding ENCODING",
    "--documents",
    "--load FILE",
    "--rows",
    "--print0",
    "--json",
    "--csv",
    "--language NAME",
    "--sort COLUMN",
    "--reverse",
    "--stats",
    "--jobs N",
    "-h, --help",
    "--version",
};

std::string SourceFile(const std::string& path) {
    std::ifstream file(std::string(SORVANE_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The long options a text names ("--for", also in "--for=*.txt").
std::set<std::string> LongOptionsIn(const std::string& text) {
    static const std::regex option("(^|[^-A-Za-z0-9])(--[a-z][a-z0-9-]*)");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[2]);
    return names;
}

std::set<std::string> RowNames(bool withValue, bool withoutValue) {
    std::set<std::string> names;
    for (const OptionRow& row : OptionRows())
        if (row.valueName != nullptr ? withValue : withoutValue)
            names.insert(row.name);
    return names;
}

// A man page's text with its "\-" as "-".
std::string ManText(std::string text) {
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

// The tag of a ".TP" item of the man page as it reads: ".BI --for \" PATTERN\""
// is "--for PATTERN"; the arguments of .B are joined by blanks, those of the
// macros that alternate fonts (.BI, .BR, ...) follow each other directly.
std::string ManTag(const std::string& line) {
    const std::size_t blank = line.find(' ');
    const std::string macro = line.substr(0, blank);
    std::vector<std::string> arguments;
    bool quoted = false;
    bool inArgument = false;
    for (std::size_t i = blank == std::string::npos ? line.size() : blank; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            if (!inArgument)
                arguments.emplace_back();
            inArgument = quoted;
        } else if (c == ' ' && !quoted) {
            inArgument = false;
        } else {
            if (!inArgument)
                arguments.emplace_back();
            inArgument = true;
            arguments.back().push_back(c);
        }
    }
    std::string tag;
    for (const std::string& argument : arguments)
        tag += (macro == ".B" && !tag.empty() ? " " : "") + argument;
    return tag;
}

TEST(OptionTable, RowsAreSpeltAsBefore) {
    std::vector<std::string> spellings;
    for (const OptionRow& row : OptionRows())
        spellings.push_back(Spelling(row));
    EXPECT_EQ(spellings, kSpellings);
}

// Each row is shown by --help, completed by bash, zsh and fish, and
// described in the man page; an option that one of them names and the table
// does not hold would be offered to users and refused.
TEST(OptionTable, EveryRowIsInTheHelpTheCompletionsAndTheManPage) {
    const std::set<std::string> all = RowNames(true, true);
    const std::set<std::string> valued = RowNames(true, false);

    // --help: a line of its own for each row, in the table's order.
    const std::string help = RunFind({"--help"}).out;
    std::size_t previous = 0;
    for (const OptionRow& row : OptionRows()) {
        const std::regex line("\n  " + std::regex_replace(Spelling(row), std::regex("[.]"), "\\.") +
                              "(\n|  )");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(help, match, line)) << Spelling(row);
        EXPECT_GT(static_cast<std::size_t>(match.position(0)), previous) << Spelling(row);
        previous = match.position(0);
    }
    EXPECT_THAT(LongOptionsIn(help), ::testing::IsSubsetOf(all));

    // bash: every option among the words it offers, and a value completed
    // (or left to the user) for each option that takes one.
    const std::string bash = SourceFile("src/cli/completions/sorvane-find.bash");
    const std::size_t words = bash.find("compgen -W '--");
    ASSERT_NE(words, std::string::npos);
    const std::size_t wordsEnd = bash.find('\'', words + 12);
    EXPECT_EQ(LongOptionsIn(bash.substr(words, wordsEnd - words)), all);
    std::set<std::string> caseLabels;
    static const std::regex label(R"(\n\s*(--[a-z0-9-]+(\s*\|\s*--[a-z0-9-]+)*)\))");
    for (auto it = std::sregex_iterator(bash.begin(), bash.end(), label);
         it != std::sregex_iterator(); ++it)
        for (const std::string& name : LongOptionsIn((*it)[1]))
            caseLabels.insert(name);
    EXPECT_EQ(caseLabels, valued);
    EXPECT_THAT(LongOptionsIn(bash), ::testing::IsSubsetOf(all));

    // zsh: "--name=[" for an option with a value, "--name[" for one without.
    const std::string zsh = SourceFile("src/cli/completions/_sorvane-find");
    for (const OptionRow& row : OptionRows()) {
        std::string zshWord = row.name;
        if (row.shortName != 0)
            zshWord = "{-" + std::string(1, row.shortName) + "," + zshWord + "}'";
        const bool value = row.valueName != nullptr;
        EXPECT_THAT(zsh, HasSubstr(zshWord + (value ? "=[" : "["))) << row.name;
        EXPECT_THAT(zsh, ::testing::Not(HasSubstr(zshWord + (value ? "[" : "=[")))) << row.name;
    }
    EXPECT_THAT(LongOptionsIn(zsh), ::testing::IsSubsetOf(all));

    // fish: a line for each option, with -x or -r where it takes a value.
    const std::string fish = SourceFile("src/cli/completions/sorvane-find.fish");
    std::map<std::string, std::string> fishLines;
    for (const std::string& line : Split(fish + "\n", '\n')) {
        std::smatch name;
        if (std::regex_search(line, name, std::regex(" -l ([a-z0-9-]+)")))
            fishLines["--" + name[1].str()] = line;
    }
    for (const OptionRow& row : OptionRows()) {
        ASSERT_EQ(fishLines.count(row.name), 1u) << row.name;
        const std::string& line = fishLines[row.name];
        EXPECT_EQ(std::regex_search(line, std::regex(" -[xr] ")), row.valueName != nullptr) << line;
        EXPECT_EQ(line.find(" -s ") != std::string::npos, row.shortName != 0) << line;
    }
    std::set<std::string> fishNames;
    for (const auto& [name, line] : fishLines)
        fishNames.insert(name);
    EXPECT_EQ(fishNames, all);

    // The man page: an item of OPTIONS for each row, tagged as --help spells it.
    const std::string man = ManText(SourceFile("docs/man/sorvane-find.1.in"));
    const std::size_t options = man.find("\n.SH OPTIONS\n");
    ASSERT_NE(options, std::string::npos);
    const std::size_t optionsEnd = man.find("\n.SH ", options + 1);
    std::set<std::string> tags;
    const std::vector<std::string> manLines =
        Split(man.substr(options, optionsEnd - options) + "\n", '\n');
    for (std::size_t i = 0; i + 1 < manLines.size(); ++i)
        if (manLines[i] == ".TP")
            tags.insert(ManTag(manLines[i + 1]));
    std::set<std::string> spellings;
    for (const OptionRow& row : OptionRows())
        spellings.insert(Spelling(row));
    EXPECT_EQ(tags, spellings);
    EXPECT_THAT(LongOptionsIn(man), ::testing::IsSubsetOf(all));
}

TEST(SorvaneFind, VersionAndHelpAnswerOnStandardOutput) {
    const Outcome version = RunFind({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("sorvane-find ") + SORVANE_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    // Every option is described (OptionTable above), and the text fits a
    // terminal of 80 columns.
    const Outcome help = RunFind({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const std::string& spelling : kSpellings)
        EXPECT_THAT(help.out, HasSubstr(spelling));
    EXPECT_THAT(help.out, HasSubstr("Exit status:"));
    for (const std::string& line : Split(help.out, '\n'))
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(RunFind({"-h"}).out, help.out);

    // A wrong option next to them is still a usage error: nothing runs.
    const Outcome wrong = RunFind({"--version", "--colour"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_THAT(wrong.err, HasSubstr("unknown option '--colour'"));
    EXPECT_EQ(RunFind({"--version=1"}).status, 2);
}

}  // namespace
}  // namespace sorvane::cli
