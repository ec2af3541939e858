/*
 * Gathers the callbacks of a directory walk into plain public fields that a test reads once the
 * walk is over. Each counted entry raises searched, which StopRequested compares with the limit,
 * so counting is what brings about a stop. Rows are moved in and keep the order of their arrival.
 * Nothing here is locked, so callbacks must not overlap.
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
    // The default SIZE_MAX in effect sets no limit; with 0 a stop is asked for before any entry is
    // counted.
    explicit RecordingSink(bool needsRowTexts = true, std::size_t stopAfter = SIZE_MAX)
        : m_needsRowTexts(needsRowTexts), m_stopAfter(stopAfter) {}

    bool StopRequested() const noexcept override { return searched >= m_stopAfter; }
    // The two parts are joined without a separator, so directory must end in a slash: "/a/" and
    // "b" give "/a/b".
    void OnEntrySearched(std::string_view directory, std::string_view name) override {
        ++searched;
        lastSearched = std::string(directory) + std::string(name);
    }
    void OnRowFound(ResultRow&& row) override { rows.push_back(std::move(row)); }
    bool NeedsRowTexts() const noexcept override { return m_needsRowTexts; }
    void OnReport(const WalkReport& report) override {
        const std::string path(report.path);
        const std::string entry = path + std::string(report.name);
        switch (report.kind) {
            case WalkReport::Kind::kLocationUnreadable:
            case WalkReport::Kind::kFolderUnreadable:
                // Both kinds share one list: the path and the error stay, the kind is lost.
                unreadable.push_back({path, report.error});
                break;
            case WalkReport::Kind::kPseudoFileSystemSkipped:
                pseudoSkipped.push_back(path);
                break;
            case WalkReport::Kind::kEntryVanished:
                vanished.push_back(entry);
                break;
            case WalkReport::Kind::kEntryUnexamined:
                unexamined.push_back({entry, report.error});
                break;
            // Dropped here; a sink that needs one of these must catch it before forwarding, as
            // WalkSink does with kFileUnopened.
            case WalkReport::Kind::kOtherDeviceSkipped:
            case WalkReport::Kind::kExcluded:
            case WalkReport::Kind::kFileUnopened:
            case WalkReport::Kind::kDocumentUnsearched:
                break;
        }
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
