#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/content_matcher.h"
#include "engine/search_options.h"
#include "settings/ini/search_file.h"

namespace sorvane::cli {

enum class OutputForm { Paths, Rows, Print0, Json, Csv };

// Everything a command line asks for.
struct CommandLine {
    SearchOptions options;
    std::string language;  // selects the date layout of the rows
    OutputForm output = OutputForm::Paths;
    std::optional<int> sortColumn;
    bool reverse = false;
    bool stats = false;
    std::vector<std::string> excludes;  // globs, in the order given
    bool oneFileSystem = false;
    std::size_t jobs = 0;  // 0: as many as the run chooses
    bool help = false;
    bool version = false;
};

// A command line that cannot be run, with the reason for the user.
struct UsageError {
    std::string message;
};

// Reads a search file: its values, or the message (naming the path) that
// says why it cannot be used.
using SearchFileLoader =
    std::function<std::variant<SearchFileValues, std::string>(const std::string& path)>;

// Turns the arguments (without the program name) into a command line. With
// --load the file's values come first and the other options override them.
std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& args,
                                                       const SearchFileLoader& load);

// A date argument: "YYYY/MM/DD - HH:MM:SS", or "YYYY/MM/DD" with the time
// of day `dayTime` (the start of the day for a lower bound, its end for an upper one).
std::optional<LocalDateTime> ParseDateArgument(const std::string& text,
                                               const LocalDateTime& dayTime);

// A size argument: a number up to 2,147,483,647, then optionally B, KB, MB
// or GB in any case (bytes when no unit is given).
struct SizeArgument {
    std::uint32_t number = 0;
    SizeUnit unit = SizeUnit::Bytes;
};
std::optional<SizeArgument> ParseSizeArgument(const std::string& text);

// The most --jobs takes.
constexpr std::size_t kMaxJobs = 1024;

// A number of jobs: 1 to kMaxJobs in decimal digits.
std::optional<std::size_t> ParseJobsArgument(const std::string& text);

// The text --help prints.
std::string UsageText();

// The line --version prints.
std::string VersionText();

}  // namespace sorvane::cli
