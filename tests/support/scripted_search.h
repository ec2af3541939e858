#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/result_row.h"
#include "engine/search_sink.h"
#include "support/hung_request.h"
#include "ui/search_controller.h"

namespace sorvane::testing {

// Row `number` of a scripted search: the file `prefix` and the number, in
// /scripted/. Each text is constructed, none assigned: GCC 12 at -O3 warns
// falsely on a string assigned from a literal where this is inlined.
inline ResultRow ScriptedRow(const char* prefix, int number) {
    std::string file(prefix);
    file.append(std::to_string(number));
    ResultRow row;
    row.file = std::move(file);
    row.directory = std::string("/scripted/");
    row.attribute = std::string(" ");
    return row;
}

// The work of the search runs a test starts, given to the window or the
// controller in place of the walk: the real walk when `useRealWalk`,
// otherwise `rows` rows, `foldersUnreadable` folders that could not be
// opened and `filesUnopened` files that could not be opened for the content
// test, and then, when `holdUntilStopped`, waiting until the run is asked to
// stop. With `hang`, the work then blocks in it whatever the stop flag says;
// released, it reports what a walk that goes on would (entries, rows named
// "late…", a folder not searched), none of which may reach a run that let go
// of it. Each run takes the script as it stands at its start.
// Must outlive the window or controller it was given to.
struct ScriptedSearch {
    bool useRealWalk = false;
    int rows = 0;
    bool holdUntilStopped = false;
    int foldersUnreadable = 0;
    int filesUnopened = 0;
    std::shared_ptr<HungRequest> hang;
    // Runs made, and the options the last one was made from.
    int starts = 0;
    SearchOptions lastOptions;
    // Held runs that saw the request to stop.
    std::atomic<int> stopsSeen{0};

    // No test leaves a worker blocked: the test program joins every worker
    // at its end.
    ~ScriptedSearch() {
        if (hang)
            hang->Release();
    }

    SearchWorkFactory Factory() {
        return [this](SearchContext context) {
            ++starts;
            lastOptions = context.options;
            if (useRealWalk)
                return MakeWalkWork(std::move(context));
            return SearchRun::Work([this, rows = rows, hold = holdUntilStopped,
                                    folders = foldersUnreadable, files = filesUnopened,
                                    hang = hang](SearchSink& sink) {
                for (int i = 0; i < rows; ++i) {
                    ResultRow row = ScriptedRow("row", i);
                    sink.OnEntrySearched(row.directory, row.file);
                    sink.OnRowFound(std::move(row));
                }
                for (int i = 0; i < folders; ++i)
                    sink.OnFolderUnreadable("/scripted/closed/", EACCES);
                for (int i = 0; i < files; ++i)
                    sink.OnFileUnopened("/scripted/", "closed.txt", EACCES);
                if (hang) {
                    hang->Wait();
                    for (int i = 0; i < 3; ++i) {
                        ResultRow row = ScriptedRow("late", i);
                        sink.OnEntrySearched(row.directory, row.file);
                        sink.OnRowFound(std::move(row));
                    }
                    sink.OnFolderUnreadable("/scripted/late/", EIO);
                    hang->MarkReturned();
                    return;
                }
                if (!hold)
                    return;
                while (!sink.StopRequested())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++stopsSeen;
            });
        };
    }
};

}  // namespace sorvane::testing
