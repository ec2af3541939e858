#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/search_sink.h"

namespace sorvane {

// Passes a walk's reports on to `sink` in their order, holding back those
// that depend on questions not answered yet. The walk numbers its questions
// from 0 as it asks them (Asked()); a report depends on every question asked
// before it. A question answered "changed" makes the walk go back to where
// it asked it: what it reported since is dropped.
class HeldReports final : public SearchSink {
public:
    explicit HeldReports(SearchSink& sink) : m_sink(sink) {}

    // One more question asked: the reports from now on depend on it.
    void Asked() { ++m_asked; }
    std::uint64_t AskedCount() const { return m_asked; }
    // Every question numbered below `unanswered` was answered "unchanged"
    // (or given up with what depended on it): the reports that depend on no
    // other go on to the sink.
    void Release(std::uint64_t unanswered);
    // Question `question` was answered "changed": the reports made since it
    // was asked are dropped.
    void DropSince(std::uint64_t question);

    bool StopRequested() const noexcept override { return m_sink.StopRequested(); }
    bool NeedsRowTexts() const noexcept override { return m_sink.NeedsRowTexts(); }
    void OnEntrySearched(std::string_view directory, std::string_view name) override;
    void OnRowFound(ResultRow&& row) override;
    void OnReport(const WalkReport& report) override;

private:
    // A report held back, with copies of its texts: an entry searched, a row
    // found or a walk report.
    struct Held {
        std::uint64_t asked = 0;               // the questions asked before it
        std::optional<WalkReport::Kind> kind;  // a walk report's; none for the others
        std::string path;
        std::string name;
        int error = 0;
        std::unique_ptr<ResultRow> row;  // a row found's
    };

    // Whether a report made now goes straight on: nothing held before it,
    // every question answered.
    bool PassesNow() const { return m_held.empty() && m_unanswered == m_asked; }
    Held& Hold(std::string_view path, std::string_view name);
    void Pass(Held& held);

    SearchSink& m_sink;
    std::deque<Held> m_held;
    std::uint64_t m_asked = 0;
    std::uint64_t m_unanswered = 0;  // the first question not answered, as last told
};

}  // namespace sorvane
