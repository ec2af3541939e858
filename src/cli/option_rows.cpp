/*
 * Holds the table of sorvane-find's command line options, in which one row joins an option's
 * spelling, its help text and the function that applies it. The tokenizer finds rows by long name
 * or short letter, and ParseCommandLine then calls each given row's function, first for the rows
 * marked to go first and then for the others in the order given. The functions write into the
 * CommandLine behind Parsing and hand back an error that ends the parse. Parsing also carries what
 * one option must know of earlier ones: which exclusive option was chosen, and whether the date
 * and size bounds already set are to be kept. The usage text is built from the same rows, so table
 * order is help order.
 */
#include "cli/option_rows.h"

#include <algorithm>
#include <array>

#include "platform/fs/local_time.h"
#include "texts/language_texts.h"

namespace sorvane::cli {

namespace {

// What applying an option gives: nothing, or the reason it cannot be applied.
using Applied = std::optional<UsageError>;

// Sets one end of the date range and switches the date filter on. The first date option resets
// both ends to today, unless a loaded file had its date filter on; later ones change just their
// own end. So --date-from 2020/01/01 alone runs from that midnight to today 23:59:59, and adding
// --date-to moves the end without losing the start.
Applied SetDateBound(Parsing& p, const std::string& text, bool from) {
    SearchOptions& o = p.line.options;
    // The flag is raised once the defaults are in, so a second date option does not wipe out the
    // bound the first one set.
    if (!p.keepDateBounds) {
        o.dateFrom = TodayAt(0, 0, 0);
        o.dateTo = TodayAt(23, 59, 59);
        p.keepDateBounds = true;
    }
    // The zeros for year, month and day are placeholders that ParseDateArgument overwrites; the
    // time part counts when the text is a day alone. "2024/03/05" becomes 00:00:00 of that day as
    // a lower bound and 23:59:59 as an upper one, so the whole last day is included.
    const auto date = ParseDateArgument(
        text, from ? LocalDateTime{0, 0, 0, 0, 0, 0} : LocalDateTime{0, 0, 0, 23, 59, 59});
    if (!date)
        return Message({"bad date '", text, "': expected YYYY/MM/DD or 'YYYY/MM/DD - HH:MM:SS'"});
    (from ? o.dateFrom : o.dateTo) = *date;
    // Reached after a good date, so the filter is never switched on by a value that was refused.
    o.searchForDate = true;
    return std::nullopt;
}

// Works as SetDateBound does, for sizes. Number and unit are stored side by side and not
// multiplied out: "100MB" is kept as 100 with its unit, which is why both fields must be written
// together.
Applied SetSizeBound(Parsing& p, const std::string& text, bool from) {
    const auto size = ParseSizeArgument(text);
    if (!size)
        return Message({"bad size '", text, "': expected a number up to ",
                        std::to_string(kMaxSizeField), ", then B, KB, MB or GB"});
    SearchOptions& o = p.line.options;
    // A loaded file whose size filter was off may still hold bounds; they are dropped here, so
    // that --size-from alone does not pick up an upper limit the user never saw in use.
    if (!p.keepSizeBounds) {
        o.sizeFrom = 0;
        o.sizeFromUnit = SizeUnit::Bytes;
        // The largest number with the largest unit stands for no upper limit when just --size-from
        // is given.
        o.sizeTo = kMaxSizeField;
        o.sizeToUnit = SizeUnit::Gigabytes;
        p.keepSizeBounds = true;
    }
    (from ? o.sizeFrom : o.sizeTo) = size->number;
    (from ? o.sizeFromUnit : o.sizeToUnit) = size->unit;
    o.searchForSize = true;
    return std::nullopt;
}

// The output forms exclude each other; the message names the two options in
// the order of their forms.
Applied ChooseOutput(Parsing& p, OutputForm form) {
    // Paths also means that no output form was chosen yet, since no option selects it. Any other
    // value was set by an earlier output option, whose spelling is in p.outputOption. Giving the
    // same option twice is accepted.
    const OutputForm chosen = p.line.output;
    if (chosen != OutputForm::Paths && chosen != form) {
        // Compares the forms by their place in the enum, so the message does not depend on the
        // order typed: --csv --rows and --rows --csv both give "--rows and --csv cannot be
        // combined".
        const bool chosenFirst = chosen < form;
        return Message({chosenFirst ? p.outputOption : p.option, " and ",
                        chosenFirst ? p.option : p.outputOption, " cannot be combined"});
    }
    p.line.output = form;
    // Kept for the message of a later option that conflicts; p.option will by then name that later
    // one.
    p.outputOption = p.option;
    return std::nullopt;
}

// --glob and --regex exclude each other; either overrides a loaded file's
// mode.
Applied ChoosePatternMode(Parsing& p, PatternMode mode) {
    // patternOption is empty until --glob or --regex is applied, and loading a file leaves it so.
    // A mode that came from a file is therefore replaced without complaint, while --glob followed
    // by --regex is refused. Repeating one of them passes, as the mode is the same.
    if (!p.patternOption.empty() && p.line.options.patternMode != mode)
        return Message({p.patternOption, " and ", p.option, " cannot be combined"});
    p.line.options.patternMode = mode;
    p.patternOption = p.option;
    return std::nullopt;
}

// --content-all and --content-regex exclude each other; either overrides
// the form of a loaded search file.
Applied ChooseContentForm(Parsing& p, ContentForm form) {
    // Compares the spellings, which serves here because each form has one option. As with the
    // pattern mode, a form from a loaded file leaves contentFormOption empty and so can be
    // overridden.
    if (!p.contentFormOption.empty() && p.contentFormOption != p.option)
        return Message({p.contentFormOption, " and ", p.option, " cannot be combined"});
    p.line.options.contentForm = form;
    p.contentFormOption = p.option;
    return std::nullopt;
}

// Replaces the whole set of search options and the language with the file's values, without
// merging. That is why its row is marked to be applied first: run later, it would wipe out what
// the other options had set, wherever --load stands among the arguments. With several --load, the
// last one wins. Output form, sorting, excludes and jobs lie outside the search options and are
// not touched.
Applied Load(Parsing& p, const std::string& path) {
    auto loaded = p.load(path);
    // The loader answers with a string when it refuses the file; that text becomes the usage error
    // unchanged.
    if (const auto* refusal = std::get_if<std::string>(&loaded))
        return Message({*refusal});
    const SearchFileValues& values = std::get<SearchFileValues>(loaded);
    p.line.options = values.options;
    p.line.language = values.language;
    // A filter that is on in the file keeps its bounds, so --date-to then changes the end alone
    // and the file's start remains. With the filter off, the first date option starts again from
    // today. The size flag below follows the same rule.
    p.keepDateBounds = values.options.searchForDate;
    p.keepSizeBounds = values.options.searchForSize;
    return std::nullopt;
}

using Value = const std::string&;

// The fields of a row are: long name with its dashes, short letter or 0, name of the value or null
// for a flag, heading printed before the row or null, help text, whether it is applied before the
// others, and the function to apply. A new option goes where its help should appear; a row with a
// heading opens a group that runs to the next heading. Line breaks in the help are placed by hand,
// and UsageText indents the lines after them. The lambdas capture nothing, so all state passes
// through Parsing.
constexpr std::array kRows = {
    OptionRow{"--for", 0, "PATTERN", "What to find:",
              "names to find. Terms separated by ';' find names that\n"
              "match any term, by ':' names that match every term.\n"
              "A term without '*' occurs anywhere in the name; one\n"
              "with '*' less its first character must equal, in any\n"
              "case, the name from its last '.' on, or the whole name\n"
              "if it has no '.': '*.txt' finds a.TXT, '*txt' only a\n"
              "file named txt, '*.*' only names ending in '.*'.\n"
              "--glob and --regex read PATTERN their way.\n"
              "Default: every name.",
              false,
              [](Parsing& p, Value v) -> Applied {
                  // Stored as typed, because its meaning depends on the pattern mode, which an
                  // option further along may still change. A second --for replaces the first.
                  p.line.options.patternText = v;
                  return std::nullopt;
              }},
    OptionRow{"--glob", 0, nullptr, nullptr,
              "read each term of PATTERN as a glob that must match the\n"
              "whole name: * any characters (a leading '.' too), ? one,\n"
              "[abc] one of a set, [!abc] one outside it, [a-z] a range;\n"
              "[*] finds a '*' itself. Without --match-case, case folds\n"
              "for every script (ä finds Ä). --for 'IMG_20*.jpg',\n"
              "--for '*report*;data-??.csv'.",
              false, [](Parsing& p, Value) -> Applied {
                  return ChoosePatternMode(p, PatternMode::Wildcards);
              }},
    OptionRow{"--regex", 0, nullptr, nullptr,
              "read the whole PATTERN (';' and ':' included) as one\n"
              "regular expression (RE2 syntax, linear time) found\n"
              "anywhere in the name unless anchored; case folds as with\n"
              "--glob. --for '^IMG_\\d{8}\\.jpe?g$', --for 'draft|final'.\n"
              "With --only-title, a glob or the expression must match\n"
              "the whole name or the name without its extension.",
              false, [](Parsing& p, Value) -> Applied {
                  return ChoosePatternMode(p, PatternMode::RegularExpression);
              }},
    OptionRow{"--in", 0, "LOCATIONS", nullptr,
              "folders to search, separated by ';', in that order.\n"
              "Default: the current folder (an --in must name one).",
              false,
              [](Parsing& p, Value v) -> Applied {
                  p.line.options.locationsText = v;
                  // Tells a location list that was given but names nothing from one that was not
                  // given: the first is refused with "no location given", the second falls back to
                  // the current folder.
                  p.locationsGiven = true;
                  return std::nullopt;
              }},
    OptionRow{"--folders", 0, nullptr, nullptr, "list folders as well as files.", false,
              [](Parsing& p, Value) -> Applied {
                  // Flags of this kind are switched on here and by no row switched off, so one
                  // that a loaded file has on stays on.
                  p.line.options.searchForFolders = true;
                  return std::nullopt;
              }},
    OptionRow{"--only-folders", 0, nullptr, nullptr, "list folders only (implies --folders).",
              false,
              [](Parsing& p, Value) -> Applied {
                  // Sets both, so that folders are listed even when a loaded file had the folder
                  // search off.
                  p.line.options.searchForFolders = p.line.options.searchOnlyFolders = true;
                  return std::nullopt;
              }},
    OptionRow{"--no-subdirectory", 0, nullptr, nullptr,
              "search each location itself, not its subfolders.", false,
              [](Parsing& p, Value) -> Applied {
                  p.line.options.noSubdirectory = true;
                  return std::nullopt;
              }},
    OptionRow{"--match-case", 0, nullptr, nullptr,
              "names keep letter case (A-Z differ from a-z).", false,
              [](Parsing& p, Value) -> Applied {
                  p.line.options.matchCase = true;
                  return std::nullopt;
              }},
    OptionRow{"--only-title", 0, nullptr, nullptr,
              "a term must equal the whole name or the name without\n"
              "its extension.",
              false,
              [](Parsing& p, Value) -> Applied {
                  p.line.options.searchOnlyTitle = true;
                  return std::nullopt;
              }},
    OptionRow{"--exclude", 0, "GLOB", nullptr,
              "leave out what GLOB matches; repeatable. GLOB has *, ?\n"
              "and [...] ('*' matches a leading '.' and '/' too) and\n"
              "keeps letter case only with --match-case. Without a\n"
              "'/' it matches names (--exclude .git); with one, the\n"
              "path of a folder: from '/' its full path, otherwise\n"
              "its path below the location (--exclude build/cache).\n"
              "An excluded folder is not read, nor anything in it.",
              false,
              [](Parsing& p, Value v) -> Applied {
                  // Adds to the list where --for and --in replace their value, which is what makes
                  // the option repeatable.
                  p.line.excludes.push_back(v);
                  return std::nullopt;
              }},
    OptionRow{"--one-file-system", 0, nullptr, nullptr,
              "do not enter folders on another file system (device)\n"
              "than their location.",
              false,
              [](Parsing& p, Value) -> Applied {
                  p.line.oneFileSystem = true;
                  return std::nullopt;
              }},
    OptionRow{"--date-from", 0, "DATE",
              "Filters (a filter is on when one of its options is given):",
              "modified at or after DATE. Default: today 00:00:00.", false,
              [](Parsing& p, Value v) -> Applied { return SetDateBound(p, v, true); }},
    OptionRow{"--date-to", 0, "DATE", nullptr,
              "modified at or before DATE. Default: today 23:59:59.\n"
              "DATE is YYYY/MM/DD or 'YYYY/MM/DD - HH:MM:SS', local\n"
              "time; a day alone starts or ends at midnight.",
              false, [](Parsing& p, Value v) -> Applied { return SetDateBound(p, v, false); }},
    OptionRow{"--size-from", 0, "SIZE", nullptr, "at least SIZE. Default: 0 B.", false,
              [](Parsing& p, Value v) -> Applied { return SetSizeBound(p, v, true); }},
    OptionRow{"--size-to", 0, "SIZE", nullptr,
              "at most SIZE. Default: 2147483647 GB.\n"
              "SIZE is a whole number up to 2147483647, then B, KB,\n"
              "MB or GB (1024 each, any case); bytes without a unit.",
              false, [](Parsing& p, Value v) -> Applied { return SetSizeBound(p, v, false); }},
    OptionRow{"--content", 0, "TEXT", nullptr,
              "files holding TEXT. Files are read as single bytes, one\n"
              "character each (Latin-1): letters outside ASCII in UTF-8\n"
              "files are not found unless --content-encoding utf-8 or\n"
              "any; '.' also matches control bytes.",
              false,
              [](Parsing& p, Value v) -> Applied {
                  p.line.options.contentText = v;
                  // Among the options, this one alone turns the content search on. --content-all
                  // and --content-regex just choose how the text is read, so without --content
                  // they leave the search as it was.
                  p.line.options.searchContent = true;
                  return std::nullopt;
              }},
    OptionRow{"--content-all", 0, nullptr, nullptr,
              "TEXT is words (split at blanks): files holding every\n"
              "one of them, anywhere and in any order, such as\n"
              "--content-all --content 'invoice 2026'.",
              false,
              [](Parsing& p, Value) -> Applied { return ChooseContentForm(p, ContentForm::AllWords); }},
    OptionRow{"--content-regex", 0, nullptr, nullptr,
              "TEXT is a regular expression (RE2 syntax) matched within\n"
              "a line; ^ and $ match at each line's ends, as in\n"
              "--content-regex --content '^Total: [0-9]+$'.",
              false,
              [](Parsing& p, Value) -> Applied {
                  return ChooseContentForm(p, ContentForm::RegularExpression);
              }},
    OptionRow{"--content-match-case", 0, nullptr, nullptr, "TEXT keeps letter case (A-Z differ from "
              "a-z).", false,
              [](Parsing& p, Value) -> Applied {
                  p.line.options.contentMatchCase = true;
                  return std::nullopt;
              }},
    OptionRow{"--content-encoding", 0, "ENCODING", nullptr,
              "latin-1 (default), utf-8 or any. With utf-8, TEXT is\n"
              "searched as its UTF-8 bytes and case folds for every\n"
              "script (\"ÄRGER\" finds \"ärger\"); with any, a file is\n"
              "found when it holds TEXT as Latin-1, as UTF-8 or, where\n"
              "it is written so, as UTF-16.",
              false,
              [](Parsing& p, Value v) -> Applied {
                  // The names are compared exactly: "UTF-8" in capitals is refused, and the
                  // encoding set before stays as it was.
                  if (v == "latin-1")
                      p.line.options.contentEncoding = ContentEncoding::Latin1;
                  else if (v == "utf-8")
                      p.line.options.contentEncoding = ContentEncoding::Utf8;
                  else if (v == "any")
                      p.line.options.contentEncoding = ContentEncoding::Any;
                  else
                      return Message({"unknown encoding '", v, "': use latin-1, utf-8 or any"});
                  return std::nullopt;
              }},
    OptionRow{"--documents", 0, nullptr, nullptr,
              "TEXT is searched in the text of PDF, OpenDocument, Office\n"
              "Open XML and EPUB files, of files compressed with gzip,\n"
              "bzip2, xz or zstd, and of every member of zip, tar and\n"
              "7z archives, three levels deep, each told by its content.\n"
              "--json and --csv then give \"inside\": the member or page\n"
              "of the first match. A document that cannot be read\n"
              "(encrypted, damaged, too large) is not searched.",
              false,
              [](Parsing& p, Value) -> Applied {
                  p.line.options.searchInDocuments = true;
                  return std::nullopt;
              }},
    OptionRow{"--load", 0, "FILE", nullptr,
              "take the boxes and options from a search file (.qvr)\n"
              "saved by the window; other options override it.",
              true, Load},
    OptionRow{"--rows", 0, nullptr, "Output:",
              "the seven columns of each row, separated by tabs: File,\n"
              "Directory, Size, Attributes, Type, Date modified, Date\n"
              "created. Default: one full path a line.",
              false, [](Parsing& p, Value) -> Applied { return ChooseOutput(p, OutputForm::Rows); }},
    OptionRow{"--print0", 0, nullptr, nullptr,
              "full paths, each ended by a NUL byte (for xargs -0).", false,
              [](Parsing& p, Value) -> Applied { return ChooseOutput(p, OutputForm::Print0); }},
    OptionRow{"--json", 0, nullptr, nullptr,
              "one JSON object a line for each row: path, name, folder,\n"
              "kind (file or folder), size (bytes, null for a folder),\n"
              "modified, created (ISO 8601 with the local offset, null\n"
              "where unknown), attributes and type. A text that is not\n"
              "UTF-8 is written as {\"bytes\": \"BASE64\"}.",
              false, [](Parsing& p, Value) -> Applied { return ChooseOutput(p, OutputForm::Json); }},
    OptionRow{"--csv", 0, nullptr, nullptr,
              "the same fields as CSV (RFC 4180) after a header line:\n"
              "texts quoted, bytes as they are, null as an empty field.",
              false, [](Parsing& p, Value) -> Applied { return ChooseOutput(p, OutputForm::Csv); }},
    OptionRow{"--language", 0, "NAME", nullptr,
              "English, German or Japanese: the date layout of --rows,\n"
              "DD.MM.YYYY for German, YYYY/MM/DD otherwise (default).",
              false,
              [](Parsing& p, Value v) -> Applied {
                  // An exact comparison with the known names, without folding case. A name that
                  // passes replaces the language a loaded file brought.
                  if (std::find(kLanguageNames.begin(), kLanguageNames.end(), v) ==
                      kLanguageNames.end())
                      return Message(
                          {"unknown language '", v, "': use English, German or Japanese"});
                  p.line.language = v;
                  return std::nullopt;
              }},
    OptionRow{"--sort", 0, "COLUMN", nullptr,
              "all rows at the end, ordered as a click on a column\n"
              "header does: 0 File, 1 Directory, 2 Size, 3 Attributes,\n"
              "4 Type, 5 Date modified, 6 Date created.",
              false,
              [](Parsing& p, Value v) -> Applied {
                  // The length is tested first, which keeps v[0] from being read as a column when
                  // the value is empty ("--sort=") and refuses "10" instead of taking it as column
                  // 1.
                  if (v.size() != 1 || v[0] < '0' || v[0] > '6')
                      return Message({"bad column '", v, "': use 0 to 6"});
                  // Turns the digit into its number, '5' into 5. The column is optional in
                  // CommandLine, so 0 (File) stays distinct from no sorting at all.
                  p.line.sortColumn = v[0] - '0';
                  return std::nullopt;
              }},
    OptionRow{"--reverse", 0, nullptr, nullptr,
              "the opposite order (a second click); needs --sort.", false,
              [](Parsing& p, Value) -> Applied {
                  // Whether --sort is there too is checked by ParseCommandLine after all options
                  // are applied, so --reverse may stand before it.
                  p.line.reverse = true;
                  return std::nullopt;
              }},
    OptionRow{"--stats", 0, nullptr, nullptr,
              "print 'found N searched M' on standard error at the end,\n"
              "then counts of what could not be searched, of other\n"
              "file systems skipped and of entries excluded, if any.",
              false,
              [](Parsing& p, Value) -> Applied {
                  p.line.stats = true;
                  return std::nullopt;
              }},
    OptionRow{"--jobs", 0, "N", nullptr,
              "keep at most N requests in flight: the walk and its\n"
              "helpers that list folders ahead and test content; 1 is\n"
              "the walk alone. Default: chosen by the run.",
              false,
              [](Parsing& p, Value v) -> Applied {
                  // Accepts 1 to kMaxJobs. "0" is refused, which leaves 0 in CommandLine to mean
                  // that the run chooses the number.
                  const auto jobs = ParseJobsArgument(v);
                  if (!jobs)
                      return Message(
                          {"bad number of jobs '", v, "': use 1 to ", std::to_string(kMaxJobs)});
                  p.line.jobs = *jobs;
                  return std::nullopt;
              }},
    OptionRow{"--help", 'h', nullptr, nullptr, "print this help and exit.", false,
              [](Parsing& p, Value) -> Applied {
                  // Records the wish and lets the parse go on: --help together with a bad value,
                  // such as --sort 9, ends in the usage error and not in the help. When --version
                  // is given as well, main prints the help.
                  p.line.help = true;
                  return std::nullopt;
              }},
    OptionRow{"--version", 0, nullptr, nullptr, "print the version and exit.", false,
              [](Parsing& p, Value) -> Applied {
                  p.line.version = true;
                  return std::nullopt;
              }},
};

// The parser reads a short option as a flag, several in one argument.
static_assert(std::none_of(kRows.begin(), kRows.end(),
                           [](const OptionRow& row) {
                               // The tokenizer records a short option with an empty value and
                               // never looks at the next argument. A row with both a letter and a
                               // value would have that empty text applied as if the user had given
                               // it, so such a table does not compile.
                               return row.shortName != 0 && row.valueName != nullptr;
                           }),
              "a short option takes no value");

}  // namespace

// The span refers to the constant table itself, so it and pointers to its rows stay valid for as
// long as the process runs.
std::span<const OptionRow> OptionRows() {
    return kRows;
}

// Finds a row by its full name, dashes included; an abbreviation such as "--vers" finds nothing.
// The caller cuts off "=value" first. Null means that there is no such option, which the tokenizer
// reports once it has been through all the arguments.
const OptionRow* FindOptionRow(std::string_view name) {
    const auto row = std::find_if(kRows.begin(), kRows.end(),
                                  [&](const OptionRow& r) { return name == r.name; });
    return row == kRows.end() ? nullptr : &*row;
}

const OptionRow* FindShortOptionRow(char letter) {
    const auto row = std::find_if(kRows.begin(), kRows.end(), [&](const OptionRow& r) {
        // Most rows have 0 for "no short letter". Without the first test, a letter of 0 would
        // match the first of them, --for.
        return r.shortName != 0 && r.shortName == letter;
    });
    return row == kRows.end() ? nullptr : &*row;
}

// Builds the form shown in the help: "-h, --help" for a row with a letter, "--for PATTERN" for one
// with a value. UsageText measures the result to decide where the help starts: "--for PATTERN"
// leaves room on its own line, while "--content-encoding ENCODING" is too long and pushes its help
// to the next one.
std::string Spelling(const OptionRow& row) {
    std::string spelling;
    if (row.shortName != 0)
        spelling.append("-").append(1, row.shortName).append(", ");
    spelling.append(row.name);
    if (row.valueName != nullptr)
        spelling.append(" ").append(row.valueName);
    return spelling;
}

// Joins the pieces into the message of an error. The pieces are views, often of temporaries such
// as the result of std::to_string, which live until the end of the calling expression; appending
// copies them, so the returned error owns its text.
UsageError Message(std::initializer_list<std::string_view> pieces) {
    UsageError error;
    for (std::string_view piece : pieces)
        error.message.append(piece);
    return error;
}

}  // namespace sorvane::cli
