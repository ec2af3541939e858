/*
 * Formats a result row as one JSON Lines object or one CSV record. ValuesOf first derives the
 * values both formats share, leaving out what is not known, and each format then adds the row's
 * own texts and its way of showing a missing value. Names and values are matched by position, so
 * kFields, JsonLine and CsvLine must keep the same order, with the optional "inside" field last.
 */
#include "cli/row_formats.h"

#include <time.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/export_escape.h"

namespace sorvane::cli {

namespace {

// The values of one row for --json and --csv, in their order.
struct RowValues {
    std::string path;
    std::string kind;
    // Missing for a folder or an unknown status, which keeps it distinct from a file of 0 bytes.
    std::optional<std::uint64_t> size;
    std::optional<std::string> modified;
    std::optional<std::string> created;
};

// JsonLine picks these by index and CsvHeader writes them in sequence, so a reordering here has to
// be repeated in JsonLine and CsvLine.
constexpr std::array<const char*, 9> kFields = {"path",     "name",    "folder",     "kind", "size",
                                                "modified", "created", "attributes", "type"};

RowValues ValuesOf(const ResultRow& row) {
    RowValues values;
    values.path = row.FullPath();
    // A 'D' anywhere among the attribute letters marks a folder.
    const bool folder = row.attribute.find('D') != std::string::npos;
    values.kind = folder ? "folder" : "file";
    if (row.status.known) {
        if (!folder)
            values.size = row.status.size;
        // Still missing if the time cannot be converted, even though the status is known.
        values.modified = IsoLocalTime(row.status.modified);
        if (row.status.hasCreated)
            values.created = IsoLocalTime(row.status.created);
    }
    return values;
}

// The last field with --documents.
constexpr const char* kInside = "inside";

std::optional<std::string> InsideOf(const ResultRow& row) {
    if (row.inside.empty())
        return std::nullopt;
    return row.inside;
}

// A text, or a missing value, as one member's value.
JsonMember::Value TextValue(const std::optional<std::string>& text) {
    if (text)
        return *text;
    return std::monostate{};
}

}  // namespace

// The path and kind are moved out of the local values, so they must not be read again after the
// list is built.
std::string JsonLine(const ResultRow& row, bool inside) {
    RowValues values = ValuesOf(row);
    JsonMember::Value size = std::monostate{};
    if (values.size)
        size = *values.size;
    std::vector<JsonMember> members{{kFields[0], std::move(values.path)},
                                    {kFields[1], row.file},
                                    {kFields[2], row.directory},
                                    {kFields[3], std::move(values.kind)},
                                    {kFields[4], size},
                                    {kFields[5], TextValue(values.modified)},
                                    {kFields[6], TextValue(values.created)},
                                    {kFields[7], row.attribute},
                                    {kFields[8], row.type}};
    if (inside)
        members.push_back({kInside, TextValue(InsideOf(row))});
    return JsonLinesObject(members);
}

std::string CsvHeader(bool inside) {
    std::vector<std::string> names(kFields.begin(), kFields.end());
    if (inside)
        names.emplace_back(kInside);
    return CsvRecord(names);
}

// Missing values become empty fields, so the record keeps its column count: a folder has "" as its
// size, an empty file "0". The `inside` argument must match the one given to CsvHeader, or the
// columns no longer line up.
std::string CsvLine(const ResultRow& row, bool inside) {
    const RowValues values = ValuesOf(row);
    const auto optionalField = [](const std::optional<std::string>& text) {
        return text ? CsvField(*text) : std::string();
    };
    std::vector<std::string> fields{CsvField(values.path),
                                    CsvField(row.file),
                                    CsvField(row.directory),
                                    CsvField(values.kind),
                                    values.size ? std::to_string(*values.size) : "",
                                    optionalField(values.modified),
                                    optionalField(values.created),
                                    CsvField(row.attribute),
                                    CsvField(row.type)};
    if (inside)
        fields.push_back(optionalField(InsideOf(row)));
    return CsvRecord(fields);
}

// Takes seconds since the Unix epoch and gives local time with its UTC offset; the result is
// missing when localtime_r fails, as for a year too large for struct tm.
std::optional<std::string> IsoLocalTime(std::int64_t seconds) {
    const auto time = static_cast<time_t>(seconds);
    struct tm local {};
    if (::localtime_r(&time, &local) == nullptr)
        return std::nullopt;
    // The offset to the minute: ISO 8601 has no seconds in it (only a few
    // local mean times of the 19th century had them).
    const long offset = local.tm_gmtoff;
    // The sign is dropped before dividing, so that neither part prints a minus of its own, and is
    // taken from `offset` again below. An offset of -12600 gives 210 minutes, then 3 and 30,
    // printed as "-03:30".
    const long minutes = std::labs(offset) / 60;
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0. The year is widened before 1900 is added, so the
    // sum cannot overflow an int.
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  static_cast<long long>(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return std::string(text);
}

}  // namespace sorvane::cli
