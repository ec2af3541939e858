#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace sorvane {

// What the UI thread and the worker of a search run share. Flags and
// counters are atomics: the worker polls the stop flag and writes the
// counters while the UI thread reads them, and plain integers would be a data
// race. The path texts are behind a mutex; the language is the UI thread's.
struct SearchRunState {
    // On from the start of a run until its end has been handled on the UI thread.
    std::atomic<bool> running{false};
    // Asks the walk to end; polled before every entry and between content blocks.
    std::atomic<bool> stopRequested{false};
    // Empty the list when the stopped run has ended; cleared at each start.
    std::atomic<bool> clearAfterStop{false};
    // Close the window when the stopped run has ended.
    std::atomic<bool> closeAfterStop{false};
    // Rows found and entries examined by the current run; 0 when idle.
    std::atomic<std::int64_t> foundCount{0};
    std::atomic<std::int64_t> searchedCount{0};
    // Folders that could not be opened or listed and files that could not be
    // opened for the content test, by the current run; 0 when idle.
    std::atomic<std::int64_t> notSearchedCount{0};
    // The language copied at the start of the run; only the UI thread uses it.
    std::string runLanguage;

    // The entry being examined (directory + name, file-system bytes).
    std::string CurrentPath() const {
        std::lock_guard lock(m_pathMutex);
        return m_currentPath;
    }
    // Reuses the text's buffer, so a walk can call it for every entry cheaply.
    void SetCurrentPath(std::string_view directory, std::string_view name) {
        std::lock_guard lock(m_pathMutex);
        m_currentPath.assign(directory).append(name);
    }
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
    std::string m_currentPath;
    std::string m_lastAddedPath;
};

}  // namespace sorvane
