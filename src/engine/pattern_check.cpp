#include "engine/pattern_check.h"

#include <algorithm>
#include <iterator>
#include <variant>

#include "engine/content_matcher.h"
#include "engine/name_expression.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

namespace sorvane {
namespace {

// The reasons the engine gives, by the words before their ": " (RE2's, the
// glob reader's "unclosed [" and the content test's limit), with the text
// that says them in each language. `fragment`: whether what follows the
// words is a piece of the user's pattern, kept as it is.
struct ReasonText {
    std::string_view words;
    int text;
    bool fragment;
};
constexpr ReasonText kReasonTexts[] = {
    {"missing ]", ids::kTextReasonMissingBracket, true},
    {"unclosed [", ids::kTextReasonMissingBracket, true},
    {"missing )", ids::kTextReasonMissingParenthesis, true},
    {"unexpected )", ids::kTextReasonUnexpectedParenthesis, true},
    {"invalid escape sequence", ids::kTextReasonBadEscape, true},
    {"invalid character class", ids::kTextReasonBadCharacterClass, true},
    {"invalid character class range", ids::kTextReasonBadCharacterRange, true},
    {"trailing \\", ids::kTextReasonTrailingBackslash, true},
    {"no argument for repetition operator", ids::kTextReasonRepeatArgument, true},
    {"invalid repetition size", ids::kTextReasonRepeatSize, true},
    {"bad repetition operator", ids::kTextReasonRepeatOperator, true},
    {"invalid perl operator", ids::kTextReasonBadGroupOperator, true},
    {"invalid UTF-8", ids::kTextReasonBadUtf8, true},
    {"invalid named capture group", ids::kTextReasonBadNamedGroup, true},
    {"pattern too large - compile failed", ids::kTextReasonTooLarge, false},
    // Followed by the engine's limit in English words.
    {"expression too large", ids::kTextReasonTooLarge, false},
};

// The engine's reason in the language `languageName` chooses: the English
// one as it comes, in another language its words translated and the piece
// of the pattern after them kept. A reason not known stays as it is.
std::string ReasonInLanguage(const std::string& reason, std::string_view languageName) {
    if (ChosenLanguageName(languageName) == kLanguageEnglish)
        return reason;
    const std::size_t colon = reason.find(": ");
    const std::string_view words =
        std::string_view(reason).substr(0, colon == std::string::npos ? reason.size() : colon);
    const auto known = std::find_if(std::begin(kReasonTexts), std::end(kReasonTexts),
                                    [words](const ReasonText& r) { return r.words == words; });
    if (known == std::end(kReasonTexts))
        return reason;
    std::string translated = LoadLanguageString(languageName, known->text);
    if (known->fragment && colon != std::string::npos)
        translated += reason.substr(colon);
    return translated;
}

}  // namespace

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
        message.replace(at, 2, ReasonInLanguage(problem.reason, languageName));
    return message;
}

}  // namespace sorvane
