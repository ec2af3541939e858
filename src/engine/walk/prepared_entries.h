#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/result_row.h"

namespace sorvane {

// What a helper worked out for the entries of one folder listed ahead, right
// after listing it: for each entry, in listing order, what the walk has to
// report for it, and the rows made. The walk reads it in its own order and
// examines itself whatever the helper left to it.
class PreparedEntries {
public:
    enum class Verdict : std::uint8_t {
        kWalk,      // left to the walk, which examines the entry as it would alone
        kExcluded,  // an exclusion leaves it out by its name (never a folder)
        kSearched,  // counted as searched, no row
        kRow,       // counted as searched, and its row made
    };

    // Records the verdict of the entry that the listing handed out just
    // before `position` (FolderEntries::Position()); entries are added in
    // listing order.
    void Add(std::size_t position, Verdict verdict) { m_entries.push_back({position, 0, verdict}); }
    void AddRow(std::size_t position, ResultRow row);

    // The verdict of the entry handed out just before `position`; kWalk for
    // one not recorded. After kRow, TakeRow gives its row, once.
    Verdict At(std::size_t position);
    // An entry come to again (the walk went back) is left to the walk then.
    ResultRow TakeRow();

    // The memory held, roughly.
    std::size_t Bytes() const { return m_bytes + m_entries.size() * sizeof(Entry); }

private:
    struct Entry {
        std::size_t position = 0;
        std::uint32_t row = 0;
        Verdict verdict = Verdict::kWalk;
    };
    std::vector<Entry> m_entries;
    std::vector<ResultRow> m_rows;
    std::size_t m_bytes = 0;
    std::size_t m_cursor = 0;  // just after the entry At() gave last
};

}  // namespace sorvane
