#include "cli/command_line.h"

#include <algorithm>
#include <array>

#include "engine/ascii_case.h"
#include "platform/fs/local_time.h"

namespace sorvane::cli {

namespace {

enum class Takes { Nothing, Value };

struct KnownOption {
    const char* name;
    Takes takes;
};

constexpr std::array kOptions = {
    KnownOption{"--for", Takes::Value},
    KnownOption{"--in", Takes::Value},
    KnownOption{"--folders", Takes::Nothing},
    KnownOption{"--only-folders", Takes::Nothing},
    KnownOption{"--no-subdirectory", Takes::Nothing},
    KnownOption{"--match-case", Takes::Nothing},
    KnownOption{"--only-title", Takes::Nothing},
    KnownOption{"--date-from", Takes::Value},
    KnownOption{"--date-to", Takes::Value},
    KnownOption{"--size-from", Takes::Value},
    KnownOption{"--size-to", Takes::Value},
    KnownOption{"--content", Takes::Value},
    KnownOption{"--content-match-case", Takes::Nothing},
    KnownOption{"--load", Takes::Value},
    KnownOption{"--language", Takes::Value},
    KnownOption{"--rows", Takes::Nothing},
    KnownOption{"--print0", Takes::Nothing},
    KnownOption{"--sort", Takes::Value},
    KnownOption{"--reverse", Takes::Nothing},
    KnownOption{"--stats", Takes::Nothing},
    KnownOption{"--help", Takes::Nothing},
};

// Joins the pieces of a message. (Chains of operator+ on strings trip a false
// -Wrestrict warning of GCC 12.)
UsageError Message(std::initializer_list<std::string_view> pieces) {
    UsageError error;
    for (std::string_view piece : pieces)
        error.message.append(piece);
    return error;
}

struct Given {
    std::string name;
    std::string value;
};

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Splits "--name=value" and "--name value" pairs; options and their values
// are checked against the table.
std::variant<std::vector<Given>, UsageError> Tokenize(const std::vector<std::string>& args) {
    std::vector<Given> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h") {
            given.push_back({"--help", {}});
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const auto known = std::find_if(kOptions.begin(), kOptions.end(),
                                        [&](const KnownOption& o) { return name == o.name; });
        if (arg.rfind("--", 0) != 0 || known == kOptions.end())
            return arg.rfind("-", 0) == 0 ? Message({"unknown option '", arg, "'"})
                                          : Message({"unexpected argument '", arg, "'"});
        if (known->takes == Takes::Nothing) {
            if (equals != std::string::npos)
                return Message({"option '", name, "' takes no value"});
            given.push_back({name, {}});
        } else if (equals != std::string::npos) {
            given.push_back({name, arg.substr(equals + 1)});
        } else if (i + 1 < args.size()) {
            given.push_back({name, args[++i]});
        } else {
            return Message({"option '", name, "' needs a value"});
        }
    }
    return given;
}

UsageError BadDate(const std::string& text) {
    return Message({"bad date '", text, "': expected YYYY/MM/DD or 'YYYY/MM/DD - HH:MM:SS'"});
}

UsageError BadSize(const std::string& text) {
    return Message(
        {"bad size '", text, "': expected a number up to 2147483647, then B, KB, MB or GB"});
}

}  // namespace

std::optional<LocalDateTime> ParseDateArgument(const std::string& text,
                                               const LocalDateTime& dayTime) {
    auto digits = [&](std::size_t at, std::size_t count) {
        return AllDigits(std::string_view(text).substr(at, count))
                   ? std::stoi(text.substr(at, count))
                   : -1;
    };
    const bool dateOnly = text.size() == 10;
    if (!(dateOnly || text.size() == 21) || text[4] != '/' || text[7] != '/')
        return std::nullopt;
    LocalDateTime result = dayTime;
    result.year = digits(0, 4);
    result.month = digits(5, 2);
    result.day = digits(8, 2);
    if (!dateOnly) {
        if (text.compare(10, 3, " - ") != 0 || text[15] != ':' || text[18] != ':')
            return std::nullopt;
        result.hour = digits(13, 2);
        result.minute = digits(16, 2);
        result.second = digits(19, 2);
    }
    if (result.year < 1 || result.month < 1 || result.month > 12 || result.day < 1 ||
        result.day > DaysInMonth(result.year, result.month) || result.hour < 0 ||
        result.hour > 23 || result.minute < 0 || result.minute > 59 || result.second < 0 ||
        result.second > 59)
        return std::nullopt;
    return result;
}

std::optional<SizeArgument> ParseSizeArgument(const std::string& text) {
    std::size_t digitsEnd = 0;
    while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
        ++digitsEnd;
    if (digitsEnd == 0 || digitsEnd > 10)
        return std::nullopt;
    const unsigned long long number = std::stoull(text.substr(0, digitsEnd));
    if (number > 2147483647ull)
        return std::nullopt;
    std::string unit = AsciiUppered(text.substr(digitsEnd));
    if (!unit.empty() && unit.front() == ' ')
        unit.erase(0, 1);
    SizeArgument size{static_cast<std::uint32_t>(number), 0};
    if (unit.empty())
        return size;
    for (int i = 0; i < kUnitCount; ++i)
        if (unit == kUnitNames[i]) {
            size.unit = i;
            return size;
        }
    return std::nullopt;
}

