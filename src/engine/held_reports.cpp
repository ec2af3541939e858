/*
 * Forwards reports to the sink or queues copies stamped with the count of questions asked so far.
 * That count never falls, so the queue stays sorted by it. Release can therefore work from the
 * front and DropSince from the back, each stopping at the first report that stays.
 */
#include "engine/held_reports.h"

namespace sorvane {

void HeldReports::Release(std::uint64_t unanswered) {
    m_unanswered = unanswered;
    // A report stamped 2 depends on questions 0 and 1, so it goes once `unanswered` is 2.
    while (!m_held.empty() && m_held.front().asked <= unanswered) {
        Pass(m_held.front());
        m_held.pop_front();
    }
}

void HeldReports::DropSince(std::uint64_t question) {
    // For question 3, stamps of 4 and up go; a report stamped 3 was made before it was asked.
    while (!m_held.empty() && m_held.back().asked > question)
        m_held.pop_back();
}

HeldReports::Held& HeldReports::Hold(std::string_view path, std::string_view name) {
    Held& held = m_held.emplace_back();
    held.asked = m_asked;
    held.path = std::string(path);
    held.name = std::string(name);
    return held;
}

// A held row has no kind, and an entry searched has neither.
void HeldReports::Pass(Held& held) {
    if (held.row)
        m_sink.OnRowFound(std::move(*held.row));
    else if (held.kind)
        m_sink.OnReport({*held.kind, held.path, held.name, held.error});
    else
        m_sink.OnEntrySearched(held.path, held.name);
}

void HeldReports::OnEntrySearched(std::string_view directory, std::string_view name) {
    if (PassesNow())
        m_sink.OnEntrySearched(directory, name);
    else
        Hold(directory, name);
}

void HeldReports::OnRowFound(ResultRow&& row) {
    if (PassesNow())
        m_sink.OnRowFound(std::move(row));
    else
        Hold({}, {}).row = std::make_unique<ResultRow>(std::move(row));
}

void HeldReports::OnReport(const WalkReport& report) {
    if (PassesNow()) {
        m_sink.OnReport(report);
        return;
    }
    Held& held = Hold(report.path, report.name);
    held.kind = report.kind;
    held.error = report.error;
}

}  // namespace sorvane
