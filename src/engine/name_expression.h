#pragma once

#include <cstdint>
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
    // The longest run of ASCII characters that every name it matches holds,
    // as written; empty when it has none.
    std::string literal;
};
GlobReading ReadGlob(std::string_view glob);

// The longest run of ASCII characters that every name a regular expression
// finds holds (case as written), as far as a look at its top level tells:
// empty when it has none, holds alternatives or flags, or is not plain
// enough to tell. Never a run that a match may lack.
std::string RequiredLiteral(std::string_view expression);

// Texts one of which every name a regular expression finds holds: the
// required literal of each alternative at the top, or none when one of them
// has none.
std::vector<std::string> RequiredLiterals(std::string_view expression);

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
    // An expression and the texts one of which a name must hold for it to
    // match (none: no such test), lowered unless case is kept. Names are
    // tested for them first: most fail there, at the cost of a substring
    // search.
    struct Expression {
        std::unique_ptr<re2::RE2> re;
        std::vector<std::string> literals;
        // The expression finds exactly the names that hold one of the
        // literals ("*report*", "report"), but for names outside ASCII, so
        // RE2 is asked only about those.
        bool literalDecides = false;
        // A literal holds "k" or "s", which the Kelvin sign and the long s
        // fold to: a name outside ASCII may match without holding it.
        bool literalFoldsFromOutsideAscii = false;
    };
    enum class Test { Fails, Passes, Undecided };

    NameExpressions() = default;
    Test LiteralTest(const Expression& expression, std::string_view name) const;
    bool MatchesValid(std::string_view name, std::uint64_t undecided) const;

    // Every expression must match (one, or one per ":" term); terms
    // separated by ";" are one alternation.
    std::vector<Expression> m_all;
    bool m_whole = false;  // anchored at both ends of the name
    bool m_onlyTitle = false;
    bool m_matchCase = false;
};

}  // namespace sorvane
