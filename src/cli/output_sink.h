#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "cli/command_line.h"
#include "engine/row_order.h"
#include "engine/search_sink.h"

namespace sorvane::cli {

// Writes found rows to a stream in walk order, or keeps them for sorting,
// and counts what the walk examined.
class OutputSink : public SearchSink {
  public:
    OutputSink(std::FILE* out, const CommandLine& line, const std::atomic<bool>& interrupted);

    bool StopRequested() const noexcept override;
    void OnEntrySearched(std::string_view directory, std::string_view name) override;
    void OnRowFound(ResultRow&& row) override;
    bool NeedsRowTexts() const noexcept override { return m_needsRowTexts; }

    // Writes the kept rows in the requested order (nothing when unsorted).
    void Finish(DateLayout layout);

    std::uint64_t Found() const { return m_found; }
    std::uint64_t Searched() const { return m_searched; }

  private:
    void Write(const ResultRow& row);

    std::FILE* m_out;
    OutputForm m_form;
    std::optional<SortOrder> m_order;
    bool m_needsRowTexts;
    const std::atomic<bool>& m_interrupted;
    std::vector<ResultRow> m_kept;
    std::uint64_t m_found = 0;
    std::uint64_t m_searched = 0;
};

}  // namespace sorvane::cli
