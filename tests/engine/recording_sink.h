/*
 * Stores a walk's callbacks in public fields that a test reads once the search is over. Each
 * reporting callback copies or moves what it keeps, since the views need not outlive the call.
 * Nothing is locked, so callbacks must not overlap, and the fields must not be read while another
 * thread reports.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/search_sink.h"

namespace sorvane::testing {

// Keeps what a walk reports; can ask for a stop after a number of entries.
class RecordingSink : public SearchSink {
public:
    // By default no stop comes, as the count cannot reach SIZE_MAX in practice; 0 asks for one
    // before the first entry.
    explicit RecordingSink(bool needsRowTexts = true, std::size_t stopAfter = SIZE_MAX)
        : m_needsRowTexts(needsRowTexts), m_stopAfter(stopAfter) {}

    bool StopRequested() const noexcept override { return searched >= m_stopAfter; }
    void OnEntrySearched(std::string_view directory, std::string_view name) override {
        ++searched;
        // No separator is added, so `directory` has to end with "/": "/d/" and "a.txt" give
        // "/d/a.txt".
        lastSearched = std::string(directory) + std::string(name);
    }
    void OnRowFound(ResultRow&& row) override { rows.push_back(std::move(row)); }
    bool NeedsRowTexts() const noexcept override { return m_needsRowTexts; }
    void OnLocationUnreadable(std::string_view location, int error) override {
        unreadable.push_back({std::string(location), error});
    }
    void OnFolderUnreadable(std::string_view path, int error) override {
        // Goes into the same list as unreadable locations, in order of arrival, so a test tells
        // them apart by path alone.
        unreadable.push_back({std::string(path), error});
    }
    void OnPseudoFileSystemSkipped(std::string_view path) override {
        pseudoSkipped.push_back(std::string(path));
    }
    void OnEntryVanished(std::string_view directory, std::string_view name) override {
        vanished.push_back(std::string(directory) + std::string(name));
    }
    void OnEntryUnexamined(std::string_view directory, std::string_view name, int error) override {
        unexamined.push_back({std::string(directory) + std::string(name), error});
    }

    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const ResultRow& row : rows)
            paths.push_back(row.FullPath());
        return paths;
    }

    std::size_t searched = 0;
    std::string lastSearched;
    std::vector<ResultRow> rows;
    // What could not be searched: locations and folders with the reason,
    // pseudo file systems, vanished and unexamined entries.
    std::vector<std::pair<std::string, int>> unreadable;
    std::vector<std::string> pseudoSkipped;
    std::vector<std::string> vanished;
    std::vector<std::pair<std::string, int>> unexamined;

private:
    bool m_needsRowTexts;
    std::size_t m_stopAfter;
};

}  // namespace sorvane::testing
