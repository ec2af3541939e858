#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "cli/command_line.h"
#include "cli/row_writer.h"
#include "engine/row_order.h"
#include "engine/search_sink.h"

namespace sorvane::cli {

// Writes found rows to a stream in walk order, or keeps them for sorting,
// counts what the walk examined, and reports what it could not search. The
// search reports on its own thread; another may close the sink meanwhile
// and write what was found until then.
class OutputSink : public SearchSink {
public:
    // Rows go to `out` (after the header line of --csv, written at once); a
    // location that cannot be read is reported on `messages` at once.
    OutputSink(std::FILE* out, std::FILE* messages, const CommandLine& line,
               const std::atomic<bool>& interrupted);

    bool StopRequested() const noexcept override;
    void OnEntrySearched(std::string_view directory, std::string_view name) override;
    void OnRowFound(ResultRow&& row) override;
    bool NeedsRowTexts() const noexcept override { return m_needsRowTexts; }
    void OnReport(const WalkReport& report) override;

    // Drops every report from here on, of a search that is left running:
    // Finish and WriteStats then write what it reported until now.
    void Close();
    // Writes the kept rows in the requested order (nothing when unsorted).
    void Finish(DateLayout layout);

    // Once the search has returned, or the sink is closed:
    std::uint64_t Found() const { return m_found; }
    std::uint64_t Searched() const {
        return m_closed ? m_searchedAtClose : m_searched.load(std::memory_order_relaxed);
    }
    // Whether every one of the run's `locations` (at least one) could not be read.
    bool NoLocationReadable(std::size_t locations) const {
        return m_unreadableLocations > 0 && m_unreadableLocations >= locations;
    }

    // The "found N searched M" line, then a line for each kind of thing
    // that could not be searched, when there was any.
    void WriteStats(std::FILE* to) const;

private:
    void Write(const ResultRow& row);
    // Counts a location that cannot be read and says so on the messages stream.
    void ReportUnreadableLocation(std::string_view location, int error);
    // Applies `change` to what is kept unless the sink is closed.
    template <typename Change>
    void Report(Change&& change) {
        const std::lock_guard lock(m_mutex);
        if (!m_closed)
            change();
    }

    std::FILE* m_out;
    std::FILE* m_messages;
    RowWriter m_writer;
    std::optional<SortOrder> m_order;
    bool m_needsRowTexts;
    const std::atomic<bool>& m_interrupted;
    // Guards what follows and the writes to `out` and `messages`, but the
    // count of entries searched, which only the search's thread changes.
    mutable std::mutex m_mutex;
    bool m_closed = false;
    // The entries searched when the sink was closed: the search left running
    // may count on, and the rows it finds are dropped.
    std::uint64_t m_searchedAtClose = 0;
    std::vector<ResultRow> m_kept;
    std::uint64_t m_found = 0;
    std::atomic<std::uint64_t> m_searched{0};
    std::uint64_t m_unreadableLocations = 0;
    std::map<int, std::uint64_t> m_unreadableFolders;  // by errno value
    std::map<int, std::uint64_t> m_unopenedFiles;      // by errno value
    std::map<DocumentFailure, std::uint64_t> m_unsearchedDocuments;
    std::map<int, std::uint64_t> m_unexamined;  // by errno value
    std::uint64_t m_pseudoSkipped = 0;
    std::uint64_t m_otherDeviceSkipped = 0;
    std::uint64_t m_excluded = 0;
    std::uint64_t m_vanished = 0;
};

}  // namespace sorvane::cli
