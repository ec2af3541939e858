#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/content_matcher.h"
#include "engine/document_text.h"
#include "engine/exclusions.h"
#include "engine/name_match.h"
#include "engine/range_filters.h"
#include "engine/search_options.h"
#include "engine/walk/walk_seams.h"
#include "platform/fs/user_locale.h"

namespace sorvane {

// What a run takes beside its options: the command line's extras. The
// window has no controls for them and runs with the defaults.
struct RunExtras {
    // Globs of entries and folders left out, read with the options' case
    // rule; braced, so that a designated initializer may leave it out.
    std::vector<std::string> excludes{};
    bool oneFileSystem = false;  // folders on another device than their location are not entered
    // The most requests in flight at once, as SearchContext::maxJobs.
    std::size_t maxJobs = 0;
};

// Everything a walk reads, worked out once per run: the options, the name
// matcher, the language of the row texts, and the filters in ready form.
struct SearchContext {
    SearchOptions options;
    NameMatcher nameMatcher;  // the parsed pattern, ready for the walk's names
    std::string runLanguage;
    DigitGrouping grouping;
    DateBounds dateBounds;
    std::uint64_t sizeLower = 0;
    std::uint64_t sizeUpper = 0;
    std::optional<ContentMatcher> content;  // set when the content test applies
    // Set when the content test reads documents and archives in their text.
    std::optional<DocumentSetup> documents;
    Exclusions exclusions;       // entries and folders left out
    bool oneFileSystem = false;  // folders on another device than their location are not entered
    // The most requests the walk and the content test keep in flight at
    // once, the walk's own included: 1 is the walk alone, with no helper
    // thread; 0 leaves it to the run.
    std::size_t maxJobs = 0;
    WalkSeams seams;  // empty but in tests
};

// Prepares a run: the name matcher, date bounds as points in time, byte bounds, the content
// matcher (only with searchContent and a non-empty text, in the options'
// encoding and form), the user's digit grouping, and the extras.
SearchContext MakeSearchContext(const SearchOptions& options, const NamePattern& pattern,
                                const std::string& runLanguage, const RunExtras& extras = {});

// The run the window and the command line start from their options and
// extras: the "Search for:" text parsed once, with the options' own case
// rule, and the run prepared from it as MakeSearchContext does.
SearchContext PrepareSearch(const SearchOptions& options, const std::string& runLanguage,
                            const RunExtras& extras);

}  // namespace sorvane
