/*
 * Turns what a running search reports into output rows, error lines and totals. Rows and walk
 * reports pass through Report, which holds m_mutex and drops the change once the sink is closed;
 * the count of searched entries bypasses it as an atomic. Without a sort order a row is written as
 * it arrives, with one it waits in m_kept until Finish. If the search is left running, Close must
 * come before Finish and WriteStats, so that both see the same settled state.
 */
#include "cli/output_sink.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sorvane::cli {

// The initializer of m_needsRowTexts reads m_writer, so m_writer must stay declared before it in
// the class: members are initialized in declaration order.
OutputSink::OutputSink(std::FILE* out, std::FILE* messages, const CommandLine& line,
                       const std::atomic<bool>& interrupted)
    : m_out(out),
      m_messages(messages),
      m_writer(RowWriterFor(line.output, line.options.searchInDocuments)),
      // Sorting by a column after the first two compares the row texts.
      m_needsRowTexts(m_writer.needsRowTexts ||
                      (line.sortColumn && *line.sortColumn > kColumnDirectory)),
      m_interrupted(interrupted) {
    // An empty m_order means unsorted; OnRowFound and Finish both branch on it, so it must not
    // change once rows arrive.
    if (line.sortColumn)
        m_order = SortOrder{*line.sortColumn, !line.reverse};
    std::fwrite(m_writer.header.data(), 1, m_writer.header.size(), m_out);
}

// Relaxed order is enough because the flag stands alone: no other data is read on the strength of
// it.
bool OutputSink::StopRequested() const noexcept {
    return m_interrupted.load(std::memory_order_relaxed);
}

// Counted once per entry, without the lock: a plain store, as no other
// thread writes it.
void OutputSink::OnEntrySearched(std::string_view, std::string_view) {
    m_searched.store(m_searched.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void OutputSink::OnReport(const WalkReport& report) {
    Report([&] {
        switch (report.kind) {
            case WalkReport::Kind::kLocationUnreadable:
                ReportUnreadableLocation(report.path, report.error);
                break;
            case WalkReport::Kind::kFolderUnreadable:
                ++m_unreadableFolders[report.error];
                break;
            case WalkReport::Kind::kPseudoFileSystemSkipped:
                ++m_pseudoSkipped;
                break;
            case WalkReport::Kind::kOtherDeviceSkipped:
                ++m_otherDeviceSkipped;
                break;
            case WalkReport::Kind::kExcluded:
                ++m_excluded;
                break;
            case WalkReport::Kind::kEntryVanished:
                ++m_vanished;
                break;
            case WalkReport::Kind::kEntryUnexamined:
                ++m_unexamined[report.error];
                break;
            case WalkReport::Kind::kFileUnopened:
                ++m_unopenedFiles[report.error];
                break;
            case WalkReport::Kind::kDocumentUnsearched:
                // For this kind the error field carries a DocumentFailure, not an errno value,
                // hence the cast and the separate map.
                ++m_unsearchedDocuments[static_cast<DocumentFailure>(report.error)];
                break;
        }
    });
}

// Runs inside Report, with m_mutex already held, so it must not lock again.
void OutputSink::ReportUnreadableLocation(std::string_view location, int error) {
    ++m_unreadableLocations;
    // Shown as the user wrote it, without the "/" that every location gets.
    if (location.size() > 1 && location.back() == '/')
        location.remove_suffix(1);
    // A string_view need not end in a null character, which %s relies on, so the text is copied
    // first. "/data/" is shown as "/data", while "/" alone stays as it is.
    const std::string text(location);
    std::fprintf(m_messages, "sorvane-find: cannot read %s: %s\n", text.c_str(),
                 std::strerror(error));
}

void OutputSink::WriteStats(std::FILE* to) const {
    const std::lock_guard lock(m_mutex);
    const auto count = [](std::uint64_t n) { return static_cast<unsigned long long>(n); };
    // Searched() takes no lock, so it can be called here while m_mutex is held. After Close it
    // gives the count saved then, which matches the other totals.
    std::fprintf(to, "found %llu searched %llu\n", count(m_found), count(Searched()));
    for (const auto& [error, n] : m_unreadableFolders)
        std::fprintf(to, "folders not opened %llu: %s\n", count(n), std::strerror(error));
    for (const auto& [error, n] : m_unopenedFiles)
        std::fprintf(to, "files not opened %llu: %s\n", count(n), std::strerror(error));
    for (const auto& [why, n] : m_unsearchedDocuments) {
        const std::string text(DocumentFailureText(why));
        std::fprintf(to, "documents not searched %llu: %s\n", count(n), text.c_str());
    }
    for (const auto& [error, n] : m_unexamined)
        std::fprintf(to, "entries not examined %llu: %s\n", count(n), std::strerror(error));
    if (m_pseudoSkipped > 0)
        std::fprintf(to, "pseudo file systems skipped %llu\n", count(m_pseudoSkipped));
    if (m_vanished > 0)
        std::fprintf(to, "entries vanished %llu\n", count(m_vanished));
    if (m_otherDeviceSkipped > 0)
        std::fprintf(to, "other file systems skipped %llu\n", count(m_otherDeviceSkipped));
    if (m_excluded > 0)
        std::fprintf(to, "entries excluded %llu\n", count(m_excluded));
}

// A row that arrives after Close is neither counted nor kept. A kept row counts as found at once,
// before Finish writes it.
void OutputSink::OnRowFound(ResultRow&& row) {
    Report([&] {
        ++m_found;
        if (m_order)
            m_kept.push_back(std::move(row));
        else
            Write(row);
    });
}

// Taking the lock waits for a report in progress, so a row is either handled whole or dropped.
void OutputSink::Close() {
    const std::lock_guard lock(m_mutex);
    m_searchedAtClose = m_searched.load(std::memory_order_relaxed);
    m_closed = true;
}

void OutputSink::Finish(DateLayout layout) {
    const std::lock_guard lock(m_mutex);
    if (!m_order)
        return;
    // Rows with equal keys keep their walk order.
    std::stable_sort(m_kept.begin(), m_kept.end(), [&](const ResultRow& a, const ResultRow& b) {
        return CompareRows(a, b, *m_order, layout) < 0;
    });
    // Write is called directly: Report would lock the mutex a second time, and would drop the rows
    // of a closed sink. m_kept is not emptied, so a second call would write them again.
    for (const ResultRow& row : m_kept)
        Write(row);
}

// The caller holds m_mutex, which keeps rows from mixing on the stream.
void OutputSink::Write(const ResultRow& row) {
    m_writer.write(m_out, row);
}

}  // namespace sorvane::cli
