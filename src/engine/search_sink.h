#pragma once

#include <string_view>

#include "engine/document_protocol.h"
#include "engine/result_row.h"

namespace sorvane {

// One report of a walk besides the entries it counts and the rows it finds.
// `path` is the location, folder or entry the report is about; for an entry
// in a folder it is the folder (ending with "/") and `name` the entry's
// name. `error` is the errno value of a failure, 0 for the others. The views
// are valid only during the call.
struct WalkReport {
    enum class Kind : unsigned char {
        // A location of the run that cannot be opened as a folder.
        kLocationUnreadable,
        // A folder inside a location that could not be opened, listed to its
        // end, or opened again on the way back up; `path` ends with "/".
        kFolderUnreadable,
        // A folder on a pseudo file system of the kernel, not entered.
        kPseudoFileSystemSkipped,
        // A folder on another device than its location, not entered because
        // the run stays on one file system; `path` ends with "/".
        kOtherDeviceSkipped,
        // An entry that an exclusion leaves out, by its full path: a file that
        // gives no row, or a folder that is neither a row nor opened (a
        // location left out ends with "/"). Not counted as searched.
        kExcluded,
        // A listed entry that was gone when it was examined or entered.
        kEntryVanished,
        // A listed entry whose status cannot be read (in a folder that can be
        // listed but not entered); a row for it holds only the texts that are
        // known.
        kEntryUnexamined,
        // A file that passed every other test but could not be opened for the
        // content test (no permission, no descriptor to be had even after the
        // walk freed what it could, ...): its content was not searched. A file
        // gone meanwhile is not reported.
        kFileUnopened,
        // A document or archive, searched in its text, whose text could not
        // be read to its end (encrypted, damaged, too large, its reader
        // crashed or took too long) and that did not hold the text in what
        // was read; `error` is the DocumentFailure.
        kDocumentUnsearched,
    };

    Kind kind;
    std::string_view path;
    std::string_view name;
    int error = 0;
};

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

    // What could not be searched, what was left out and what changed under
    // the walk, one record each (see WalkReport). sorvane-find reports and
    // counts them; the window counts the folders and files not searched and
    // shows that number.
    virtual void OnReport(const WalkReport& /*report*/) {}

    // The walk's reports, each as its record.
    void OnLocationUnreadable(std::string_view location, int error) {
        OnReport({WalkReport::Kind::kLocationUnreadable, location, {}, error});
    }
    void OnFolderUnreadable(std::string_view path, int error) {
        OnReport({WalkReport::Kind::kFolderUnreadable, path, {}, error});
    }
    void OnPseudoFileSystemSkipped(std::string_view path) {
        OnReport({WalkReport::Kind::kPseudoFileSystemSkipped, path, {}, 0});
    }
    void OnOtherDeviceSkipped(std::string_view path) {
        OnReport({WalkReport::Kind::kOtherDeviceSkipped, path, {}, 0});
    }
    void OnExcluded(std::string_view path) { OnReport({WalkReport::Kind::kExcluded, path, {}, 0}); }
    void OnEntryVanished(std::string_view directory, std::string_view name) {
        OnReport({WalkReport::Kind::kEntryVanished, directory, name, 0});
    }
    void OnEntryUnexamined(std::string_view directory, std::string_view name, int error) {
        OnReport({WalkReport::Kind::kEntryUnexamined, directory, name, error});
    }
    void OnFileUnopened(std::string_view directory, std::string_view name, int error) {
        OnReport({WalkReport::Kind::kFileUnopened, directory, name, error});
    }
    void OnDocumentUnsearched(std::string_view directory, std::string_view name,
                              DocumentFailure why) {
        OnReport({WalkReport::Kind::kDocumentUnsearched, directory, name, static_cast<int>(why)});
    }
};

}  // namespace sorvane
