#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/search_options.h"

namespace re2 {
class RE2;
}

namespace sorvane {

// A glob read as an expression over a whole name: `*` any run of characters
// (a leading "." too), `?` one character, `[...]` one of a set and `[!...]`
// one outside it, as fnmatch reads them without flags, except that "\" is a
// character like any other (a set such as `[*]` finds a wildcard itself).
// Either the RE2 expression or, for a glob that cannot be read (an unclosed
// "[", bytes that are no UTF-8), the reason.
struct GlobReading {
    std::string expression;
    std::string problem;  // empty when the glob was read
};
GlobReading ReadGlob(std::string_view glob);

// The "Search for:" text of the modes that compile it: each term a glob
// (Wildcards, terms split as in Terms mode), or the whole text one regular
// expression found anywhere in the name (RegularExpression). Unless case is
// kept, case folds for every script (Unicode simple folding). With
// searchOnlyTitle each glob or the expression must match the whole name or
// the whole name without its extension. A name is matched as UTF-8 in which
// each byte that belongs to no valid sequence reads as U+FFFD, so that
// wildcards match it and nothing else does. Compiled once per run; matching
// is safe from any thread.
class NameExpressions {
public:
    // The compiled text, or RE2's (or the glob reader's) reason why it
    // cannot be compiled, also for an expression that needs more memory than
    // the run allows. `mode` is Wildcards or RegularExpression.
    static std::variant<NameExpressions, std::string> Compile(std::string_view text,
                                                              PatternMode mode, bool matchCase,
                                                              bool searchOnlyTitle);

    NameExpressions(NameExpressions&&) noexcept;
    NameExpressions& operator=(NameExpressions&&) noexcept;
    ~NameExpressions();

    // Whether `name` satisfies the text; a text without terms matches every
    // name.
    bool Matches(std::string_view name) const;

private:
    NameExpressions() = default;
    bool MatchesValid(std::string_view name) const;

    // Every expression must match (one, or one per ":" term); terms
    // separated by ";" are one alternation.
    std::vector<std::unique_ptr<re2::RE2>> m_all;
    bool m_whole = false;  // anchored at both ends of the name
    bool m_onlyTitle = false;
};

}  // namespace sorvane
