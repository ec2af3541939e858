/*
 * Turns the arguments of sorvane-find into a CommandLine, or into a UsageError that says what is
 * wrong with them. ParseCommandLine drives the work: SeparateValues splits names from values by
 * the kOptions table, Tokenize runs the result through a CLI11 parser built from the same table,
 * and the resulting list of Given is walked twice, first for search files and then for the other
 * options. Helpers report failure by an empty optional, or by a UsageError in a variant, and the
 * first error ends the parse. The help text is a fixed string that does not follow the table.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "engine/ascii_case.h"
#include "engine/date_text.h"
#include "platform/fs/local_time.h"
#include "sorvane_version.h"
#include "texts/language_texts.h"

namespace sorvane::cli {

namespace {

// Decides whether SeparateValues looks for a value, how MakeParser registers the name, and whether
// Tokenize fetches a result for it.
enum class Takes { Nothing, Value };

struct KnownOption {
    const char* name;
    Takes takes;
};

// The one list of accepted names. A new entry also needs a branch in ParseCommandLine: the chain
// there has no final else, so without a branch the option would be accepted and have no effect.
// UsageText() has to be extended by hand as well.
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
    KnownOption{"--content-encoding", Takes::Value},
    KnownOption{"--exclude", Takes::Value},
    KnownOption{"--one-file-system", Takes::Nothing},
    KnownOption{"--jobs", Takes::Value},
    KnownOption{"--load", Takes::Value},
    KnownOption{"--language", Takes::Value},
    KnownOption{"--rows", Takes::Nothing},
    KnownOption{"--print0", Takes::Nothing},
    KnownOption{"--json", Takes::Nothing},
    KnownOption{"--csv", Takes::Nothing},
    KnownOption{"--sort", Takes::Value},
    KnownOption{"--reverse", Takes::Nothing},
    KnownOption{"--stats", Takes::Nothing},
    KnownOption{"--help", Takes::Nothing},
    KnownOption{"--version", Takes::Nothing},
};

// Joins the pieces of a message. (Chains of operator+ on strings trip a false
// -Wrestrict warning of GCC 12.)
UsageError Message(std::initializer_list<std::string_view> pieces) {
    // The pieces are views, so a temporary such as the result of std::to_string has to live until
    // this returns. It does when it is written inside the braced list of the call.
    UsageError error;
    for (std::string_view piece : pieces)
        error.message.append(piece);
    return error;
}

// One use of an option: its long name as in kOptions, and its value, which stays empty for a flag.
// An option given three times makes three of these.
struct Given {
    std::string name;
    std::string value;
};

// False for an empty text, so callers need no test of their own for a missing number. It also
// keeps out the signs and leading blanks that std::stoi and std::stoul would accept.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Matches the whole name only, so an abbreviation such as "--fold" is not found. The result points
// into kOptions and stays valid for the whole run; it is null for an unknown name.
const KnownOption* FindOption(std::string_view name) {
    const auto known = std::find_if(kOptions.begin(), kOptions.end(),
                                    [&](const KnownOption& o) { return name == o.name; });
    return known == kOptions.end() ? nullptr : &*known;
}

// The parser of the options in kOptions: every value and flag is kept, each
// time it is given, in the order given; -h is --help. What it does not know
// it leaves aside, for the messages below.
std::unique_ptr<CLI::App> MakeParser() {
    auto app = std::make_unique<CLI::App>("sorvane-find");
    app->set_help_flag();  // --help prints UsageText(), see ParseCommandLine
    // Without this the parser would throw on an unknown argument; Tokenize reads them from
    // remaining() instead and words the message itself.
    app->allow_extras();
    for (const KnownOption& o : kOptions) {
        const std::string names = std::string_view(o.name) == "--help" ? "-h,--help" : o.name;
        // TakeAll keeps the value of every use, which repeatable options like --exclude need; by
        // default a second use would be an error. For the other options the later value wins in
        // ParseCommandLine.
        if (o.takes == Takes::Value)
            app->add_option(names)->expected(1)->multi_option_policy(
                CLI::MultiOptionPolicy::TakeAll);
        else
            app->add_flag(names);
    }
    return app;
}

// Puts each option's value into an argument of its own. The parser would
// take "--flag=value" as a value for the flag, and with "--name=" wait for
// the next argument; here a flag takes no value, an empty value is a value,
// and an option's value may look like an option itself ("--for -x").
std::variant<std::vector<std::string>, UsageError> SeparateValues(
    const std::vector<std::string>& args) {
    std::vector<std::string> separated;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first '=' separates, so "--for=a=b" gives the name "--for" and the value "a=b".
        // Without any '=' the position is npos and the name is the whole argument.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        // Only arguments that start with "--" are looked up. "-h" and stray words therefore go on
        // unchanged, and the parser sorts them out.
        const KnownOption* known = arg.rfind("--", 0) == 0 ? FindOption(name) : nullptr;
        if (known == nullptr) {
            separated.push_back(arg);  // the parser leaves it aside
        } else if (known->takes == Takes::Nothing) {
            // Tests for the '=' and not for text after it, so "--json=" is refused just like
            // "--json=x".
            if (equals != std::string::npos)
                return Message({"option '", name, "' takes no value"});
            separated.push_back(arg);
        } else if (equals != std::string::npos) {
            separated.push_back(name);
            // For "--name=" this is an empty string, pushed as an argument of its own so that the
            // parser does not reach for the one that follows.
            separated.push_back(arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            separated.push_back(name);
            // Stepping i past the value keeps it from being read as an option: "--for --json"
            // searches for the name "--json" and does not choose JSON output.
            separated.push_back(args[++i]);
        } else {
            return Message({"option '", name, "' needs a value"});
        }
    }
    return separated;
}

// The options given, in order, each with its value.
std::variant<std::vector<Given>, UsageError> Tokenize(const std::vector<std::string>& args) {
    // Three stages can fail here: separating the values, the parser itself, and the arguments it
    // left aside. The caller gets the first failure as a UsageError, so no parser exception for
    // bad arguments leaves this function.
    auto separated = SeparateValues(args);
    if (auto* error = std::get_if<UsageError>(&separated))
        return *error;
    std::vector<std::string>& parsed = std::get<std::vector<std::string>>(separated);
    const std::unique_ptr<CLI::App> app = MakeParser();
    try {
        // The parser takes the arguments last first.
        std::reverse(parsed.begin(), parsed.end());
        // Parsing uses up the vector it is given, so parsed must not be read for the original
        // arguments after this call.
        app->parse(parsed);
    } catch (const CLI::ParseError& error) {
        return Message({error.what()});
    }
    // Only the first leftover is reported. A leading '-' decides the wording, so "-x" is an
    // unknown option and "notes" an unexpected argument.
    if (const std::vector<std::string> extras = app->remaining(); !extras.empty()) {
        const std::string& arg = extras.front();
        return arg.rfind('-', 0) == 0 ? Message({"unknown option '", arg, "'"})
                                      : Message({"unexpected argument '", arg, "'"});
    }
    std::vector<Given> given;
    std::map<const CLI::Option*, std::size_t> taken;  // values of each option used so far
    // parse_order() names an option once for each time it was given, while results() holds all its
    // values together. For "--exclude a --exclude b" the option comes up twice, and its counter in
    // taken picks index 0, then 1. This keeps the order across different options, which a loop
    // over the options would lose.
    for (const CLI::Option* option : app->parse_order()) {
        Given g{option->get_name(), {}};
        // The lookup cannot be null: the parser knows only names from kOptions, and get_name()
        // gives the long name, so "-h" arrives here as "--help".
        if (FindOption(g.name)->takes == Takes::Value)
            g.value = option->results().at(taken[option]++);
        given.push_back(std::move(g));
    }
    return given;
}

// The options that choose the output, in the order their names are given
// in a message.
constexpr std::array<std::pair<const char*, OutputForm>, 4> kOutputForms = {{
    {"--rows", OutputForm::Rows},
    {"--print0", OutputForm::Print0},
    {"--json", OutputForm::Json},
    {"--csv", OutputForm::Csv},
}};

// Empty for an option that does not choose an output, which lets ParseCommandLine use the call as
// a condition in its chain. OutputForm::Paths has no entry in the table, as no option asks for it.
std::optional<OutputForm> OutputFormOf(std::string_view option) {
    for (const auto& [name, form] : kOutputForms)
        if (option == name)
            return form;
    return std::nullopt;
}

// Needs two different forms that are both in kOutputForms; otherwise names would hold fewer than
// two entries. The order is that of the table, so "--json --rows" is reported as "--rows and
// --json".
UsageError NotCombined(OutputForm a, OutputForm b) {
    std::vector<std::string_view> names;
    for (const auto& [name, form] : kOutputForms)
        if (form == a || form == b)
            names.emplace_back(name);
    return Message({names[0], " and ", names[1], " cannot be combined"});
}

UsageError BadDate(const std::string& text) {
    return Message({"bad date '", text, "': expected YYYY/MM/DD or 'YYYY/MM/DD - HH:MM:SS'"});
}

UsageError BadSize(const std::string& text) {
    return Message({"bad size '", text, "': expected a number up to ",
                    std::to_string(kMaxSizeField), ", then B, KB, MB or GB"});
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

// Starts from defaults, lets search files replace them, then applies the other options in the
// order given, so that the later of two conflicting values stands. load is called once for each
// --load, and its error text becomes part of the message.
std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& args,
                                                       const SearchFileLoader& load) {
    auto tokens = Tokenize(args);
    if (auto* error = std::get_if<UsageError>(&tokens))
        return *error;
    const auto& given = std::get<std::vector<Given>>(tokens);

    CommandLine line;
    // A reference into line, so the assignment from a loaded search file below changes the result
    // directly.
    SearchOptions& o = line.options;
    o.dateFrom = TodayAt(0, 0, 0);
    o.dateTo = TodayAt(23, 59, 59);
    // Bounds a search file switched on stay where the command line gives no
    // other; a filter that only the command line switches on starts from its
    // defaults: today's 00:00:00 to 23:59:59, 0 B to kMaxSizeField GB.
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
        // Replaces all search options at once, so with several --load the last file counts alone.
        // The two flags below follow that file too: bounds it holds for a filter it left off are
        // not kept.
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
            // Sets both options, so --only-folders works without --folders.
            o.searchForFolders = o.searchOnlyFolders = true;
        } else if (n == "--no-subdirectory") {
            o.noSubdirectory = true;
        } else if (n == "--match-case") {
            o.matchCase = true;
        } else if (n == "--only-title") {
            o.searchOnlyTitle = true;
        } else if (n == "--date-from" || n == "--date-to") {
            const bool from = n == "--date-from";
            // Runs at the first date option only. With "--date-from 2024/01/31" alone, both bounds
            // become today's and then the lower one is replaced, leaving 2024/01/31 00:00:00 to
            // today 23:59:59. Setting the flag keeps a following --date-to from resetting that
            // lower bound.
            if (!keepDateBounds) {
                o.dateFrom = TodayAt(0, 0, 0);
                o.dateTo = TodayAt(23, 59, 59);
                keepDateBounds = true;
            }
            // The zeros for year, month and day are placeholders that the parsed date overwrites;
            // only the time of day is used from here.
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
            // The same rule as for dates: "--size-from 1MB" alone leaves the upper bound at its
            // maximum, and a later --size-to changes only that bound.
            if (!keepSizeBounds) {
                o.sizeFrom = 0;
                o.sizeFromUnit = SizeUnit::Bytes;
                o.sizeTo = kMaxSizeField;
                o.sizeToUnit = SizeUnit::Gigabytes;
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
            // The name must match exactly, including its capital letter. The message spells the
            // names out, so it has to change along with kLanguageNames.
            if (std::find(kLanguageNames.begin(), kLanguageNames.end(), v) == kLanguageNames.end())
                return Message({"unknown language '", v, "': use English, German or Japanese"});
            line.language = v;
        } else if (const auto form = OutputFormOf(n)) {
            // Paths here means that no form has been chosen yet. Repeating the same option is
            // accepted; only a second, different form is an error.
            if (line.output != OutputForm::Paths && line.output != *form)
                return NotCombined(line.output, *form);
            line.output = *form;
        } else if (n == "--exclude") {
            line.excludes.push_back(v);
        } else if (n == "--one-file-system") {
            line.oneFileSystem = true;
        } else if (n == "--content-encoding") {
            if (v != "latin-1" && v != "utf-8")
                return Message({"unknown encoding '", v, "': use latin-1 or utf-8"});
            line.contentEncoding = v == "utf-8" ? ContentEncoding::Utf8 : ContentEncoding::Latin1;
        } else if (n == "--jobs") {
            // The order of the tests matters: std::stoul throws on a text without digits or on a
            // number too large, and the first two tests rule out both. A kMaxJobs above 9999 would
            // need the length limit raised.
            if (!AllDigits(v) || v.size() > 4 || std::stoul(v) < 1 || std::stoul(v) > kMaxJobs)
                return Message(
                    {"bad number of jobs '", v, "': use 1 to ", std::to_string(kMaxJobs)});
            line.jobs = std::stoul(v);
        } else if (n == "--sort") {
            // A single character from '0' to '6', so the subtraction below gives the column index
            // directly; "10" and "03" are refused for their length.
            if (v.size() != 1 || v[0] < '0' || v[0] > '6')
                return Message({"bad column '", v, "': use 0 to 6"});
            line.sortColumn = v[0] - '0';
        } else if (n == "--reverse") {
            line.reverse = true;
        } else if (n == "--stats") {
            line.stats = true;
        } else if (n == "--help") {
            // Only noted, without ending the loop, so a bad option elsewhere on the line still
            // gives a usage error instead of the help.
            line.help = true;
        } else if (n == "--version") {
            line.version = true;
        }
    }
    // Checked after the loop so that --reverse may stand before --sort.
    if (line.reverse && !line.sortColumn)
        return UsageError{"--reverse needs --sort"};
    // Comes last so that it also covers "--in=" and a search file without locations.
    if (o.locationsText.empty())
        o.locationsText.push_back('.');  // the current folder
    return line;
}

// Numbers, column indexes and names are written out here by hand. A change to kMaxSizeField, the
// --sort range, the languages or a default has to be repeated in this text.
const char* UsageText() {
    return "Usage: sorvane-find [OPTION]...\n"
           "Finds files and folders by name, date, size and content, as the Sorvane window\n"
           "does, and prints them as they are found.\n"
           "\n"
           "What to find:\n"
           "  --for PATTERN        names to find. Terms separated by ';' find names that\n"
           "                       match any term, by ':' names that match every term.\n"
           "                       A term occurs anywhere in the name; '*.ext' matches the\n"
           "                       extension. Default: every name.\n"
           "  --in LOCATIONS       folders to search, separated by ';', in that order.\n"
           "                       Default: the current folder.\n"
           "  --folders            list folders as well as files.\n"
           "  --only-folders       list folders only (implies --folders).\n"
           "  --no-subdirectory    search each location itself, not its subfolders.\n"
           "  --match-case         names keep letter case (A-Z differ from a-z).\n"
           "  --only-title         a term must equal the whole name or the name without\n"
           "                       its extension.\n"
           "  --exclude GLOB       leave out what GLOB matches; repeatable. GLOB has *, ?\n"
           "                       and [...] ('*' matches a leading '.' and '/' too) and\n"
           "                       keeps letter case only with --match-case. Without a\n"
           "                       '/' it matches names (--exclude .git); with one, the\n"
           "                       path of a folder: from '/' its full path, otherwise\n"
           "                       its path below the location (--exclude build/cache).\n"
           "                       An excluded folder is not read, nor anything in it.\n"
           "  --one-file-system    do not enter folders on another file system (device)\n"
           "                       than their location.\n"
           "\n"
           "Filters (a filter is on when one of its options is given):\n"
           "  --date-from DATE     modified at or after DATE. Default: today 00:00:00.\n"
           "  --date-to DATE       modified at or before DATE. Default: today 23:59:59.\n"
           "                       DATE is YYYY/MM/DD or 'YYYY/MM/DD - HH:MM:SS', local\n"
           "                       time; a day alone starts or ends at midnight.\n"
           "  --size-from SIZE     at least SIZE. Default: 0 B.\n"
           "  --size-to SIZE       at most SIZE. Default: 2147483647 GB.\n"
           "                       SIZE is a whole number up to 2147483647, then B, KB,\n"
           "                       MB or GB (1024 each, any case); bytes without a unit.\n"
           "  --content TEXT       files holding TEXT. Files are read as single bytes, one\n"
           "                       character each (Latin-1): letters outside ASCII in UTF-8\n"
           "                       files are not found unless --content-encoding utf-8;\n"
           "                       '.' also matches control bytes.\n"
           "  --content-match-case TEXT keeps letter case.\n"
           "  --content-encoding ENCODING\n"
           "                       latin-1 (default) or utf-8: with utf-8, TEXT is searched\n"
           "                       as its UTF-8 bytes, so that any letter of any script is\n"
           "                       found in UTF-8 files. Case still folds for A-Z only.\n"
           "  --load FILE          take the boxes and options from a search file (.qvr)\n"
           "                       saved by the window; other options override it.\n"
           "\n"
           "Output:\n"
           "  --rows               the seven columns of each row, separated by tabs: File,\n"
           "                       Directory, Size, Attributes, Type, Date modified, Date\n"
           "                       created. Default: one full path a line.\n"
           "  --print0             full paths, each ended by a NUL byte (for xargs -0).\n"
           "  --json               one JSON object a line for each row: path, name, folder,\n"
           "                       kind (file or folder), size (bytes, null for a folder),\n"
           "                       modified, created (ISO 8601 with the local offset, null\n"
           "                       where unknown), attributes and type. A text that is not\n"
           "                       UTF-8 is written as {\"bytes\": \"BASE64\"}.\n"
           "  --csv                the same fields as CSV (RFC 4180) after a header line:\n"
           "                       texts quoted, bytes as they are, null as an empty field.\n"
           "  --language NAME      English, German or Japanese: the date layout of --rows,\n"
           "                       DD.MM.YYYY for German, YYYY/MM/DD otherwise (default).\n"
           "  --sort COLUMN        all rows at the end, ordered as a click on a column\n"
           "                       header does: 0 File, 1 Directory, 2 Size, 3 Attributes,\n"
           "                       4 Type, 5 Date modified, 6 Date created.\n"
           "  --reverse            the opposite order (a second click); needs --sort.\n"
           "  --stats              print 'found N searched M' on standard error at the end,\n"
           "                       then counts of what could not be searched, of other\n"
           "                       file systems skipped and of entries excluded, if any.\n"
           "  --jobs N             keep at most N requests in flight: the walk and its\n"
           "                       helpers that list folders ahead and test content; 1 is\n"
           "                       the walk alone. Default: chosen by the run.\n"
           "  -h, --help           print this help and exit.\n"
           "  --version            print the version and exit.\n"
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
           "Full documentation: man sorvane-find\n";
}

// Like UsageText(), it ends with its own newline.
std::string VersionText() {
    return std::string("sorvane-find ") + kVersion + "\n";
}

}  // namespace sorvane::cli
