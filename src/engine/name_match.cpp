/*
 * Decides whether an entry's name satisfies the search text, in one of two ways fixed at
 * construction. Parsed terms are sorted once into extension and plain terms, and names are then
 * tested against them under the any or all rule. Compiled text is left wholly to a shared
 * NameExpressions. The pattern mode in a run's options picks the way.
 */
#include "engine/name_match.h"

#include "engine/ascii_case.h"

namespace sorvane {

NameMatcher::NameMatcher(const NamePattern& pattern, bool matchCase, bool searchOnlyTitle)
    : m_mode(pattern.mode), m_matchCase(matchCase), m_onlyTitle(searchOnlyTitle) {
    // A "*" anywhere makes an extension term: "*.txt" is kept as ".txt", dot included, as
    // TermMatches cuts names at the dot.
    for (const std::string& term : pattern.terms) {
        // The wanted extension of an extension term: the term without its
        // first character, trimmed, compared without regard to case.
        if (term.find('*') != std::string::npos)
            m_terms.push_back(
                {std::string(TrimAsciiSpace(std::string_view(term).substr(1))), true});
        else
            m_terms.push_back({term, false});
    }
}

NameMatcher::NameMatcher(std::shared_ptr<const NameExpressions> expressions)
    : m_expressions(std::move(expressions)), m_compiled(true) {}

bool NameMatcher::TermMatches(const Term& term, std::string_view name) const {
    if (term.extension) {
        // "a.tar.gz" gives ".gz"; a name without a dot is compared whole.
        const std::size_t dot = name.rfind('.');
        const std::string_view extension = dot == std::string_view::npos ? name : name.substr(dot);
        return EqualIgnoringAsciiCase(extension, term.text);
    }
    const auto equals = [this](std::string_view a, std::string_view b) {
        return m_matchCase ? a == b : EqualIgnoringAsciiCase(a, b);
    };
    if (!m_onlyTitle)
        return m_matchCase ? name.find(term.text) != std::string_view::npos
                           : ContainsLowered(name, term.text);
    if (equals(name, term.text))
        return true;
    // Only the last extension comes off: "a.tar.gz" matches "a.tar" but not "a".
    const std::size_t dot = name.rfind('.');
    // A name without "." has an empty stem, which no (non-empty) term equals.
    return dot != std::string_view::npos && equals(name.substr(0, dot), term.text);
}

bool NameMatcher::Matches(std::string_view name) const {
    // Must come before the test for no terms: a compiled matcher has none, so even a failed
    // compile would match every name there.
    if (m_compiled)
        return m_expressions && m_expressions->Matches(name);
    if (m_terms.empty())
        return true;
    if (m_mode == MatchAny) {
        for (const Term& term : m_terms)
            if (TermMatches(term, name))
                return true;
        return false;
    }
    for (const Term& term : m_terms)
        if (!TermMatches(term, name))
            return false;
    return true;
}

NameMatcher MakeNameMatcher(const SearchOptions& options, const NamePattern& pattern) {
    if (options.patternMode == PatternMode::Terms)
        return NameMatcher(pattern, options.matchCase, options.searchOnlyTitle);
    auto compiled = NameExpressions::Compile(options.patternText, options.patternMode,
                                             options.matchCase, options.searchOnlyTitle);
    // NameExpressions can be moved but not copied; behind a shared pointer, copies of the matcher
    // use one compiled text.
    auto* expressions = std::get_if<NameExpressions>(&compiled);
    return NameMatcher(expressions != nullptr
                           ? std::make_shared<const NameExpressions>(std::move(*expressions))
                           : nullptr);
}

bool MatchName(std::string_view name, const NamePattern& pattern, bool matchCase,
               bool searchOnlyTitle) {
    return NameMatcher(pattern, matchCase, searchOnlyTitle).Matches(name);
}

}  // namespace sorvane
