#include "results/result_export.h"

#include <array>
#include <cstddef>

#include "engine/export_escape.h"
#include "platform/fs/file_text.h"
#include "results/row_store.h"

namespace sorvane {
namespace {

// The members of a JSON Lines object for the seven columns, in column order.
constexpr std::array<const char*, kColumnCount> kColumnKeys = {
    "file", "directory", "size", "attributes", "type", "modified", "created"};

// The rows go to the file in parts of about this many bytes: the whole file
// is never held in memory, however many rows the list has.
constexpr std::size_t kPartBytes = std::size_t{1} << 20;

void AppendCsvRow(const RowStore& store, std::size_t row, std::string& out) {
    std::vector<std::string> fields;
    fields.reserve(1 + kColumnCount);
    fields.push_back(CsvField(store.FullPath(row)));
    for (int column = 0; column < kColumnCount; ++column)
        fields.push_back(CsvField(store.Text(row, column)));
    out += CsvRecord(fields);
}

void AppendJsonRow(const RowStore& store, std::size_t row, std::string& out) {
    std::vector<JsonMember> members;
    members.reserve(1 + kColumnCount);
    members.push_back({"path", store.FullPath(row)});
    for (int column = 0; column < kColumnCount; ++column)
        members.push_back({kColumnKeys[column], std::string(store.Text(row, column))});
    out += JsonLinesObject(members);
}

}  // namespace

int ExportRows(const RowStore& store, const std::vector<int>& rows, ExportFormat format,
               std::span<const std::string> titles, const std::string& path) {
    FileReplacement file(path);
    std::string part;
    if (format == ExportFormat::Csv) {
        std::vector<std::string> fields;
        fields.reserve(titles.size());
        for (const std::string& title : titles)
            fields.push_back(CsvField(title));
        part = CsvRecord(fields);
    }
    for (const int row : rows) {
        const auto at = static_cast<std::size_t>(row);
        if (format == ExportFormat::Csv)
            AppendCsvRow(store, at, part);
        else
            AppendJsonRow(store, at, part);
        if (part.size() >= kPartBytes) {
            file.Write(part);
            part.clear();
        }
        if (file.Error() != 0)
            break;
    }
    file.Write(part);
    return file.Commit();
}

}  // namespace sorvane
