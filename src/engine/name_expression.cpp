#include "engine/name_expression.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "engine/ascii_case.h"
#include "engine/expression_limits.h"
#include "engine/utf8_text.h"

namespace sorvane {

namespace {

// The most literals an expression's names are tested for before RE2: each
// is a substring search through the name, where RE2 reads it once, so with
// hundreds of alternatives (a literal each) the test cost the walk many times
// what the expression itself costs.
constexpr std::size_t kMostLiterals = 8;

// The UTF-8 of U+FFFD, which a byte of no valid sequence reads as.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

char32_t CodeAt(std::string_view text, std::size_t at, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 1)
        return lead;
    char32_t code = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
    return code;
}

// A character written so that RE2 reads it as itself, in a set or outside.
void AppendCode(std::string& expression, char32_t code) {
    char escaped[16];
    std::snprintf(escaped, sizeof escaped, "\\x{%X}", static_cast<unsigned>(code));
    expression += escaped;
}

// The characters of a glob, or false when it holds bytes that are no UTF-8.
bool Codes(std::string_view glob, std::vector<char32_t>& codes) {
    for (std::size_t at = 0; at < glob.size();) {
        const std::size_t length = Utf8SequenceLength(glob, at);
        if (length == 0)
            return false;
        codes.push_back(CodeAt(glob, at, length));
        at += length;
    }
    return true;
}

// Appends the set of glob characters [first, last) (between "[" or "[!" and
// the closing "]") as RE2 reads it. A "-" between two characters makes a
// range, one that runs backwards holds nothing; a "-" at either end is
// itself. A set left empty matches no character, and one outside an empty
// set any.
void AppendSet(std::string& expression, const char32_t* first, const char32_t* last, bool outside) {
    std::string items;
    for (const char32_t* at = first; at < last;) {
        if (last - at >= 3 && at[1] == U'-') {
            if (at[0] <= at[2]) {
                AppendCode(items, at[0]);
                items += '-';
                AppendCode(items, at[2]);
            }
            at += 3;
        } else {
            AppendCode(items, *at++);
        }
    }
    if (items.empty())
        expression += outside ? "." : "[^\\x00-\\x{10FFFF}]";
    else
        expression.append(outside ? "[^" : "[").append(items).append("]");
}

void AppendReplaced(std::string& readable, std::string_view name) {
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = Utf8SequenceLength(name, at);
        if (length == 0) {
            readable += kReplacement;
            ++at;
        } else {
            readable.append(name.substr(at, length));
            at += length;
        }
    }
}

// The index after the set that starts with the "[" at `at`, or the end.
std::size_t AfterSet(std::string_view expression, std::size_t at) {
    std::size_t i = at + 1;
    if (i < expression.size() && expression[i] == '^')
        ++i;
    if (i < expression.size() && expression[i] == ']')
        ++i;
    while (i < expression.size() && expression[i] != ']') {
        if (expression[i] == '\\')
            ++i;
        else if (expression.compare(i, 2, "[:") == 0)
            if (const std::size_t end = expression.find(":]", i + 2); end != std::string_view::npos)
                i = end + 1;
        ++i;
    }
    return i + 1;
}

// The index after the group that starts with the "(" at `at`, or the end.
std::size_t AfterGroup(std::string_view expression, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < expression.size();) {
        const char c = expression[i];
        if (c == '\\') {
            i += 2;
        } else if (c == '[') {
            i = AfterSet(expression, i);
        } else {
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                return i + 1;
            ++i;
        }
    }
    return expression.size();
}

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool FullyMatches(const re2::RE2& expression, std::string_view text) {
    return expression.Match(re2::StringPiece(text.data(), text.size()), 0, text.size(),
                            re2::RE2::ANCHOR_BOTH, nullptr, 0);
}

}  // namespace

GlobReading ReadGlob(std::string_view glob) {
    std::vector<char32_t> codes;
    if (!Codes(glob, codes))
        return {{}, "invalid UTF-8", {}};
    GlobReading reading;
    std::string& expression = reading.expression;
    std::string run;  // the ASCII characters written last, one after the other
    const auto endRun = [&] {
        if (run.size() > reading.literal.size())
            reading.literal = run;
        run.clear();
    };
    for (std::size_t at = 0; at < codes.size();) {
        const char32_t code = codes[at];
        if (code >= 0x80 || code == U'*' || code == U'?' || code == U'[')
            endRun();
        else
            run.push_back(static_cast<char>(code));
        if (code == U'*') {
            while (at < codes.size() && codes[at] == U'*')
                ++at;
            expression += ".*";
            continue;
        }
        if (code == U'?') {
            expression += '.';
            ++at;
            continue;
        }
        if (code != U'[') {
            AppendCode(expression, code);
            ++at;
            continue;
        }
        // A "]" right after "[" or "[!" belongs to the set.
        std::size_t first = at + 1;
        const bool outside = first < codes.size() && codes[first] == U'!';
        if (outside)
            ++first;
        std::size_t close = first;
        if (close < codes.size() && codes[close] == U']')
            ++close;
        while (close < codes.size() && codes[close] != U']')
            ++close;
        if (close == codes.size())
            return {{}, "unclosed [", {}};
        AppendSet(expression, codes.data() + first, codes.data() + close, outside);
        at = close + 1;
    }
    endRun();
    return reading;
}

