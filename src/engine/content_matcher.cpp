#include "engine/content_matcher.h"

#include <re2/filtered_re2.h>
#include <re2/re2.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/expression_limits.h"
#include "engine/text_transcode.h"
#include "engine/utf8_text.h"

namespace sorvane {

namespace {

// An expression is tested on whole lines: the bytes after a block's last line
// end wait for the next block, up to this many; a longer line is tested in
// pieces that overlap by as much.
constexpr std::size_t kLongestLine = std::size_t{1} << 20;

// Atoms of an expression's prefilter: shorter ones turn up in most text, and
// with many the scans for them cost more than the expression itself.
constexpr int kShortestAtom = 3;
constexpr std::size_t kMostAtoms = 4;

// The stretches of lines a block that passes the prefilter is cut into, each
// given to RE2 only where it holds the expression's anchor atom.
constexpr std::size_t kStretch = 16 * 1024;

// The most bytes of UTF-8 and of UTF-16 one character takes.
constexpr std::size_t kLongestCharacter = 4;

bool Matches(const re2::RE2& expression, const char* data, std::size_t size) {
    return expression.Match(re2::StringPiece(data, size), 0, size, re2::RE2::UNANCHORED, nullptr,
                            0);
}

bool Matches(const re2::RE2& expression, const unsigned char* data, std::size_t size) {
    return Matches(expression, reinterpret_cast<const char*>(data), size);
}

re2::RE2::Options ExpressionOptions(bool matchCase) {
    re2::RE2::Options options;
    options.set_encoding(re2::RE2::Options::EncodingUTF8);
    options.set_case_sensitive(matchCase);
    options.set_log_errors(false);
    options.set_max_mem(kMaxExpressionMemory);
    return options;
}

// Whether A to Z folding finds every case form of `word` that Unicode simple
// folding finds: it holds ASCII other than k and s (whose other forms are the
// Kelvin sign and the long s), and characters of scripts without case.
bool FoldsAsAscii(std::string_view word) {
    for (std::size_t at = 0; at < word.size();) {
        const auto lead = static_cast<unsigned char>(word[at]);
        if (lead < 0x80) {
            const char lower = static_cast<char>(lead | 0x20);
            if (lower == 'k' || lower == 's')
                return false;
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(word, at);
        if (length != 3)
            return false;
        const unsigned code = ((lead & 0x0Fu) << 12) |
                              ((static_cast<unsigned char>(word[at + 1]) & 0x3Fu) << 6) |
                              (static_cast<unsigned char>(word[at + 2]) & 0x3Fu);
        // CJK symbols, kana and ideographs; Hangul syllables.
        if (!((code >= 0x3000 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7A3)))
            return false;
        at += length;
    }
    return true;
}

bool IsAsciiText(std::string_view word) {
    return IsAscii(reinterpret_cast<const unsigned char*>(word.data()), word.size());
}

// Whether data[0, size), a UTF-16 block, has every second byte 0: the first
// of each pair when big-endian, else the second.
bool LooksLikeUtf16(const unsigned char* data, std::size_t size, bool& bigEndian) {
    if (size < 2)
        return false;
    bool little = true;
    bool big = true;
    for (std::size_t i = 0; i + 1 < size && (little || big); i += 2) {
        little = little && data[i + 1] == 0;
        big = big && data[i] == 0;
    }
    bigEndian = !little && big;
    return little || big;
}

}  // namespace

std::vector<std::string> SplitContentWords(std::string_view text) {
    constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    std::vector<std::string> words;
    std::string word;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t blank = 0;
        if (text[at] == ' ' || text[at] == '\t')
            blank = 1;
        else if (text.substr(at, kIdeographicSpace.size()) == kIdeographicSpace)
            blank = kIdeographicSpace.size();
        if (blank == 0) {
            word.push_back(text[at++]);
            continue;
        }
        if (!word.empty())
            words.push_back(std::move(word));
        word.clear();
        at += blank;
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

bool ContentMatcher::Probe::Occurs(const unsigned char* data, std::size_t size) const {
    if (literal)
        return literal->Occurs(data, size);
    return expression && Matches(*expression, data, size);
}

ContentMatcher::ContentMatcher(std::string_view text, bool matchCase, std::size_t vectorBytes,
                               ContentEncoding encoding, ContentForm form)
    : m_encoding(encoding), m_form(form) {
    if (text.empty())
        return;
    if (form == ContentForm::RegularExpression) {
        // Compiled once as typed, for RE2's own reason should it fail; then
        // with "^" and "$" at every line's ends, matches kept within a line.
        re2::RE2::Options options = ExpressionOptions(matchCase);
        options.set_never_nl(true);
        const re2::RE2 typed(re2::StringPiece(text.data(), text.size()), options);
        if (!typed.ok()) {
            m_problem = typed.error();
            return;
        }
        auto expression = std::make_shared<re2::RE2>("(?m)" + std::string(text), options);
        if (!expression->ok()) {
            m_problem = expression->error();
            return;
        }
        if (expression->ProgramSize() > kLargestProgram) {
            m_problem = ProgramTooLargeReason();
            return;
        }
        m_expression = std::move(expression);
        // Latin-1 files are matched as they are by the same expression
        // compiled for Latin-1, where it names no character above 255: RE2
        // then reads each byte as the character of its code, as it reads
        // the bytes' conversion to UTF-8.
        std::string latin1;
        if (encoding != ContentEncoding::Utf8 && Utf8ToLatin1(text, latin1)) {
            options.set_encoding(re2::RE2::Options::EncodingLatin1);
            auto inLatin1 = std::make_shared<re2::RE2>("(?m)" + latin1, options);
            if (inLatin1->ok())
                m_latin1Expression = std::move(inLatin1);
            options.set_encoding(re2::RE2::Options::EncodingUTF8);
        }
        MakePrefilter("(?m)" + std::string(text), matchCase, vectorBytes);
        m_maxCarry = kLongestLine + 2;
        m_canMatch = true;
        return;
    }
    const std::vector<std::string> words = form == ContentForm::AllWords
                                               ? SplitContentWords(text)
                                               : std::vector<std::string>{std::string(text)};
    m_words = words.size();
    const bool latin1 = encoding != ContentEncoding::Utf8;
    const bool utf8 = encoding != ContentEncoding::Latin1;
    bool canMatch = m_words > 0;
    std::size_t longest = 0;
    for (const std::string& word : words) {
        longest = std::max(longest, word.size());
        Probe& inLatin1 = m_latin1.emplace_back();
        if (latin1) {
            inLatin1.literal.emplace(word, matchCase, vectorBytes, LiteralReading::Latin1);
            if (inLatin1.literal->CanMatch())
                inLatin1.reach = inLatin1.literal->Length() - 1;
            else
                inLatin1.literal.reset();
        }
        Probe& inUtf8 = m_utf8.emplace_back();
        if (utf8) {
            std::shared_ptr<re2::RE2> folded;
            if (!matchCase && !FoldsAsAscii(word)) {
                folded =
                    std::make_shared<re2::RE2>(re2::RE2::QuoteMeta(word), ExpressionOptions(false));
                if (!folded->ok())
                    folded.reset();  // no UTF-8: no other case forms to find
            }
            if (folded) {
                inUtf8.expression = std::move(folded);
                inUtf8.reach = kLongestCharacter * word.size() - 1;
            } else {
                inUtf8.literal.emplace(word, matchCase, vectorBytes, LiteralReading::Bytes);
                inUtf8.reach = word.size() - 1;
            }
        }
        // Where the word is ASCII and A to Z fold it fully, whatever its UTF-8
        // bytes match, its Latin-1 reading matches too.
        m_latin1Covers.push_back(latin1 && inLatin1.literal && inUtf8.literal && IsAsciiText(word));
        canMatch = canMatch && (inLatin1.literal || inUtf8.literal || inUtf8.expression);
    }
    m_canMatch = canMatch;
    // The longest words first: they are the rarest, and in a file's last
    // block the first word missing ends the test.
    for (std::size_t word = 0; word < words.size(); ++word)
        m_wordOrder.push_back(word);
    std::stable_sort(m_wordOrder.begin(), m_wordOrder.end(), [&](std::size_t a, std::size_t b) {
        return words[a].size() > words[b].size();
    });
    m_maxCarry = std::max(Reach(m_latin1), Reach(m_utf8));
    if (encoding == ContentEncoding::Any)
        m_maxCarry = std::max(m_maxCarry, kLongestCharacter * longest) + 2;
}

void ContentMatcher::MakePrefilter(const std::string& expression, bool matchCase,
                                   std::size_t vectorBytes) {
    re2::RE2::Options options = ExpressionOptions(matchCase);
    options.set_never_nl(true);
    // Atoms of a few letters first; an expression that has none, such as
    // "(a*)*b", may still need a letter or two that most blocks lack.
    std::shared_ptr<re2::FilteredRE2> filter;
    std::vector<std::string> atoms;
    for (const int shortest : {kShortestAtom, 1}) {
        filter = std::make_shared<re2::FilteredRE2>(shortest);
        int id = 0;
        if (filter->Add(expression, options, &id) != re2::RE2::NoError)
            return;
        atoms.clear();
        filter->Compile(&atoms);
        if (!atoms.empty())
            break;
    }
    if (atoms.empty() || atoms.size() > kMostAtoms)
        return;  // nothing to look for, or more scans than the expression costs
    m_atoms.clear();
    m_atomOrder.clear();
    for (const std::string& atom : atoms) {
        // The atoms are lower case: A to Z folding finds every form of one
        // in ASCII whose letters have no other case forms; any other atom
        // is taken as present.
        const bool folds = IsAsciiText(atom) && (matchCase || FoldsAsAscii(atom));
        if (folds)
            m_atoms.emplace_back(std::in_place, atom, false, vectorBytes, LiteralReading::Bytes);
        else
            m_atoms.emplace_back();
        m_atomOrder.push_back(static_cast<int>(m_atomOrder.size()));
    }
    // The atoms taken as present first, as they cost no scan, then the
    // longest: the rarest, whose absence most often rules a block out.
    std::stable_sort(m_atomOrder.begin(), m_atomOrder.end(), [&](int a, int b) {
        const auto length = [&](int atom) { return m_atoms[atom] ? atoms[atom].size() : SIZE_MAX; };
        return length(a) > length(b);
    });
    // The longest atom that every match holds, where one can be scanned
    // for: the prefilter passes nothing without it.
    std::vector<int> others;
    for (std::size_t atom = 0; atom < m_atoms.size(); ++atom) {
        if (!m_atoms[atom] ||
            (m_anchor >= 0 &&
             atoms[atom].size() <= atoms[static_cast<std::size_t>(m_anchor)].size()))
            continue;
        others.clear();
        for (std::size_t other = 0; other < m_atoms.size(); ++other)
            if (other != atom)
                others.push_back(static_cast<int>(other));
        std::vector<int> passed;
        filter->AllPotentials(others, &passed);
        if (passed.empty())
            m_anchor = static_cast<int>(atom);
    }
    m_prefilter = std::move(filter);
}

bool ContentMatcher::PassesPrefilter(ContentScanState& state, const unsigned char* data,
                                     std::size_t size) const {
    if (!m_prefilter)
        return true;
    // The atoms are scanned one at a time until those found satisfy a
    // match's need, or those missing leave no match possible even with all
    // the atoms not scanned yet: an expression such as "quixotic\s+zephyr"
    // costs one scan of a block that lacks its first atom, as a text does.
    std::vector<int>& present = state.atomsPresent;
    std::vector<int>& passed = state.atomsPassed;
    present.clear();
    for (std::size_t k = 0; k < m_atomOrder.size(); ++k) {
        const int atom = m_atomOrder[k];
        const auto& scan = m_atoms[static_cast<std::size_t>(atom)];
        if (!scan || scan->Occurs(data, size)) {
            present.push_back(atom);
            m_prefilter->AllPotentials(present, &passed);
            if (!passed.empty())
                return true;
            continue;
        }
        const std::size_t found = present.size();
        present.insert(present.end(), m_atomOrder.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                       m_atomOrder.end());
        m_prefilter->AllPotentials(present, &passed);
        if (passed.empty())
            return false;
        present.resize(found);
    }
    return false;
}

std::size_t ContentMatcher::Reach(const Reading& reading) {
    std::size_t reach = 0;
    for (const Probe& probe : reading)
        reach = std::max(reach, probe.reach);
    return reach;
}

void ContentMatcher::Begin(ContentScanState& state) const {
    state.offset = 0;
    state.begun = false;
    state.utf16Only = false;
    state.alsoUtf16 = false;
    state.bigEndian = false;
    state.notUtf8 = false;
    state.carry = 0;
    state.found.assign(m_words, 0);
}

bool ContentMatcher::TestWords(ContentScanState& state, const Reading* latin1, const Reading* utf8,
                               const unsigned char* data, std::size_t size, bool final) const {
    // In Any, what a word's UTF-8 probe finds in the bytes its Latin-1 one
    // finds too where it covers it.
    const bool skipCovered = latin1 != nullptr && utf8 != nullptr;
    bool all = true;
    for (const std::size_t word : m_wordOrder) {
        if (state.found[word] != 0)
            continue;
        if ((latin1 != nullptr && (*latin1)[word].Occurs(data, size)) ||
            (utf8 != nullptr && !(skipCovered && m_latin1Covers[word]) &&
             (*utf8)[word].Occurs(data, size))) {
            state.found[word] = 1;
            continue;
        }
        all = false;
        if (final)
            break;  // the file cannot hold them all: the other words need no test
    }
    return all;
}

bool ContentMatcher::TestLines(ContentScanState& state, const unsigned char* data,
                               std::size_t size) const {
    // An atom, being ASCII, is in the bytes just where it is in their
    // conversion from Latin-1: the bytes are tested once, before any is
    // converted.
    if (!PassesPrefilter(state, data, size))
        return false;
    if (m_anchor < 0)
        return MatchLines(state, data, size);
    // Only the stretches of whole lines that hold the atom every match
    // holds go to RE2: a match lies within a line, and most of the block
    // lacks the atom where the prefilter lets it through for a few lines.
    // Whether the file is also read as Latin-1 is known for the whole
    // block first, as a test of it whole would know it.
    if (m_encoding == ContentEncoding::Any && !state.notUtf8 && !IsUtf8Text(data, size))
        state.notUtf8 = true;
    const LiteralScan& anchor = *m_atoms[static_cast<std::size_t>(m_anchor)];
    for (std::size_t start = 0; start < size;) {
        std::size_t end = std::min(size, start + kStretch);
        if (end < size) {
            const void* newline = std::memchr(data + end, '\n', size - end);
            end =
                newline == nullptr
                    ? size
                    : static_cast<std::size_t>(static_cast<const unsigned char*>(newline) - data) +
                          1;
        }
        if (anchor.Occurs(data + start, end - start) &&
            MatchLines(state, data + start, end - start))
            return true;
        start = end;
    }
    return false;
}

bool ContentMatcher::MatchLines(ContentScanState& state, const unsigned char* data,
                                std::size_t size) const {
    switch (m_encoding) {
        case ContentEncoding::Utf8:
            return Matches(*m_expression, data, size);
        case ContentEncoding::Latin1:
            if (m_latin1Expression)
                return Matches(*m_latin1Expression, data, size);
            if (IsAscii(data, size))
                return Matches(*m_expression, data, size);
            state.converted.clear();
            AppendLatin1AsUtf8(data, size, state.converted);
            return Matches(*m_expression, state.converted.data(), state.converted.size());
        case ContentEncoding::Any:
            if (Matches(*m_expression, data, size))
                return true;
            // A file that is no valid UTF-8 is also read as Latin-1, from its
            // first such block on.
            if (!state.notUtf8 && !IsUtf8Text(data, size))
                state.notUtf8 = true;
            if (!state.notUtf8)
                return false;
            if (m_latin1Expression)
                return Matches(*m_latin1Expression, data, size);
            state.converted.clear();
            AppendLatin1AsUtf8(data, size, state.converted);
            return Matches(*m_expression, state.converted.data(), state.converted.size());
    }
    return false;
}

std::size_t ContentMatcher::LinesEnd(const unsigned char* data, std::size_t size, bool last,
                                     std::size_t unit, bool bigEndian, std::size_t& keep) {
    if (last)
        return size;
    // The end of the last line end in the block, in steps of `unit` bytes.
    std::size_t end = 0;
    if (unit == 1) {
        if (const void* newline = ::memrchr(data, '\n', size))
            end = static_cast<std::size_t>(static_cast<const unsigned char*>(newline) - data) + 1;
    } else {
        for (std::size_t at = size & ~std::size_t{1}; at >= 2 && end == 0; at -= 2) {
            const bool newline = bigEndian ? data[at - 2] == 0 && data[at - 1] == '\n'
                                           : data[at - 2] == '\n' && data[at - 1] == 0;
            if (newline)
                end = at;
        }
    }
    if (size - end > kLongestLine) {
        // A tail too long to wait for is tested now, and overlaps the next block.
        keep = std::max(keep, kLongestLine);
        return size;
    }
    keep = std::max(keep, size - end);
    return end;
}

bool ContentMatcher::TestBytes(ContentScanState& state, const unsigned char* data, std::size_t size,
                               bool last, std::size_t& keep) const {
    if (m_form != ContentForm::RegularExpression) {
        keep = std::max(keep, std::min(m_maxCarry, size));
        // A file that may be UTF-16 is tested as that too, after the bytes.
        return TestWords(state, m_encoding != ContentEncoding::Utf8 ? &m_latin1 : nullptr,
                         m_encoding != ContentEncoding::Latin1 ? &m_utf8 : nullptr, data, size,
                         last && !state.alsoUtf16);
    }
    const std::size_t end = LinesEnd(data, size, last, 1, false, keep);
    return end > 0 && TestLines(state, data, end);
}

bool ContentMatcher::TestUtf16(ContentScanState& state, const unsigned char* data, std::size_t size,
                               bool last, std::size_t& keep) const {
    // The mark is no character of the text.
    const std::size_t start =
        state.offset == 0 && state.utf16Only ? std::min<std::size_t>(2, size) : 0;
    const bool expression = m_form == ContentForm::RegularExpression;
    std::size_t lineKeep = 0;
    const std::size_t end =
        expression ? std::max(start, LinesEnd(data, size, last, 2, state.bigEndian, lineKeep))
                   : size;
    state.converted.clear();
    const std::size_t read = AppendUtf16AsUtf8(data + start, end - start, state.bigEndian,
                                               last || end < size, state.converted);
    // The bytes not converted yet wait for the next block, and so do the
    // last line (an expression) or the reach of the longest word.
    keep = std::max({keep, end - start - read, expression ? lineKeep : std::min(m_maxCarry, size)});
    const auto* text = reinterpret_cast<const unsigned char*>(state.converted.data());
    if (expression)
        return !state.converted.empty() && PassesPrefilter(state, text, state.converted.size()) &&
               Matches(*m_expression, state.converted.data(), state.converted.size());
    return TestWords(state, nullptr, &m_utf8, text, state.converted.size(), last);
}

bool ContentMatcher::Test(ContentScanState& state, const unsigned char* data, std::size_t size,
                          bool last) const {
    if (!m_canMatch)
        return false;
    if (!state.begun) {
        state.begun = true;
        if (m_encoding == ContentEncoding::Any && size >= 2) {
            if ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)) {
                state.utf16Only = true;
                state.bigEndian = data[0] == 0xFE;
            } else {
                state.alsoUtf16 = LooksLikeUtf16(data, size, state.bigEndian);
            }
        }
    }
    std::size_t keep = 0;
    const bool found =
        (!state.utf16Only && TestBytes(state, data, size, last, keep)) ||
        ((state.utf16Only || state.alsoUtf16) && TestUtf16(state, data, size, last, keep));
    keep = std::min(keep, size);
    // UTF-16 blocks start on a code unit.
    if ((state.utf16Only || state.alsoUtf16) && (size - keep) % 2 != 0)
        ++keep;
    state.carry = keep;
    state.offset += size - keep;
    return found;
}

bool ContentMatcher::Occurs(const unsigned char* data, std::size_t size) const {
    ContentScanState state;
    Begin(state);
    return Test(state, data, size, true);
}

}  // namespace sorvane
