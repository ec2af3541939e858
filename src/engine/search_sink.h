#pragma once

#include <string_view>

#include "engine/result_row.h"

namespace sorvane {

// Where a walk reports to. The GUI's search run and sorvane-find implement
// it; the walk calls it on its own thread, in walk order.
class SearchSink {
public:
    virtual ~SearchSink() = default;

    // Polled before every directory entry and between content blocks; true
    // ends the walk promptly.
    virtual bool StopRequested() const noexcept = 0;

    // One counted entry (searchedCount + 1): `directory` ends with "/",
    // `name` is the entry's name. The views are valid only during the call.
    virtual void OnEntrySearched(std::string_view directory, std::string_view name) = 0;

    // One accepted entry (foundCount + 1), its row complete.
    virtual void OnRowFound(ResultRow&& row) = 0;

    // False when only the file and directory texts of found rows are used
    // (a path listing): the walk then skips the stat that the other texts need.
    virtual bool NeedsRowTexts() const noexcept { return true; }
};

}  // namespace sorvane
