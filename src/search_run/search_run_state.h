#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace sorvane {

// What the UI thread keeps of the active search run, for the search
// controller and tests to read and set. The worker never touches it: it
// reports into its own run's sink (see SearchRun), so that a worker a run
// has let go of, blocked on a share that stopped answering, cannot write
// into what a later run shows. The UI thread writes every field; they stay
// atomics so that reading one from another thread is never a data race.
struct SearchRunState {
    // On from the start of a run until its end has been handled on the UI thread.
    std::atomic<bool> running{false};
    // The active run was asked to stop; cleared at each start.
    std::atomic<bool> stopRequested{false};
    // Empty the list when the stopped run has ended; cleared at each start.
    std::atomic<bool> clearAfterStop{false};
    // Close the window when the stopped run has ended.
    std::atomic<bool> closeAfterStop{false};
    // Rows found and entries examined by the active run, as last reported
    // (ProgressChanged); 0 when idle.
    std::atomic<std::int64_t> foundCount{0};
    std::atomic<std::int64_t> searchedCount{0};
    // Folders that could not be opened or listed and files that could not be
    // opened for the content test, by the active run, as last reported; 0
    // when idle.
    std::atomic<std::int64_t> notSearchedCount{0};
    // The language copied at the start of the run.
    std::string runLanguage;

    // Full path of the newest row handed to the list.
    std::string LastAddedPath() const {
        std::lock_guard lock(m_pathMutex);
        return m_lastAddedPath;
    }
    void SetLastAddedPath(std::string path) {
        std::lock_guard lock(m_pathMutex);
        m_lastAddedPath = std::move(path);
    }

private:
    mutable std::mutex m_pathMutex;
    std::string m_lastAddedPath;
};

}  // namespace sorvane
