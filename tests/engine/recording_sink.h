#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/search_sink.h"

namespace sorvane::testing {

// Keeps what a walk reports; can ask for a stop after a number of entries.
class RecordingSink : public SearchSink {
  public:
    explicit RecordingSink(bool needsRowTexts = true, std::size_t stopAfter = SIZE_MAX)
        : m_needsRowTexts(needsRowTexts), m_stopAfter(stopAfter) {}

    bool StopRequested() const noexcept override { return searched >= m_stopAfter; }
    void OnEntrySearched(std::string_view directory, std::string_view name) override {
        ++searched;
        lastSearched = std::string(directory) + std::string(name);
    }
    void OnRowFound(ResultRow&& row) override { rows.push_back(std::move(row)); }
    bool NeedsRowTexts() const noexcept override { return m_needsRowTexts; }

    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const ResultRow& row : rows)
            paths.push_back(row.FullPath());
        return paths;
    }

    std::size_t searched = 0;
    std::string lastSearched;
    std::vector<ResultRow> rows;

  private:
    bool m_needsRowTexts;
    std::size_t m_stopAfter;
};

}  // namespace sorvane::testing