std::string RequiredLiteral(std::string_view expression) {
    // Flags may turn case folding on or off part of the way, and quoted text
    // hides what is an operator: such expressions are matched without a
    // literal test.
    if (expression.find("(?") != std::string_view::npos ||
        expression.find("\\Q") != std::string_view::npos)
        return {};
    std::string best;
    std::string run;
    const auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    for (std::size_t i = 0; i < expression.size();) {
        const char c = expression[i];
        if (c == '|' || c == ')')
            return {};  // alternatives at the top: no text every match holds
        if (c == '*' || c == '?' || c == '{') {
            // The character before may be missing from a match.
            if (!run.empty())
                run.pop_back();
            endRun();
            if (c == '{') {
                const std::size_t end = expression.find('}', i);
                i = end == std::string_view::npos ? expression.size() : end + 1;
            } else {
                ++i;
            }
        } else if (c == '+' || c == '.' || c == '^' || c == '$' ||
                   static_cast<unsigned char>(c) >= 0x80) {
            // An operator, or a byte of a character outside ASCII.
            endRun();
            ++i;
        } else if (c == '(') {
            endRun();
            i = AfterGroup(expression, i);
        } else if (c == '[') {
            endRun();
            i = AfterSet(expression, i);
        } else if (c == '\\') {
            if (i + 1 >= expression.size())
                return {};
            const char next = expression[i + 1];
            if (next >= '0' && next <= '9')
                return {};
            if (static_cast<unsigned char>(next) < 0x80 && !IsAsciiAlnum(next)) {
                run.push_back(next);  // an escaped operator is itself
                i += 2;
                continue;
            }
            // A class (\d, \pL, \p{Greek}), an assertion (\b) or a code
            // (\x41, \x{263a}): no literal character.
            endRun();
            i += 2;
            if ((next == 'x' || next == 'p' || next == 'P') && i < expression.size()) {
                if (expression[i] == '{') {
                    const std::size_t end = expression.find('}', i);
                    i = end == std::string_view::npos ? expression.size() : end + 1;
                } else {
                    i += next == 'x' ? 2 : 1;
                }
            }
        } else {
            run.push_back(c);
            ++i;
        }
    }
    endRun();
    return best;
}

std::vector<std::string> RequiredLiterals(std::string_view expression) {
    std::vector<std::string> literals;
    for (std::size_t start = 0, i = 0;;) {
        if (i >= expression.size() || expression[i] == '|') {
            std::string literal =
                RequiredLiteral(expression.substr(start, std::min(i, expression.size()) - start));
            if (literal.empty())
                return {};
            literals.push_back(std::move(literal));
            if (i >= expression.size())
                return literals;
            start = ++i;
        } else if (expression[i] == '\\') {
            i += 2;
        } else if (expression[i] == '(') {
            i = AfterGroup(expression, i);
        } else if (expression[i] == '[') {
            i = AfterSet(expression, i);
        } else {
            ++i;
        }
    }
}

