/*
 * Checks how search input given as text becomes terms, folder paths and numbers. Each test is a
 * table run through one function, and the three do not depend on one another. Input that yields
 * nothing usable gives an empty list or 0 rather than an error.
 */
#include "engine/search_options.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

struct PatternCase {
    const char* text;
    bool matchCase;
    MatchMode mode;
    std::vector<std::string> terms;
};

TEST(ParseNamePattern, FollowsTheSeparatorRules) {
    // One ";" anywhere makes it the only separator, so "a:b;c" keeps "a:b" as a term; otherwise
    // ":" splits. Empty parts are dropped, blanks are kept.
    const PatternCase cases[] = {
        {"a;b", false, MatchAny, {"a", "b"}},
        {"a:b", false, MatchAll, {"a", "b"}},
        {"a:b;c", false, MatchAny, {"a:b", "c"}},
        {";;", false, MatchAny, {}},
        {":", false, MatchAll, {}},
        {"", false, MatchAll, {}},
        {"   ", false, MatchAll, {"   "}},
        {"ReadMe", false, MatchAll, {"readme"}},
        {"ReadMe", true, MatchAll, {"ReadMe"}},
        {"\xC3\x84"
         "BC",
         false,
         MatchAll,
         {"\xC3\x84"
          "bc"}},  // only A to Z change
        {";a;;b; ", false, MatchAny, {"a", "b", " "}},
    };
    for (const PatternCase& c : cases) {
        const NamePattern pattern = ParseNamePattern(c.text, c.matchCase);
        EXPECT_EQ(pattern.mode, c.mode) << c.text;
        // Order of terms has no effect on matching; compare as sets.
        std::vector<std::string> got = pattern.terms, want = c.terms;
        // Sorting keeps repeats, so a term returned twice would still fail the check.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << '"' << c.text << '"';
    }
}

TEST(SplitLocations, TrimsAppendsSlashAndDropsExactDuplicates) {
    // Duplicates are judged with the slash added, which is why "/usr" and "/usr/" become one; the
    // first of two keeps its place.
    const struct {
        const char* text;
        std::vector<std::string> locations;
    } cases[] = {
        {"/usr", {"/usr/"}},
        {"/usr/;/usr/", {"/usr/"}},
        {"/usr;/usr/", {"/usr/"}},
        {"/Data;/data", {"/Data/", "/data/"}},
        {"/usr/;", {"/usr/"}},  // the empty part names no location, never the root
        {"", {}},
        {" \t\r\n\v\f", {}},
        {"/", {"/"}},
        {" /tmp/a b \t; /b\r\n", {"/tmp/a b/", "/b/"}},
        {"/b;/a;/b", {"/b/", "/a/"}},
        {"rel/dir", {"rel/dir/"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLocations(c.text), c.locations) << c.text;
}

TEST(ParseSizeField, AcceptsOnlyDigitsUpToTheLimit) {
    // Leading spaces are skipped, but a tab or a trailing space makes the field 0. A number past
    // 2147483647 also gives 0; it is not cut to the limit.
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"", 0},           {"0", 0},
        {"17", 17},        {"   42", 42},
        {"42 ", 0},        {"-5", 0},
        {"1e3", 0},        {"2147483647", 2147483647},
        {"2147483648", 0}, {"99999999999999999999", 0},
        {"\t5", 0},        {"007", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSizeField(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace sorvane
