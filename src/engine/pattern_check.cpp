#include "engine/pattern_check.h"

#include <variant>

#include "engine/name_expression.h"

namespace sorvane {

std::optional<PatternProblem> CheckPatterns(const SearchOptions& options) {
    if (options.patternMode != PatternMode::Terms) {
        const auto compiled = NameExpressions::Compile(options.patternText, options.patternMode,
                                                       options.matchCase, options.searchOnlyTitle);
        if (const auto* reason = std::get_if<std::string>(&compiled))
            return PatternProblem{PatternProblem::Box::SearchFor, *reason};
    }
    return std::nullopt;
}

}  // namespace sorvane
