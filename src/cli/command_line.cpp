#include "cli/command_line.h"

#include <algorithm>
#include <optional>

#include "cli/option_rows.h"
#include "engine/ascii_case.h"
#include "engine/date_text.h"
#include "platform/fs/local_time.h"
#include "sorvane_version.h"

namespace sorvane::cli {

namespace {

// False for an empty text, so callers need no test of their own for a missing number. It also
// keeps out the signs and leading blanks that std::stoi and std::stoul would accept.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An option given, with its value (empty for one that takes none).
struct Given {
    const OptionRow* row;
    std::string value;
};

// The options given, in order, each with its value: "--name value",
// "--name=value" (an empty value is a value, and one that looks like an
// option is taken as well), and short options, several in one argument
// ("-hh"). A value given to an option that takes none, or missing, is an
// error before any other; then the first argument that is no option.
std::variant<std::vector<Given>, UsageError> Tokenize(const std::vector<std::string>& args) {
    std::vector<Given> given;
    std::optional<std::string> stray;  // the first argument that is no option
    const auto noOption = [&](std::string arg) {
        if (!stray)
            stray = std::move(arg);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) == 0) {
            const std::size_t equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            const OptionRow* row = FindOptionRow(name);
            if (row == nullptr) {
                noOption(arg);
            } else if (row->valueName == nullptr) {
                if (equals != std::string::npos)
                    return Message({"option '", name, "' takes no value"});
                given.push_back({row, {}});
            } else if (equals != std::string::npos) {
                given.push_back({row, arg.substr(equals + 1)});
            } else if (i + 1 < args.size()) {
                given.push_back({row, args[++i]});
            } else {
                return Message({"option '", name, "' needs a value"});
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Short options take no value: each letter is one, up to the
            // first that is none, which with the rest is no option.
            std::size_t at = 1;
            for (const OptionRow* row; at < arg.size() && (row = FindShortOptionRow(arg[at])); ++at)
                given.push_back({row, {}});
            if (at < arg.size())
                noOption("-" + arg.substr(at));
        } else {
            noOption(arg);
        }
    }
    if (stray)
        return stray->rfind('-', 0) == 0 ? Message({"unknown option '", *stray, "'"})
                                         : Message({"unexpected argument '", *stray, "'"});
    return given;
}

}  // namespace

// Accepts exactly two shapes, told apart by length: 10 characters for a day, 21 for a day with a
// time. dayTime supplies the time of a day alone, so "2024/01/31" can mean its first second for a
// lower bound and its last for an upper one.
std::optional<LocalDateTime> ParseDateArgument(const std::string& text,
                                               const LocalDateTime& dayTime) {
    // A field with anything but digits becomes -1 instead of making std::stoi throw. It is not
    // tested field by field; the IsCalendarDateTime check at the end has to turn it down.
    auto digits = [&](std::size_t at, std::size_t count) {
        return AllDigits(std::string_view(text).substr(at, count))
                   ? std::stoi(text.substr(at, count))
                   : -1;
    };
    const bool dateOnly = text.size() == 10;
    // The length is tested first, because the fixed positions read here and below exist only in
    // texts of these two lengths.
    if (!(dateOnly || text.size() == 21) || text[4] != '/' || text[7] != '/')
        return std::nullopt;
    LocalDateTime result = dayTime;
    result.year = digits(0, 4);
    result.month = digits(5, 2);
    result.day = digits(8, 2);
    if (!dateOnly) {
        // In "2024/01/31 - 12:30:00" the separator is at 10 to 12, the hour at 13, the minute at
        // 16 and the second at 19, with colons at 15 and 18.
        if (text.compare(10, 3, " - ") != 0 || text[15] != ':' || text[18] != ':')
            return std::nullopt;
        result.hour = digits(13, 2);
        result.minute = digits(16, 2);
        result.second = digits(19, 2);
    }
    if (!IsCalendarDateTime(result))
        return std::nullopt;
    return result;
}

