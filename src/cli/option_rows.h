#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace sorvane::cli {

// What applying the options of one command line keeps besides the command
// line itself.
struct Parsing {
    CommandLine& line;
    const SearchFileLoader& load;
    std::string_view option;             // the option being applied, as its row spells it
    std::string_view outputOption;       // the option that chose the output, if one did
    std::string_view patternOption;      // the option that chose how --for is read, if one did
    std::string_view contentFormOption;  // the option that chose how TEXT is read, if one did
    // Bounds a search file switched on stay where the command line gives no
    // other; a filter that only the command line switches on starts from its
    // defaults.
    bool keepDateBounds = false;
    bool keepSizeBounds = false;
    bool locationsGiven = false;  // --in was given
};

// Sets what one option asks for, with its value (empty for an option that
// takes none); gives the reason when the value cannot be taken.
using ApplyOption = std::optional<UsageError> (*)(Parsing& parsing, const std::string& value);

// One option of the command: its spellings, its value, its help and what it sets.
struct OptionRow {
    const char* name;       // "--for"
    char shortName;         // 'h' for -h; 0 for none
    const char* valueName;  // as --help names the value ("PATTERN"); nullptr: takes none
    const char* heading;    // the heading --help shows before this row; nullptr for none
    const char* help;       // its lines in --help, separated by '\n'
    bool appliedFirst;      // applied before every other option, which override it
    ApplyOption apply;
};

// Every option, in the order --help shows them.
std::span<const OptionRow> OptionRows();

// The row of the option spelt `name` ("--for"), or nullptr.
const OptionRow* FindOptionRow(std::string_view name);
// The row of the short option `-letter`, or nullptr.
const OptionRow* FindShortOptionRow(char letter);

// The option as --help shows it: "--for PATTERN", "-h, --help".
std::string Spelling(const OptionRow& row);

// The pieces of a message joined. (Chains of operator+ on strings trip a
// false -Wrestrict warning of GCC 12.)
UsageError Message(std::initializer_list<std::string_view> pieces);

}  // namespace sorvane::cli
