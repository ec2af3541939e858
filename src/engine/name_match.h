#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/name_expression.h"
#include "engine/search_options.h"

namespace sorvane {

// A name pattern made ready for the many names of a walk: each term's kind
// is found once, and names are compared without a lowered copy.
class NameMatcher {
public:
    NameMatcher() = default;
    NameMatcher(const NamePattern& pattern, bool matchCase, bool searchOnlyTitle);
    // A matcher of the compiled modes; a null `expressions` matches no name.
    explicit NameMatcher(std::shared_ptr<const NameExpressions> expressions);

    // Whether an entry's name satisfies the pattern. Extension terms (holding
    // "*") compare the name's extension without regard to case; plain terms
    // match as substrings, or with searchOnlyTitle the whole name or its stem.
    bool Matches(std::string_view name) const;

private:
    struct Term {
        std::string text;  // the wanted extension of an extension term
        bool extension = false;
    };
    bool TermMatches(const Term& term, std::string_view name) const;

    std::vector<Term> m_terms;
    MatchMode m_mode = MatchAll;
    bool m_matchCase = false;
    bool m_onlyTitle = false;
    // Set in the modes that compile the text, which then decides alone.
    std::shared_ptr<const NameExpressions> m_expressions;
    bool m_compiled = false;
};

// The matcher of a run from its options: `pattern` (the options' text as
// parsed for Terms mode) in Terms mode, the text compiled in the other
// modes. A text that does not compile matches no name; the front ends
// refuse it before with CheckPatterns.
NameMatcher MakeNameMatcher(const SearchOptions& options, const NamePattern& pattern);

// The same test for a single name.
bool MatchName(std::string_view name, const NamePattern& pattern, bool matchCase,
               bool searchOnlyTitle);

}  // namespace sorvane
