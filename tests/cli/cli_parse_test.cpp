/*
 * Checks how ParseCommandLine turns arguments into a CommandLine or a UsageError, without running
 * a search. Search files come from a loader passed in, so the outcome does not depend on files on
 * disk. Parsed unwraps a success and reports a usage error as a test failure; ErrorOf does the
 * reverse and yields the message. The longer tests are tables of arguments with the value or
 * message expected, checked in a loop.
 */
#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "platform/fs/local_time.h"
#include "support/temp_tree.h"

namespace sorvane::cli {
namespace {

// A loader that fails for any path. In the variant a string is the error text, which the parser
// passes on as the usage error.
std::variant<SearchFileValues, std::string> NoFile(const std::string& path) {
    return "cannot read search file '" + path + "': No such file or directory";
}

// Records the failure without throwing and returns a default CommandLine, so the caller's own
// checks still run and may fail as well. The message of the usage error comes first in the log.
CommandLine Parsed(const std::vector<std::string>& args, const SearchFileLoader& load = NoFile) {
    auto result = ParseCommandLine(args, load);
    if (auto* error = std::get_if<UsageError>(&result)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<CommandLine>(result);
}

// Returns an empty string when parsing succeeds. In the tables that cannot pass for a match, as
// each expected message is non-empty.
std::string ErrorOf(const std::vector<std::string>& args) {
    auto result = ParseCommandLine(args, NoFile);
    return std::holds_alternative<UsageError>(result) ? std::get<UsageError>(result).message : "";
}

TEST(ParseCommandLine, DefaultsSearchTheCurrentFolderForEveryFile) {
    const CommandLine line = Parsed({});
    EXPECT_EQ(line.options.locationsText, ".");
    EXPECT_EQ(line.options.patternText, "");
    EXPECT_FALSE(line.options.searchForFolders || line.options.searchForDate ||
                 line.options.searchForSize || line.options.searchContent);
    EXPECT_EQ(line.output, OutputForm::Paths);
    EXPECT_FALSE(line.sortColumn);
}

TEST(ParseCommandLine, OptionsMirrorTheControls) {
    // Values come both as the next argument and after '='. --only-folders is given without
    // --folders and still must switch searchForFolders on.
    const CommandLine line =
        Parsed({"--for", "*.txt;a:b", "--in=/x;/y", "--only-folders", "--no-subdirectory",
                "--match-case", "--only-title", "--content", " text ", "--content-match-case",
                "--language", "German", "--print0", "--sort", "5", "--reverse", "--stats"});
    const SearchOptions& o = line.options;
    EXPECT_EQ(o.patternText, "*.txt;a:b");
    EXPECT_EQ(o.locationsText, "/x;/y");
    EXPECT_TRUE(o.searchForFolders && o.searchOnlyFolders && o.noSubdirectory && o.matchCase &&
                o.searchOnlyTitle && o.searchContent && o.contentMatchCase);
    // The spaces around the content text belong to it and must not be trimmed.
    EXPECT_EQ(o.contentText, " text ");
    EXPECT_EQ(line.language, "German");
    EXPECT_EQ(line.output, OutputForm::Print0);
    EXPECT_EQ(line.sortColumn, 5);
    EXPECT_TRUE(line.reverse && line.stats);
}

TEST(ParseCommandLine, DatesSwitchTheFilterOnAndMissingBoundsAreToday) {
    const CommandLine line = Parsed({"--date-from", "2009/03/14 - 08:05:00"});
    EXPECT_TRUE(line.options.searchForDate);
    EXPECT_EQ(line.options.dateFrom, (LocalDateTime{2009, 3, 14, 8, 5, 0}));
    // With no --date-to the upper bound is the last second of the current day, not the moment of
    // the call.
    const LocalDateTime today = TodayAt(23, 59, 59);
    EXPECT_EQ(line.options.dateTo, today);

    // A day without a time means its start as lower bound and its last second as upper bound, so
    // both days count in full. 29 February is valid here because 2020 is a leap year.
    const CommandLine dayOnly = Parsed({"--date-from", "2020/02/29", "--date-to", "2020/03/01"});
    EXPECT_EQ(dayOnly.options.dateFrom, (LocalDateTime{2020, 2, 29, 0, 0, 0}));
    EXPECT_EQ(dayOnly.options.dateTo, (LocalDateTime{2020, 3, 1, 23, 59, 59}));
}

TEST(ParseCommandLine, SizesTakeUnitsAndMissingBoundsAreTheWholeRange) {
    // Units are read without regard to case, with or without a space before them. Number and unit
    // stay apart: 5kb is kept as 5 and Kilobytes, not as 5120.
    const CommandLine lower = Parsed({"--size-from", "5kb"});
    EXPECT_TRUE(lower.options.searchForSize);
    EXPECT_EQ(lower.options.sizeFrom, 5u);
    EXPECT_EQ(lower.options.sizeFromUnit, SizeUnit::Kilobytes);
    EXPECT_EQ(lower.options.sizeTo, 2147483647u);
    EXPECT_EQ(lower.options.sizeToUnit, SizeUnit::Gigabytes);

    const CommandLine upper = Parsed({"--size-to", "2 MB"});
    EXPECT_EQ(upper.options.sizeFrom, 0u);
    EXPECT_EQ(upper.options.sizeFromUnit, SizeUnit::Bytes);
    EXPECT_EQ(upper.options.sizeTo, 2u);
    EXPECT_EQ(upper.options.sizeToUnit, SizeUnit::Megabytes);

    // 2147483647 is the largest number taken, 2 to the power of 31 less 1; the error table below
    // shows the next one refused.
    const CommandLine bytes = Parsed({"--size-to", "2147483647"});
    EXPECT_EQ(bytes.options.sizeTo, 2147483647u);
    EXPECT_EQ(bytes.options.sizeToUnit, SizeUnit::Bytes);
}

TEST(ParseCommandLine, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Several cases sit just past a limit: 2147483648, month 13, hour 24, 29 February in a year
    // without one, and column 7, with the columns counted from 0. The date with a time fails
    // because it lacks the " - " between the two.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--for"}, "option '--for' needs a value"},
        {{"--stats=1"}, "option '--stats' takes no value"},
        {{"--size-from", "5 TB"}, "bad size '5 TB'"},
        {{"--size-from", "2147483648"}, "bad size '2147483648'"},
        {{"--size-to", "-1"}, "bad size '-1'"},
        {{"--date-from", "2020/13/01"}, "bad date '2020/13/01'"},
        {{"--date-to", "2021/02/29"}, "bad date '2021/02/29'"},
        {{"--date-to", "2020/01/01 12:00:00"}, "bad date '2020/01/01 12:00:00'"},
        {{"--date-to", "2020/01/01 - 24:00:00"}, "bad date '2020/01/01 - 24:00:00'"},
        {{"--sort", "7"}, "bad column '7'"},
        {{"--reverse"}, "--reverse needs --sort"},
        {{"--rows", "--print0"}, "--rows and --print0 cannot be combined"},
        {{"--regex", "--glob"}, "--regex and --glob cannot be combined"},
        {{"--language", "german"}, "unknown language 'german'"},
        {{"--load", "/nowhere.qvr"},
         "cannot read search file '/nowhere.qvr': No such file or directory"},
    };
    // rfind with position 0 tests whether the message starts with the expected text, so hints that
    // follow it can change without touching the table.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.args).rfind(c.message, 0), 0u)
            << c.args[0] << " gave '" << ErrorOf(c.args) << "'";
}

TEST(ParseCommandLine, LoadedValuesAreOverriddenByTheCommandLine) {
    SearchFileValues file;
    file.options.patternText = "from-file";
    file.options.locationsText = "/loaded";
    file.options.searchForSize = true;
    file.options.sizeFrom = 1;
    file.options.sizeFromUnit = SizeUnit::Kilobytes;
    file.options.sizeTo = 9;
    file.options.sizeToUnit = SizeUnit::Megabytes;
    file.language = "Japanese";
    // The loader also checks that the path reaches it as typed.
    auto load = [&](const std::string& path) -> std::variant<SearchFileValues, std::string> {
        EXPECT_EQ(path, "saved.qvr");
        return file;
    };
    // --for stands before --load and still wins: the file's values go under those of the command
    // line, whatever the order of the arguments.
    const CommandLine line =
        Parsed({"--for", "given", "--load", "saved.qvr", "--size-from", "3"}, load);
    EXPECT_EQ(line.options.patternText, "given");
    EXPECT_EQ(line.options.locationsText, "/loaded");
    EXPECT_EQ(line.options.sizeFrom, 3u);
    // A bound is replaced together with its unit. The plain 3 means 3 bytes and does not inherit
    // the file's Kilobytes.
    EXPECT_EQ(line.options.sizeFromUnit, SizeUnit::Bytes);
    EXPECT_EQ(line.options.sizeTo, 9u);  // the file's upper bound stays
    EXPECT_EQ(line.options.sizeToUnit, SizeUnit::Megabytes);
    EXPECT_EQ(line.language, "Japanese");
}

// How the content text is read: the loaded file's form and encoding stay
// unless the command line gives its own.
TEST(ParseCommandLine, ContentFormsAndEncodingsOverrideALoadedFile) {
    SearchFileValues file;
    file.options.contentForm = ContentForm::AllWords;
    file.options.contentEncoding = ContentEncoding::Utf8;
    auto load = [&](const std::string&) -> std::variant<SearchFileValues, std::string> {
        return file;
    };
    struct Case {
        std::vector<std::string> args;
        ContentForm form;
        ContentEncoding encoding;
    };
    // The second case puts the option before --load, the third after it, and both override the
    // file. Giving --content-all twice is no conflict. The last two cases load nothing and show
    // the default encoding, Latin1.
    const Case cases[] = {
        {{"--load", "f.qvr"}, ContentForm::AllWords, ContentEncoding::Utf8},
        {{"--content-regex", "--load", "f.qvr"},
         ContentForm::RegularExpression,
         ContentEncoding::Utf8},
        {{"--load", "f.qvr", "--content-encoding", "any"},
         ContentForm::AllWords,
         ContentEncoding::Any},
        {{"--content-all", "--content-all"}, ContentForm::AllWords, ContentEncoding::Latin1},
        {{"--content", "x"}, ContentForm::Text, ContentEncoding::Latin1},
    };
    for (const Case& c : cases) {
        const CommandLine line = Parsed(c.args, load);
        EXPECT_EQ(line.options.contentForm, c.form) << c.args[0];
        EXPECT_EQ(line.options.contentEncoding, c.encoding) << c.args[0];
    }
}

TEST(ParseCommandLine, OptionsForScriptsAndLargeTrees) {
    const CommandLine line =
        Parsed({"--exclude", ".git", "--exclude=node_modules", "--exclude", "-dash",
                "--one-file-system", "--content-encoding", "utf-8", "--jobs=3", "--json"});
    // --exclude adds up over its uses, in the order given, while for --for the last use counts.
    // "-dash" is taken as a value although it starts like an option.
    EXPECT_EQ(line.excludes, (std::vector<std::string>{".git", "node_modules", "-dash"}));
    EXPECT_TRUE(line.oneFileSystem);
    EXPECT_EQ(line.options.contentEncoding, ContentEncoding::Utf8);
    EXPECT_EQ(line.jobs, 3u);
    EXPECT_EQ(line.output, OutputForm::Json);

    const CommandLine defaults = Parsed({"--csv"});
    EXPECT_TRUE(defaults.excludes.empty());
    EXPECT_FALSE(defaults.oneFileSystem);
    EXPECT_EQ(defaults.options.contentEncoding, ContentEncoding::Latin1);
    // 0 stands for no --jobs given. It cannot be confused with a typed number, because --jobs 0 is
    // a usage error.
    EXPECT_EQ(defaults.jobs, 0u);
    EXPECT_EQ(defaults.output, OutputForm::Csv);
}

// Values are taken as given: empty after '=', or looking like an option;
// the last of an option given twice counts.
TEST(ParseCommandLine, ValuesAreTakenAsGiven) {
    struct Case {
        std::vector<std::string> args;
        std::string pattern;
    };
    // Only the first '=' separates name and value, so --for=a=b searches for a=b. Without '=', the
    // next argument is the value even if it is empty or the name of an option.
    const Case cases[] = {
        {{"--for="}, ""},        {{"--for=", "--stats"}, ""}, {{"--for", "--stats"}, "--stats"},
        {{"--for", "-x"}, "-x"}, {{"--for=a=b"}, "a=b"},      {{"--for", "a", "--for", "b"}, "b"},
        {{"--for", ""}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.args).options.patternText, c.pattern) << c.args.back();
    EXPECT_TRUE(Parsed({"-h", "--help"}).help);
}

TEST(ParseCommandLine, UsageErrorsOfTheNewOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Conflicts with --rows name --rows first, whatever the order typed, while the two content
    // forms are named in the order given. Option names must be written out in full, and a bare --
    // has no special meaning.
    const Case cases[] = {
        {{"--exclude"}, "option '--exclude' needs a value"},
        {{"--json=1"}, "option '--json' takes no value"},
        {{"--one-file-system=yes"}, "option '--one-file-system' takes no value"},
        {{"--stats=true"}, "option '--stats' takes no value"},
        {{"--jobs", "0"}, "bad number of jobs '0': use 1 to 1024"},
        {{"--jobs", "1025"}, "bad number of jobs '1025'"},
        {{"--jobs", "two"}, "bad number of jobs 'two'"},
        {{"--jobs", "-1"}, "bad number of jobs '-1'"},
        {{"--content-encoding", "UTF8"}, "unknown encoding 'UTF8': use latin-1, utf-8 or any"},
        {{"--content-all", "--content-regex"},
         "--content-all and --content-regex cannot be combined"},
        {{"--content-regex", "--content-all"},
         "--content-regex and --content-all cannot be combined"},
        {{"--json", "--csv"}, "--json and --csv cannot be combined"},
        {{"--csv", "--rows"}, "--rows and --csv cannot be combined"},
        {{"--print0", "--json"}, "--print0 and --json cannot be combined"},
        {{"--print0", "--rows"}, "--rows and --print0 cannot be combined"},
        {{"--bogus=1", "--for", "x"}, "unknown option '--bogus=1'"},
        {{"--for", "x", "--"}, "unknown option '--'"},
        {{"--excl", "x"}, "unknown option '--excl'"},
    };
    // The comparison is again with the start of the message; the case for 1025 leaves out the hint
    // that the case for 0 spells out.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.args).rfind(c.message, 0), 0u)
            << c.args[0] << " gave '" << ErrorOf(c.args) << "'";
}

}  // namespace
}  // namespace sorvane::cli
