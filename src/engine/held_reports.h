#pragma once

#include <cstdint>
#include <deque>
#include <memory>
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
    void OnLocationUnreadable(std::string_view location, int error) override;
    void OnFolderUnreadable(std::string_view path, int error) override;
    void OnPseudoFileSystemSkipped(std::string_view path) override;
    void OnOtherDeviceSkipped(std::string_view path) override;
    void OnExcluded(std::string_view path) override;
    void OnEntryVanished(std::string_view directory, std::string_view name) override;
    void OnEntryUnexamined(std::string_view directory, std::string_view name, int error) override;
    void OnFileUnopened(std::string_view directory, std::string_view name, int error) override;

private:
    enum class What : unsigned char {
        kEntrySearched,
        kRowFound,
        kLocationUnreadable,
        kFolderUnreadable,
        kPseudoFileSystemSkipped,
        kOtherDeviceSkipped,
        kExcluded,
        kEntryVanished,
        kEntryUnexamined,
        kFileUnopened,
    };
    struct Report {
        What what;
        int error = 0;
        std::uint64_t asked = 0;  // the questions asked before it
        std::string first;
        std::string second;
        std::unique_ptr<ResultRow> row;
    };

    // Whether a report made now goes straight on: nothing held before it,
    // every question answered.
    bool PassesNow() const { return m_held.empty() && m_unanswered == m_asked; }
    void Hold(What what, std::string_view first, std::string_view second = {}, int error = 0);
    void Pass(Report& report);

    SearchSink& m_sink;
    std::deque<Report> m_held;
    std::uint64_t m_asked = 0;
    std::uint64_t m_unanswered = 0;  // the first question not answered, as last told
};

}  // namespace sorvane
