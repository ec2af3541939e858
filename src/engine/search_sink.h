#pragma once

#include <string_view>

#include "engine/result_row.h"

namespace sorvane {

// Where a walk reports to. The GUI's search run and sorvane-find implement
// it; the walk calls it on its own thread, in walk order.
class SearchSink {
public:
    virtual ~SearchSink() = default;

    // Polled on the walk thread before every directory entry and while it
    // waits for content tests (at least every 10 ms); true ends the walk
    // promptly. The sink's calls all come from that one thread.
    virtual bool StopRequested() const noexcept = 0;

    // One counted entry (searchedCount + 1): `directory` ends with "/",
    // `name` is the entry's name. The views are valid only during the call.
    virtual void OnEntrySearched(std::string_view directory, std::string_view name) = 0;

    // One accepted entry (foundCount + 1), its row complete.
    virtual void OnRowFound(ResultRow&& row) = 0;

    // False when only the file and directory texts of found rows are used
    // (a path listing): the walk then skips the stat that the other texts need.
    virtual bool NeedsRowTexts() const noexcept { return true; }

    // What could not be searched. sorvane-find reports and counts it; the
    // window counts the folders and files not searched and shows that
    // number. `error` is the errno value of the failure.

    // A location of the run that cannot be opened as a folder.
    virtual void OnLocationUnreadable(std::string_view /*location*/, int /*error*/) {}
    // A folder inside a location that could not be opened, listed to its end,
    // or opened again on the way back up; `path` ends with "/".
    virtual void OnFolderUnreadable(std::string_view /*path*/, int /*error*/) {}
    // A folder on a pseudo file system of the kernel, not entered.
    virtual void OnPseudoFileSystemSkipped(std::string_view /*path*/) {}
    // A folder on another device than its location, not entered because
    // the run stays on one file system; `path` ends with "/".
    virtual void OnOtherDeviceSkipped(std::string_view /*path*/) {}
    // An entry that an exclusion leaves out, by its full path: a file that
    // gives no row, or a folder that is neither a row nor opened (a location
    // left out ends with "/"). Not counted as searched.
    virtual void OnExcluded(std::string_view /*path*/) {}
    // A listed entry that was gone when it was examined or entered.
    virtual void OnEntryVanished(std::string_view /*directory*/, std::string_view /*name*/) {}
    // A listed entry whose status cannot be read (in a folder that can be
    // listed but not entered); a row for it holds only the texts that are known.
    virtual void OnEntryUnexamined(std::string_view /*directory*/, std::string_view /*name*/,
                                   int /*error*/) {}
    // A file that passed every other test but could not be opened for the
    // content test (no permission, no descriptor to be had even after the
    // walk freed what it could, ...): its content was not searched. A file
    // gone meanwhile is not reported.
    virtual void OnFileUnopened(std::string_view /*directory*/, std::string_view /*name*/,
                                int /*error*/) {}
};

}  // namespace sorvane
