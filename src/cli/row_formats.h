#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/result_row.h"

namespace sorvane::cli {

// The rows of --json and --csv: path, name, folder, kind ("file" or
// "folder"), size (bytes; none for a folder), modified and created (ISO 8601
// in local time with its offset; none where unknown), attributes and type as
// the window shows them; with `inside` (--documents) last "inside": where in
// a document or archive the text was found (a member path, a page), none
// where it was not in one.

// One JSON object and "\n" (JSON Lines). A text that is not valid UTF-8 is
// written as {"bytes": "<its bytes in base64>"}; a missing value as null.
std::string JsonLine(const ResultRow& row, bool inside = false);

// The header line of CSV (RFC 4180), ended by CR LF.
std::string CsvHeader(bool inside = false);
// One CSV record ended by CR LF: every text quoted, its bytes as they are
// (a '"' doubled), a number bare, a missing value empty.
std::string CsvLine(const ResultRow& row, bool inside = false);

// `seconds` since the epoch as local time, "YYYY-MM-DDTHH:MM:SS+HH:MM";
// nothing when the local time cannot be worked out.
std::optional<std::string> IsoLocalTime(std::int64_t seconds);

}  // namespace sorvane::cli
