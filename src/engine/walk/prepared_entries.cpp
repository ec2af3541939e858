/*
 * Pairs entries with their rows by index and replays the verdicts through one cursor, which At
 * moves and TakeRow relies on.
 */
#include "engine/walk/prepared_entries.h"

#include <algorithm>
#include <utility>

namespace sorvane {

void PreparedEntries::AddRow(std::size_t position, ResultRow row) {
    m_bytes += sizeof(ResultRow) + row.file.size() + row.size.size() + row.attribute.size() +
               row.type.size() + row.dateModified.size() + row.dateCreated.size();
    // Pushed before the row, so that the size is still the index the row will get: 0 for the
    // first.
    m_entries.push_back({position, static_cast<std::uint32_t>(m_rows.size()), Verdict::kRow});
    m_rows.push_back(std::move(row));
}

// Valid only right after At gave kRow, while the cursor stands just past that entry.
ResultRow PreparedEntries::TakeRow() {
    Entry& entry = m_entries[m_cursor - 1];
    entry.verdict = Verdict::kWalk;
    return std::move(m_rows[entry.row]);
}

PreparedEntries::Verdict PreparedEntries::At(std::size_t position) {
    // The walk asks in listing order; one that went back to an earlier entry
    // is found again by its position.
    if (m_cursor < m_entries.size() && m_entries[m_cursor].position != position) {
        const auto found = std::lower_bound(
            m_entries.begin(), m_entries.end(), position,
            [](const Entry& entry, std::size_t at) { return entry.position < at; });
        m_cursor = static_cast<std::size_t>(found - m_entries.begin());
    }
    // With positions 3 and 7 recorded, asking for 5 leaves the cursor at 7, which then matches
    // without a search.
    if (m_cursor == m_entries.size() || m_entries[m_cursor].position != position)
        return Verdict::kWalk;
    return m_entries[m_cursor++].verdict;
}

}  // namespace sorvane
