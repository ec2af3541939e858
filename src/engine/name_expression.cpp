#include "engine/name_expression.h"

#include <re2/re2.h>

#include <cstdint>
#include <cstdio>

#include "engine/utf8_text.h"

namespace sorvane {

namespace {

// The most memory one compiled expression and its matching state may take
// (RE2's own default); RE2 refuses an expression that needs more, and the
// search is not started. A larger bound lets through expressions, such as
// ten thousand alternatives with a set repeated in each, whose matching is
// many times slower than the walk.
constexpr std::int64_t kMaxExpressionMemory = std::int64_t{8} << 20;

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

bool FullyMatches(const re2::RE2& expression, std::string_view text) {
    return expression.Match(re2::StringPiece(text.data(), text.size()), 0, text.size(),
                            re2::RE2::ANCHOR_BOTH, nullptr, 0);
}

}  // namespace

GlobReading ReadGlob(std::string_view glob) {
    std::vector<char32_t> codes;
    if (!Codes(glob, codes))
        return {{}, "invalid UTF-8"};
    GlobReading reading;
    std::string& expression = reading.expression;
    for (std::size_t at = 0; at < codes.size();) {
        const char32_t code = codes[at];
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
            return {{}, "unclosed ["};
        AppendSet(expression, codes.data() + first, codes.data() + close, outside);
        at = close + 1;
    }
    return reading;
}

std::variant<NameExpressions, std::string> NameExpressions::Compile(std::string_view text,
                                                                    PatternMode mode,
                                                                    bool matchCase,
                                                                    bool searchOnlyTitle) {
    NameExpressions compiled;
    compiled.m_onlyTitle = searchOnlyTitle;
    std::vector<std::string> expressions;
    if (mode == PatternMode::Wildcards) {
        compiled.m_whole = true;
        const NamePattern terms = ParseNamePattern(text, true);
        std::string alternatives;
        for (const std::string& term : terms.terms) {
            GlobReading glob = ReadGlob(term);
            if (!glob.problem.empty())
                return glob.problem + ": " + term;
            // "." matches a line end as well: a name may hold one.
            glob.expression.insert(0, "(?s:").append(")");
            if (terms.mode == MatchAll)
                expressions.push_back(std::move(glob.expression));
            else
                alternatives.append(alternatives.empty() ? "" : "|").append(glob.expression);
        }
        if (!alternatives.empty())
            expressions.push_back(std::move(alternatives));
    } else if (!text.empty()) {
        compiled.m_whole = searchOnlyTitle;
        expressions.emplace_back(text);
    }
    re2::RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(kMaxExpressionMemory);
    options.set_case_sensitive(matchCase);
    options.set_never_capture(true);
    for (const std::string& expression : expressions) {
        auto re = std::make_unique<re2::RE2>(expression, options);
        if (!re->ok())
            return re->error();
        compiled.m_all.push_back(std::move(re));
    }
    return compiled;
}

NameExpressions::NameExpressions(NameExpressions&&) noexcept = default;
NameExpressions& NameExpressions::operator=(NameExpressions&&) noexcept = default;
NameExpressions::~NameExpressions() = default;

bool NameExpressions::Matches(std::string_view name) const {
    if (m_all.empty())
        return true;
    if (IsValidUtf8(name))
        return MatchesValid(name);
    std::string readable;
    AppendReplaced(readable, name);
    return MatchesValid(readable);
}

bool NameExpressions::MatchesValid(std::string_view name) const {
    const std::size_t dot = m_onlyTitle ? name.rfind('.') : std::string_view::npos;
    for (const auto& expression : m_all) {
        bool found = false;
        if (m_onlyTitle)
            found =
                FullyMatches(*expression, name) ||
                (dot != std::string_view::npos && FullyMatches(*expression, name.substr(0, dot)));
        else
            found = expression->Match(re2::StringPiece(name.data(), name.size()), 0, name.size(),
                                      m_whole ? re2::RE2::ANCHOR_BOTH : re2::RE2::UNANCHORED,
                                      nullptr, 0);
        if (!found)
            return false;
    }
    return true;
}

}  // namespace sorvane
