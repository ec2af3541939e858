#include "engine/search_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane {
namespace {

// What the window and the command line start a run from: the "Search for:"
// text read with the options' own case rule, the size bounds in their units,
// and a content test only when there is a text to look for.
TEST(PrepareSearch, TakesPatternSizesAndContentFromTheOptions) {
    struct Case {
        const char* pattern;
        bool matchCase;
        bool onlyTitle;
        const char* name;
        bool matches;
    };
    for (const Case& c : {Case{"Read;notes", false, false, "README.md", true},  // ";": any term
                          Case{"Read;notes", false, false, "my notes.txt", true},
                          Case{"Read;notes", true, false, "README.md", false},  // case counts
                          Case{"Read;notes", true, false, "Readme", true},
                          Case{"re:me", false, false, "README", true},  // ":": every term
                          Case{"re:me", false, false, "read", false},
                          Case{"notes", false, true, "my notes.txt", false},  // whole title
                          Case{"notes", false, true, "notes.txt", true},
                          Case{"", false, false, "anything", true}}) {
        SearchOptions options;
        options.patternText = c.pattern;
        options.matchCase = c.matchCase;
        options.searchOnlyTitle = c.onlyTitle;
        EXPECT_EQ(PrepareSearch(options, "", {}).nameMatcher.Matches(c.name), c.matches)
            << '"' << c.pattern << "\" " << c.name;
    }

    SearchOptions options;
    options.locationsText = "/a;/b";
    options.sizeFrom = 2;
    options.sizeFromUnit = SizeUnit::Kilobytes;
    options.sizeTo = 3;
    options.sizeToUnit = SizeUnit::Megabytes;
    options.searchContent = true;
    const SearchContext noText = PrepareSearch(options, "German", {});
    EXPECT_EQ(noText.options.locationsText, "/a;/b");
    EXPECT_EQ(noText.runLanguage, "German");
    EXPECT_EQ(noText.sizeLower, 2048u);
    EXPECT_EQ(noText.sizeUpper, 3u << 20);
    EXPECT_FALSE(noText.content.has_value());
    options.contentText = "needle";
    EXPECT_TRUE(PrepareSearch(options, "", {}).content.has_value());
    options.searchContent = false;
    EXPECT_FALSE(PrepareSearch(options, "", {}).content.has_value());
}

// The command line's extras are part of the prepared run: the exclusion
// globs read with the options' case rule, one file system and the most jobs.
// Without extras, as the window runs, nothing is left out.
TEST(PrepareSearch, TakesTheExtrasOfTheCommandLine) {
    const struct {
        std::vector<std::string> excludes;
        bool matchCase;
        const char* name;
        bool excluded;
    } cases[] = {
        {{}, false, "build", false},
        {{"Build"}, false, "build", true},
        {{"Build"}, true, "build", false},
        {{"Build"}, true, "Build", true},
        {{"*.o", "tmp"}, false, "tmp", true},
        {{"src/gen"}, false, "gen", false},  // a path glob tests folders only
    };
    for (const auto& c : cases) {
        SearchOptions options;
        options.matchCase = c.matchCase;
        const SearchContext context = PrepareSearch(options, "", RunExtras{c.excludes, true, 3});
        EXPECT_EQ(context.exclusions.ExcludesName(c.name), c.excluded) << c.name;
        EXPECT_EQ(context.exclusions.Empty(), c.excludes.empty()) << c.name;
        EXPECT_TRUE(context.oneFileSystem);
        EXPECT_EQ(context.maxJobs, 3u);
    }
    const SearchContext defaults = PrepareSearch(SearchOptions{}, "", RunExtras{});
    EXPECT_TRUE(defaults.exclusions.Empty());
    EXPECT_FALSE(defaults.oneFileSystem);
    EXPECT_EQ(defaults.maxJobs, 0u);
}

}  // namespace
}  // namespace sorvane
