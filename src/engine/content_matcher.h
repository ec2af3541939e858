#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/literal_scan.h"
#include "engine/search_options.h"

namespace re2 {
class FilteredRE2;
class RE2;
}  // namespace re2

namespace sorvane {

// What the content test of one file knows between its blocks; one per reader,
// reused from file to file.
struct ContentScanState {
    std::uint64_t offset = 0;          // the file offset of the block's first byte
    bool begun = false;                // the first block has been seen
    bool utf16Only = false;            // the file starts with a UTF-16 byte-order mark
    bool alsoUtf16 = false;            // it looks like UTF-16 without a mark
    bool bigEndian = false;            // its UTF-16 is big-endian
    bool notUtf8 = false;              // a block was no valid UTF-8
    std::size_t carry = 0;             // the block's last bytes to test again with the next
    std::vector<unsigned char> found;  // the words found so far
    std::string converted;             // the block as UTF-8, where it is converted
    std::vector<int> atomsPresent;     // the expression's atoms found in the block
    std::vector<int> atomsPassed;      // what its prefilter answers for them
};

// Finds the content text of a run in file bytes, block by block: the text,
// all of its words, or a regular expression, in the encodings the options
// choose. Built once per run, before the workers start; Test() is const, so
// the workers share one.
class ContentMatcher {
public:
    // `text` is UTF-8 as typed, used as it stands. Latin1 reads each byte as
    // the character of its code (bytes below 32 as ".") and folds A to Z;
    // Utf8 searches the text's UTF-8 bytes and folds every script; Any finds
    // the text in either reading, or in UTF-16 where a file is written so.
    // `vectorBytes` as for LiteralScan.
    ContentMatcher(std::string_view text, bool matchCase, std::size_t vectorBytes = 64,
                   ContentEncoding encoding = ContentEncoding::Latin1,
                   ContentForm form = ContentForm::Text);

    // False when no file can contain the text (see LiteralScan) or the
    // expression cannot be compiled.
    bool CanMatch() const { return m_canMatch; }
    // Why the expression cannot be compiled; empty when it can.
    const std::string& Problem() const { return m_problem; }

    // The most bytes a state carries from one block to the next.
    std::size_t MaxCarry() const { return m_maxCarry; }

    // Makes `state` ready for a new file.
    void Begin(ContentScanState& state) const;
    // Whether the text occurs in data[0, size), the block of the file that
    // starts at state.offset (its first bytes, state.carry of them, the last
    // ones of the block before); `last` when the file ends with it. Sets
    // state.carry for the next block and advances state.offset to it.
    bool Test(ContentScanState& state, const unsigned char* data, std::size_t size,
              bool last) const;

    // Whether the text occurs in data[0, size), a whole file.
    bool Occurs(const unsigned char* data, std::size_t size) const;

private:
    // One word (or the text, or the expression) as one reading finds it.
    struct Probe {
        std::optional<LiteralScan> literal;
        std::shared_ptr<const re2::RE2> expression;
        std::size_t reach = 0;  // the longest match in bytes, less one
        bool Occurs(const unsigned char* data, std::size_t size) const;
    };
    // The probes of every word in one reading; an empty probe never matches.
    using Reading = std::vector<Probe>;

    // Tests the words not found yet, each in the readings given (nullptr:
    // not that one), in m_wordOrder. True once all are found. `final`: no
    // later block or reading can find a word missing now.
    bool TestWords(ContentScanState& state, const Reading* latin1, const Reading* utf8,
                   const unsigned char* data, std::size_t size, bool final) const;
    // The expression on whole lines of the file's bytes, in its encoding:
    // the prefilter, then MatchLines on the lines that may hold a match.
    bool TestLines(ContentScanState& state, const unsigned char* data, std::size_t size) const;
    bool MatchLines(ContentScanState& state, const unsigned char* data, std::size_t size) const;
    // The file's bytes, and the UTF-16 they may be; each raises `keep` to
    // the bytes the next block must test again.
    bool TestBytes(ContentScanState& state, const unsigned char* data, std::size_t size, bool last,
                   std::size_t& keep) const;
    bool TestUtf16(ContentScanState& state, const unsigned char* data, std::size_t size, bool last,
                   std::size_t& keep) const;
    // The end of the block's whole lines (characters of `unit` bytes); raises
    // `keep` to the bytes after them.
    static std::size_t LinesEnd(const unsigned char* data, std::size_t size, bool last,
                                std::size_t unit, bool bigEndian, std::size_t& keep);
    static std::size_t Reach(const Reading& reading);
    // Makes the prefilter of the expression from the literal pieces every
    // match holds, where there are a few.
    void MakePrefilter(const std::string& expression, bool matchCase, std::size_t vectorBytes);
    // False where the prefilter rules out a match in data[0, size): the
    // atoms it holds satisfy no match's need.
    bool PassesPrefilter(ContentScanState& state, const unsigned char* data,
                         std::size_t size) const;

    ContentEncoding m_encoding;
    ContentForm m_form;
    std::size_t m_words = 0;
    Reading m_latin1;  // empty where the encoding reads no Latin-1
    Reading m_utf8;    // empty where it reads no UTF-8 (nor UTF-16)
    // Per word: whatever its UTF-8 probe finds in a file's bytes, its Latin-1
    // probe finds too, so that Any tests the bytes once.
    std::vector<bool> m_latin1Covers;
    std::vector<std::size_t> m_wordOrder;  // the words' numbers, longest first
    std::shared_ptr<const re2::RE2> m_expression;
    std::shared_ptr<const re2::RE2> m_latin1Expression;  // for Latin-1 files, where it compiles
    // The expression's prefilter and a scan per atom (none: taken as present).
    std::shared_ptr<const re2::FilteredRE2> m_prefilter;
    std::vector<std::optional<LiteralScan>> m_atoms;
    std::vector<int> m_atomOrder;  // the atoms' numbers in the order they are scanned
    int m_anchor = -1;             // the atom every match holds, or -1
    std::size_t m_maxCarry = 0;
    bool m_canMatch = false;
    std::string m_problem;
};

// The words of an "All of these words" text: split at spaces, tabs and
// ideographic spaces, empty pieces dropped.
std::vector<std::string> SplitContentWords(std::string_view text);

}  // namespace sorvane