std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& args,
                                                       const SearchFileLoader& load) {
    auto tokens = Tokenize(args);
    if (auto* error = std::get_if<UsageError>(&tokens))
        return *error;
    const auto& given = std::get<std::vector<Given>>(tokens);

    CommandLine line;
    SearchOptions& o = line.options;
    o.dateFrom = TodayAt(0, 0, 0);
    o.dateTo = TodayAt(23, 59, 59);
    // Bounds a search file switched on stay where the command line gives no
    // other; a filter that only the command line switches on starts from its
    // defaults: today's 00:00:00 to 23:59:59, 0 B to 2147483647 GB.
    bool keepDateBounds = false;
    bool keepSizeBounds = false;
    // The search file first, so that every other option overrides it.
    for (const Given& g : given) {
        if (g.name != "--load")
            continue;
        auto loaded = load(g.value);
        if (const auto* reason = std::get_if<std::string>(&loaded))
            return Message({"cannot read search file '", g.value, "': ", *reason});
        const SearchFileValues& values = std::get<SearchFileValues>(loaded);
        o = values.options;
        line.language = values.language;
        keepDateBounds = o.searchForDate;
        keepSizeBounds = o.searchForSize;
    }
    for (const Given& g : given) {
        const std::string& n = g.name;
        const std::string& v = g.value;
        if (n == "--for") {
            o.patternText = v;
        } else if (n == "--in") {
            o.locationsText = v;
        } else if (n == "--folders") {
            o.searchForFolders = true;
        } else if (n == "--only-folders") {
            o.searchForFolders = o.searchOnlyFolders = true;
        } else if (n == "--no-subdirectory") {
            o.noSubdirectory = true;
        } else if (n == "--match-case") {
            o.matchCase = true;
        } else if (n == "--only-title") {
            o.searchOnlyTitle = true;
        } else if (n == "--date-from" || n == "--date-to") {
            const bool from = n == "--date-from";
            if (!keepDateBounds) {
                o.dateFrom = TodayAt(0, 0, 0);
                o.dateTo = TodayAt(23, 59, 59);
                keepDateBounds = true;
            }
            const auto date = ParseDateArgument(
                v, from ? LocalDateTime{0, 0, 0, 0, 0, 0} : LocalDateTime{0, 0, 0, 23, 59, 59});
            if (!date)
                return BadDate(v);
            (from ? o.dateFrom : o.dateTo) = *date;
            o.searchForDate = true;
        } else if (n == "--size-from" || n == "--size-to") {
            const auto size = ParseSizeArgument(v);
            if (!size)
                return BadSize(v);
            if (!keepSizeBounds) {
                o.sizeFrom = 0;
                o.sizeFromUnit = 0;
                o.sizeTo = 2147483647;
                o.sizeToUnit = 3;
                keepSizeBounds = true;
            }
            if (n == "--size-from") {
                o.sizeFrom = size->number;
                o.sizeFromUnit = size->unit;
            } else {
                o.sizeTo = size->number;
                o.sizeToUnit = size->unit;
            }
            o.searchForSize = true;
        } else if (n == "--content") {
            o.contentText = v;
            o.searchContent = true;
        } else if (n == "--content-match-case") {
            o.contentMatchCase = true;
        } else if (n == "--language") {
            if (v != "English" && v != "German" && v != "Japanese")
                return Message({"unknown language '", v, "': use English, German or Japanese"});
            line.language = v;
        } else if (n == "--rows" || n == "--print0") {
            const OutputForm form = n == "--rows" ? OutputForm::Rows : OutputForm::Print0;
            if (line.output != OutputForm::Paths && line.output != form)
                return UsageError{"--rows and --print0 cannot be combined"};
            line.output = form;
        } else if (n == "--sort") {
            if (v.size() != 1 || v[0] < '0' || v[0] > '6')
                return Message({"bad column '", v, "': use 0 to 6"});
            line.sortColumn = v[0] - '0';
        } else if (n == "--reverse") {
            line.reverse = true;
        } else if (n == "--stats") {
            line.stats = true;
        } else if (n == "--help") {
            line.help = true;
        }
    }
    if (line.reverse && !line.sortColumn)
        return UsageError{"--reverse needs --sort"};
    if (o.locationsText.empty())
        o.locationsText.push_back('.');  // the current folder
    return line;
}

const char* UsageText() {
    return "Usage: sorvane-find [--for PATTERN] [--in LOCATIONS] [--folders] [--only-folders]\n"
           "                    [--no-subdirectory] [--match-case] [--only-title]\n"
           "                    [--date-from DATE] [--date-to DATE]\n"
           "                    [--size-from N[B|KB|MB|GB]] [--size-to N[B|KB|MB|GB]]\n"
           "                    [--content TEXT] [--content-match-case] [--load FILE.qvr]\n"
           "                    [--language English|German|Japanese]\n"
           "                    [--rows | --print0] [--sort COLUMN [--reverse]] [--stats]\n"
           "\n"
           "PATTERN: name terms separated by ';' (any) or ':' (all); *.ext matches an extension.\n"
           "LOCATIONS: folders separated by ';' (default: the current folder).\n"
           "DATE: YYYY/MM/DD or 'YYYY/MM/DD - HH:MM:SS', local time.\n"
           "COLUMN: 0 File, 1 Directory, 2 Size, 3 Attributes, 4 Type, 5 Date modified,\n"
           "        6 Date created.\n"
           "Exit status: 0 found, 1 nothing found, 2 usage error, 130 interrupted.\n";
}

}  // namespace sorvane::cli
