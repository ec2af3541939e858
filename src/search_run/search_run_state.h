#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace sorvane {

// The counts of a search run and the entry being examined, under the names
// the run state gives them.
struct RunCounts {
    // Rows found and entries examined.
    std::int64_t foundCount = 0;
    std::int64_t searchedCount = 0;
    // Folders that could not be opened or listed and files that could not
    // be opened for the content test.
    std::int64_t notSearchedCount = 0;
    // The entry being examined, by its full path.
    std::string currentPath;

    bool operator==(const RunCounts&) const = default;
};

// What the UI thread keeps of the active search run, for the search
// controller and tests to read and set. Only the UI thread touches it: the
// worker reports into its own run's sink (see SearchRun), so that a worker a
// run has let go of, blocked on a share that stopped answering, cannot write
// into what a later run shows.
struct SearchRunState : RunCounts {
    // On from the start of a run until its end has been handled on the UI thread.
    bool running = false;
    // The active run was asked to stop; cleared at each start.
    bool stopRequested = false;
    // Empty the list when the stopped run has ended; cleared at each start.
    bool clearAfterStop = false;
    // Close the window when the stopped run has ended.
    bool closeAfterStop = false;
    // The counts (RunCounts) are those of the active run as last reported
    // (ProgressChanged), 0 and empty when idle; only notSearchedCount stays
    // after the run's end, for the status line, until the next start or
    // until the search controller empties the list.
    RunCounts& Counts() { return *this; }
    const RunCounts& Counts() const { return *this; }
    // The language copied at the start of the run.
    std::string runLanguage;

    // Full path of the newest row handed to the list. Only the tests read
    // it: the list takes each row's own full path.
    const std::string& LastAddedPath() const { return m_lastAddedPath; }
    void SetLastAddedPath(std::string path) { m_lastAddedPath = std::move(path); }

private:
    std::string m_lastAddedPath;
};

}  // namespace sorvane
