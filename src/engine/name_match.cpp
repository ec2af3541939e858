#include "engine/name_match.h"

#include <string>

#include "engine/ascii_case.h"

namespace sorvane {

namespace {

// The wanted extension of an extension term: the term without its first
// character, trimmed. It is compared without regard to case, so it needs no
// lowered copy.
std::string_view WantedExtension(std::string_view term) {
    return TrimAsciiSpace(term.substr(1));
}

bool TermMatches(std::string_view term, std::string_view name, bool searchOnlyTitle) {
    if (term.find('*') != std::string_view::npos) {
        const std::size_t dot = name.rfind('.');
        const std::string_view extension = dot == std::string_view::npos ? name : name.substr(dot);
        return EqualIgnoringAsciiCase(extension, WantedExtension(term));
    }
    if (!searchOnlyTitle)
        return name.find(term) != std::string_view::npos;
    if (name == term)
        return true;
    const std::size_t dot = name.rfind('.');
    // A name without "." has an empty stem, which no (non-empty) term equals.
    return dot != std::string_view::npos && name.substr(0, dot) == term;
}

}  // namespace

bool MatchName(std::string_view name, const NamePattern& pattern, bool matchCase,
               bool searchOnlyTitle) {
    if (pattern.terms.empty())
        return true;
    // File names hold at most 255 bytes, so the lowered copy fits on the
    // stack and the walk's hot path allocates nothing; longer texts still work.
    char stackCopy[256];
    std::string heapCopy;
    if (!matchCase) {
        if (name.size() <= sizeof stackCopy) {
            for (std::size_t i = 0; i < name.size(); ++i)
                stackCopy[i] = AsciiLower(name[i]);
            name = std::string_view(stackCopy, name.size());
        } else {
            heapCopy = AsciiLowered(name);
            name = heapCopy;
        }
    }
    if (pattern.mode == MatchAny) {
        for (const std::string& term : pattern.terms)
            if (TermMatches(term, name, searchOnlyTitle))
                return true;
        return false;
    }
    for (const std::string& term : pattern.terms)
        if (!TermMatches(term, name, searchOnlyTitle))
            return false;
    return true;
}

}  // namespace sorvane
