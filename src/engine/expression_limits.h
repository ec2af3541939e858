#pragma once

#include <cstdint>
#include <string>

namespace sorvane {

// The bounds within which the regular expressions of a run, for names and
// for content, are compiled; an expression beyond them is refused before the
// run starts.

// The most memory one compiled expression and its matching state may take
// (RE2's own default). A larger bound lets through expressions, such as ten
// thousand alternatives with a set repeated in each, whose matching is many
// times slower than the walk.
inline constexpr std::int64_t kMaxExpressionMemory = std::int64_t{8} << 20;

// The largest expression, in RE2's instructions. RE2 matches a larger one,
// such as thousands of alternatives, with its automaton's states overflowing
// the memory bound, and then falls back to a search thousands of times
// slower: matched with 5,000 names of 200 letters, 2,000 alternatives of
// ten letters took 9 s, 500 of them 2 ms.
inline constexpr int kLargestProgram = 5000;

// Why an expression of more than kLargestProgram instructions is refused.
inline std::string ProgramTooLargeReason() {
    return "expression too large: more than " + std::to_string(kLargestProgram) + " instructions";
}

}  // namespace sorvane
