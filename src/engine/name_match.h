#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/search_options.h"

namespace sorvane {

// A name pattern made ready for the many names of a walk: each term's kind
// is found once, and names are compared without a lowered copy.
class NameMatcher {
public:
    NameMatcher() = default;
    NameMatcher(const NamePattern& pattern, bool matchCase, bool searchOnlyTitle);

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
};

// The same test for a single name.
bool MatchName(std::string_view name, const NamePattern& pattern, bool matchCase,
               bool searchOnlyTitle);

}  // namespace sorvane