std::variant<NameExpressions, std::string> NameExpressions::Compile(std::string_view text,
                                                                    PatternMode mode,
                                                                    bool matchCase,
                                                                    bool searchOnlyTitle) {
    NameExpressions compiled;
    compiled.m_onlyTitle = searchOnlyTitle;
    compiled.m_matchCase = matchCase;
    // Each expression with the literals one of which a name must hold, and
    // whether holding one is all the expression asks.
    struct Pending {
        std::string expression;
        std::vector<std::string> literals;
        bool literalDecides = false;
    };
    std::vector<Pending> expressions;
    const auto literal = [matchCase](const std::string& text) {
        return matchCase ? text : AsciiLowered(text);
    };
    if (mode == PatternMode::Wildcards) {
        compiled.m_whole = true;
        const NamePattern terms = ParseNamePattern(text, true);
        Pending alternatives;
        alternatives.literalDecides = !searchOnlyTitle;
        bool everyAlternativeHasOne = true;
        for (const std::string& term : terms.terms) {
            GlobReading glob = ReadGlob(term);
            if (!glob.problem.empty())
                return glob.problem + ": " + term;
            // "*text*" with ASCII text and no wildcard in it: the name holds it.
            const bool holdsLiteral =
                !searchOnlyTitle && !glob.literal.empty() && term == "*" + glob.literal + "*";
            // "." matches a line end as well: a name may hold one.
            glob.expression.insert(0, "(?s:").append(")");
            std::vector<std::string> literals;
            if (!glob.literal.empty())
                literals.push_back(literal(glob.literal));
            if (terms.mode == MatchAll) {
                expressions.push_back(
                    {std::move(glob.expression), std::move(literals), holdsLiteral});
                continue;
            }
            std::string& any = alternatives.expression;
            any.append(any.empty() ? "" : "|").append(glob.expression);
            everyAlternativeHasOne = everyAlternativeHasOne && !literals.empty();
            alternatives.literalDecides = alternatives.literalDecides && holdsLiteral;
            alternatives.literals.insert(alternatives.literals.end(), literals.begin(),
                                         literals.end());
        }
        if (!alternatives.expression.empty()) {
            if (!everyAlternativeHasOne) {
                alternatives.literals.clear();
                alternatives.literalDecides = false;
            }
            expressions.push_back(std::move(alternatives));
        }
    } else if (!text.empty()) {
        compiled.m_whole = searchOnlyTitle;
        Pending whole{std::string(text), {}, false};
        for (const std::string& required : RequiredLiterals(text))
            whole.literals.push_back(literal(required));
        // No operator at all: the expression is its own literal.
        whole.literalDecides = !searchOnlyTitle && whole.literals.size() == 1 &&
                               text.find_first_of("\\.+*?()|[]{}^$") == std::string_view::npos;
        expressions.push_back(std::move(whole));
    }
    re2::RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(kMaxExpressionMemory);
    options.set_case_sensitive(matchCase);
    options.set_never_capture(true);
    for (Pending& pending : expressions) {
        // A literal that two alternatives share is looked for once.
        std::vector<std::string>& literals = pending.literals;
        std::sort(literals.begin(), literals.end());
        literals.erase(std::unique(literals.begin(), literals.end()), literals.end());
        if (literals.size() > kMostLiterals) {
            literals.clear();
            pending.literalDecides = false;
        }
        auto re = std::make_unique<re2::RE2>(pending.expression, options);
        if (!re->ok())
            return re->error();
        if (re->ProgramSize() > kLargestProgram)
            return ProgramTooLargeReason();
        const bool foldsFromOutside =
            !matchCase && std::any_of(pending.literals.begin(), pending.literals.end(),
                                      [](const std::string& literal) {
                                          return literal.find_first_of("ks") != std::string::npos;
                                      });
        compiled.m_all.push_back(
            {std::move(re), std::move(pending.literals), pending.literalDecides, foldsFromOutside});
    }
    return compiled;
}

NameExpressions::NameExpressions(NameExpressions&&) noexcept = default;
NameExpressions& NameExpressions::operator=(NameExpressions&&) noexcept = default;
NameExpressions::~NameExpressions() = default;

bool NameExpressions::Matches(std::string_view name) const {
    // The expressions the literal test leaves to RE2, one bit each; those
    // past the 64th always go to RE2.
    std::uint64_t undecided = 0;
    for (std::size_t i = 0; i < m_all.size(); ++i) {
        const Test test = LiteralTest(m_all[i], name);
        if (test == Test::Fails)
            return false;
        if (test == Test::Undecided && i < 64)
            undecided |= std::uint64_t{1} << i;
    }
    if (undecided == 0 && m_all.size() <= 64)
        return true;
    if (IsValidUtf8(name))
        return MatchesValid(name, undecided);
    std::string readable;
    AppendReplaced(readable, name);
    return MatchesValid(readable, undecided);
}

NameExpressions::Test NameExpressions::LiteralTest(const Expression& expression,
                                                   std::string_view name) const {
    if (expression.literals.empty())
        return Test::Undecided;
    for (const std::string& literal : expression.literals)
        if (m_matchCase ? name.find(literal) != std::string_view::npos
                        : ContainsLowered(name, literal))
            return expression.literalDecides ? Test::Passes : Test::Undecided;
    // Unicode folds two letters outside ASCII to ASCII ones: the Kelvin sign
    // to "k", the long s to "s". A name with either may match without
    // holding the literal as ASCII.
    if (expression.literalFoldsFromOutsideAscii &&
        std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return Test::Undecided;
    return Test::Fails;
}

bool NameExpressions::MatchesValid(std::string_view name, std::uint64_t undecided) const {
    const std::size_t dot = m_onlyTitle ? name.rfind('.') : std::string_view::npos;
    for (std::size_t i = 0; i < m_all.size(); ++i) {
        if (i < 64 && (undecided & (std::uint64_t{1} << i)) == 0)
            continue;
        const re2::RE2& re = *m_all[i].re;
        bool found = false;
        if (m_onlyTitle)
            found = FullyMatches(re, name) ||
                    (dot != std::string_view::npos && FullyMatches(re, name.substr(0, dot)));
        else
            found = re.Match(re2::StringPiece(name.data(), name.size()), 0, name.size(),
                             m_whole ? re2::RE2::ANCHOR_BOTH : re2::RE2::UNANCHORED, nullptr, 0);
        if (!found)
            return false;
    }
    return true;
}

}  // namespace sorvane
