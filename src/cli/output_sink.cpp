#include "cli/output_sink.h"

#include <algorithm>

namespace sorvane::cli {

OutputSink::OutputSink(std::FILE* out, const CommandLine& line,
                       const std::atomic<bool>& interrupted)
    : m_out(out),
      m_form(line.output),
      m_needsRowTexts(line.output == OutputForm::Rows ||
                      (line.sortColumn && *line.sortColumn > kColumnDirectory)),
      m_interrupted(interrupted) {
    if (line.sortColumn)
        m_order = SortOrder{*line.sortColumn, !line.reverse};
}

bool OutputSink::StopRequested() const noexcept {
    return m_interrupted.load(std::memory_order_relaxed);
}

void OutputSink::OnEntrySearched(std::string_view, std::string_view) {
    ++m_searched;
}

void OutputSink::OnRowFound(ResultRow&& row) {
    ++m_found;
    if (m_order)
        m_kept.push_back(std::move(row));
    else
        Write(row);
}

void OutputSink::Finish(DateLayout layout) {
    if (!m_order)
        return;
    // Rows with equal keys keep their walk order.
    std::stable_sort(m_kept.begin(), m_kept.end(), [&](const ResultRow& a, const ResultRow& b) {
        return CompareRows(a, b, *m_order, layout) < 0;
    });
    for (const ResultRow& row : m_kept)
        Write(row);
}

void OutputSink::Write(const ResultRow& row) {
    if (m_form == OutputForm::Rows) {
        for (int column = 0; column < kColumnCount; ++column) {
            const std::string& text = row.Text(column);
            std::fwrite(text.data(), 1, text.size(), m_out);
            std::fputc(column + 1 < kColumnCount ? '\t' : '\n', m_out);
        }
        return;
    }
    std::fwrite(row.directory.data(), 1, row.directory.size(), m_out);
    std::fwrite(row.file.data(), 1, row.file.size(), m_out);
    std::fputc(m_form == OutputForm::Print0 ? '\0' : '\n', m_out);
}

}  // namespace sorvane::cli