// Reads a number, at most one space and a unit in any letter case: "100 mb" gives 100 and the unit
// named "MB". A sign, a fraction or a second space makes the result empty.
std::optional<SizeArgument> ParseSizeArgument(const std::string& text) {
    std::size_t digitsEnd = 0;
    while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
        ++digitsEnd;
    // Ten digits always fit an unsigned long long, so std::stoull cannot throw on overflow below.
    // Leading zeros count towards the ten.
    if (digitsEnd == 0 || digitsEnd > 10)
        return std::nullopt;
    const unsigned long long number = std::stoull(text.substr(0, digitsEnd));
    // Has to come before the cast to 32 bits, which would silently cut off a larger number.
    if (number > kMaxSizeField)
        return std::nullopt;
    std::string unit = AsciiUppered(text.substr(digitsEnd));
    if (!unit.empty() && unit.front() == ' ')
        unit.erase(0, 1);
    SizeArgument size{static_cast<std::uint32_t>(number), SizeUnit::Bytes};
    // Reached by "100" and also by "100 ", whose single space has just been removed; both mean
    // bytes.
    if (unit.empty())
        return size;
    // The index links the two tables: SizeUnitAt(i) has to be the unit that kUnitNames[i] names.
    for (int i = 0; i < kUnitCount; ++i)
        if (unit == kUnitNames[i]) {
            size.unit = SizeUnitAt(i);
            return size;
        }
    return std::nullopt;
}

std::optional<std::size_t> ParseJobsArgument(const std::string& text) {
    if (!AllDigits(text) || text.size() > 4)
        return std::nullopt;
    const std::size_t jobs = std::stoul(text);
    if (jobs < 1 || jobs > kMaxJobs)
        return std::nullopt;
    return jobs;
}

std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& args,
                                                       const SearchFileLoader& load) {
    auto tokens = Tokenize(args);
    if (auto* error = std::get_if<UsageError>(&tokens))
        return *error;
    const auto& given = std::get<std::vector<Given>>(tokens);

    CommandLine line;
    line.options.dateFrom = TodayAt(0, 0, 0);
    line.options.dateTo = TodayAt(23, 59, 59);
    Parsing parsing{line, load, {}, {}, {}, {}};
    // The search file first, so that every other option overrides it.
    for (const bool first : {true, false})
        for (const Given& g : given) {
            if (g.row->appliedFirst != first)
                continue;
            parsing.option = g.row->name;
            if (auto error = g.row->apply(parsing, g.value))
                return *std::move(error);
        }
    if (line.reverse && !line.sortColumn)
        return UsageError{"--reverse needs --sort"};
    // Without --in, a text that names no location (none loaded, or a search
    // file's empty one) searches the current folder; --in must name one.
    if (SplitLocations(line.options.locationsText).empty()) {
        if (parsing.locationsGiven)
            return UsageError{"no location given"};
        line.options.locationsText = ".";
    }
    return line;
}

std::string UsageText() {
    // The help of an option starts in this column, on the option's own line
    // when two blanks at least separate it from the spelling, else on the
    // next line: one blank would make the help's first word read as a value.
    constexpr std::size_t kHelpColumn = 23;
    std::string text =
        "Usage: sorvane-find [OPTION]...\n"
        "Finds files and folders by name, date, size and content, as the Sorvane window\n"
        "does, and prints them as they are found.\n";
    for (const OptionRow& row : OptionRows()) {
        if (row.heading != nullptr)
            text.append("\n").append(row.heading).append("\n");
        std::string line = "  " + Spelling(row);
        if (line.size() + 2 <= kHelpColumn)
            line.resize(kHelpColumn, ' ');
        else
            line.append("\n").append(kHelpColumn, ' ');
        for (const char* help = row.help; *help != '\0'; ++help) {
            line.push_back(*help);
            if (*help == '\n')
                line.append(kHelpColumn, ' ');
        }
        text.append(line).append("\n");
    }
    text.append(
        "\n"
        "Options take their value as the next argument or after '=' (--for=*.txt).\n"
        "\n"
        "Exit status: 0 something was found, 1 nothing was found, 2 a usage error or\n"
        "no location could be read, 130 interrupted (what was found is printed).\n"
        "\n"
        "Examples:\n"
        "  sorvane-find --for '*.txt;*.md' --in ~/Documents --content invoice\n"
        "  sorvane-find --in /srv --size-from 100MB --print0 | xargs -0 ls -l\n"
        "\n"
        "Full documentation: man sorvane-find\n");
    return text;
}

// Like UsageText(), it ends with its own newline.
std::string VersionText() {
    return std::string("sorvane-find ") + kVersion + "\n";
}

}  // namespace sorvane::cli
