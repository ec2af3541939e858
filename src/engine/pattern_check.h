#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/search_options.h"

namespace sorvane {

// A box whose text cannot be compiled in the mode its options choose.
struct PatternProblem {
    enum class Box { SearchFor, SearchContent } box;
    std::string reason;  // the engine's own reason, e.g. RE2's error text or "unclosed ["
};

// The first pattern of `options` that cannot be compiled, or nothing. The
// front ends ask before a run starts, so that no run begins with a pattern
// that would find nothing for a reason the user cannot see.
std::optional<PatternProblem> CheckPatterns(const SearchOptions& options);

// The message about `problem` in the language named `languageName`: the box
// by its caption, then the engine's reason in that language (the piece of
// the pattern it names as typed).
std::string PatternProblemMessage(const PatternProblem& problem, std::string_view languageName);

}  // namespace sorvane
