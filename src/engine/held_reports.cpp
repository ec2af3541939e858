/*
 * Queues a walk's reports behind the questions they depend on. Each On... method hands its report
 * straight to the sink when nothing is pending, or else stores a copy stamped with the count of
 * questions asked so far. That count never goes down, so the stamps in the queue never decrease
 * from front to back. Release can therefore pass reports on from the front and DropSince can cut
 * them from the back, each stopping at the first report that does not qualify.
 */
#include "engine/held_reports.h"

namespace sorvane {

// A report made after question 0 alone carries the stamp 1, so Release(1) passes it on and
// Release(0) keeps it.
void HeldReports::Release(std::uint64_t unanswered) {
    m_unanswered = unanswered;
    while (!m_held.empty() && m_held.front().asked <= unanswered) {
        // The sink gets views into the front report's strings, so the report is popped after Pass
        // returns.
        Pass(m_held.front());
        m_held.pop_front();
    }
}

// With question 2, stamps of 3 and above go; a report stamped 2 was made before that question was
// asked and stays. Neither counter changes here, so new reports are still held until Release is
// told a number equal to the count asked.
void HeldReports::DropSince(std::uint64_t question) {
    while (!m_held.empty() && m_held.back().asked > question)
        m_held.pop_back();
}

void HeldReports::Hold(What what, std::string_view first, std::string_view second, int error) {
    Report& report = m_held.emplace_back();
    report.what = what;
    report.error = error;
    report.asked = m_asked;
    // Copied, since the caller's views need not outlive the call.
    report.first = std::string(first);
    report.second = std::string(second);
}

// Replays one held report as the call it came from. A new kind needs its case here as well as a
// method that holds it.
void HeldReports::Pass(Report& report) {
    switch (report.what) {
        case What::kEntrySearched:
            m_sink.OnEntrySearched(report.first, report.second);
            break;
        case What::kRowFound:
            // The row is moved out, so a report can be passed on just once.
            m_sink.OnRowFound(std::move(*report.row));
            break;
        case What::kLocationUnreadable:
            m_sink.OnLocationUnreadable(report.first, report.error);
            break;
        case What::kFolderUnreadable:
            m_sink.OnFolderUnreadable(report.first, report.error);
            break;
        case What::kPseudoFileSystemSkipped:
            m_sink.OnPseudoFileSystemSkipped(report.first);
            break;
        case What::kOtherDeviceSkipped:
            m_sink.OnOtherDeviceSkipped(report.first);
            break;
        case What::kExcluded:
            m_sink.OnExcluded(report.first);
            break;
        case What::kEntryVanished:
            m_sink.OnEntryVanished(report.first, report.second);
            break;
        case What::kEntryUnexamined:
            m_sink.OnEntryUnexamined(report.first, report.second, report.error);
            break;
        case What::kFileUnopened:
            m_sink.OnFileUnopened(report.first, report.second, report.error);
            break;
    }
}

void HeldReports::OnEntrySearched(std::string_view directory, std::string_view name) {
    if (PassesNow())
        m_sink.OnEntrySearched(directory, name);
    else
        Hold(What::kEntrySearched, directory, name);
}

void HeldReports::OnRowFound(ResultRow&& row) {
    if (PassesNow()) {
        m_sink.OnRowFound(std::move(row));
        return;
    }
    // Hold appends the report at the back, so the row must be attached before anything else is
    // queued. Pass dereferences it without a null test.
    Hold(What::kRowFound, {});
    m_held.back().row = std::make_unique<ResultRow>(std::move(row));
}

void HeldReports::OnLocationUnreadable(std::string_view location, int error) {
    if (PassesNow())
        m_sink.OnLocationUnreadable(location, error);
    else
        Hold(What::kLocationUnreadable, location, {}, error);
}

void HeldReports::OnFolderUnreadable(std::string_view path, int error) {
    if (PassesNow())
        m_sink.OnFolderUnreadable(path, error);
    else
        Hold(What::kFolderUnreadable, path, {}, error);
}

void HeldReports::OnPseudoFileSystemSkipped(std::string_view path) {
    if (PassesNow())
        m_sink.OnPseudoFileSystemSkipped(path);
    else
        Hold(What::kPseudoFileSystemSkipped, path);
}

void HeldReports::OnOtherDeviceSkipped(std::string_view path) {
    if (PassesNow())
        m_sink.OnOtherDeviceSkipped(path);
    else
        Hold(What::kOtherDeviceSkipped, path);
}

void HeldReports::OnExcluded(std::string_view path) {
    if (PassesNow())
        m_sink.OnExcluded(path);
    else
        Hold(What::kExcluded, path);
}

void HeldReports::OnEntryVanished(std::string_view directory, std::string_view name) {
    if (PassesNow())
        m_sink.OnEntryVanished(directory, name);
    else
        Hold(What::kEntryVanished, directory, name);
}

void HeldReports::OnEntryUnexamined(std::string_view directory, std::string_view name, int error) {
    if (PassesNow())
        m_sink.OnEntryUnexamined(directory, name, error);
    else
        Hold(What::kEntryUnexamined, directory, name, error);
}

// Directory and name are held as two strings, so the sink gets the same arguments late as it would
// have at once.
void HeldReports::OnFileUnopened(std::string_view directory, std::string_view name, int error) {
    if (PassesNow())
        m_sink.OnFileUnopened(directory, name, error);
    else
        Hold(What::kFileUnopened, directory, name, error);
}

}  // namespace sorvane
