#include "engine/pattern_check.h"

#include <variant>

#include "engine/content_matcher.h"
#include "engine/name_expression.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

namespace sorvane {

std::optional<PatternProblem> CheckPatterns(const SearchOptions& options) {
    if (options.patternMode != PatternMode::Terms) {
        const auto compiled = NameExpressions::Compile(options.patternText, options.patternMode,
                                                       options.matchCase, options.searchOnlyTitle);
        if (const auto* reason = std::get_if<std::string>(&compiled))
            return PatternProblem{PatternProblem::Box::SearchFor, *reason};
    }
    // The content text is compiled only where the run would test it.
    if (options.searchContent && !options.contentText.empty() &&
        options.contentForm == ContentForm::RegularExpression) {
        const ContentMatcher content(options.contentText, options.contentMatchCase, 64,
                                     options.contentEncoding, options.contentForm);
        if (!content.Problem().empty())
            return PatternProblem{PatternProblem::Box::SearchContent, content.Problem()};
    }
    return std::nullopt;
}

std::string PatternProblemMessage(const PatternProblem& problem, std::string_view languageName) {
    const bool content = problem.box == PatternProblem::Box::SearchContent;
    // The box is named as its label (without the colon) or its check box
    // names it.
    std::string box =
        LoadLanguageString(languageName, content ? ids::kTextSearchContent : ids::kTextSearchFor);
    if (box.ends_with(':'))
        box.pop_back();
    std::string message = LoadLanguageString(languageName, ids::kTextPatternUnusable);
    // The reason goes in last, so that a "%1" in it stays as it is.
    if (const std::size_t at = message.find("%1"); at != std::string::npos)
        message.replace(at, 2, box);
    if (const std::size_t at = message.find("%2"); at != std::string::npos)
        message.replace(at, 2, problem.reason);
    return message;
}

}  // namespace sorvane
