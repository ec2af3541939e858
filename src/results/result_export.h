#pragma once

#include <span>
#include <string>
#include <vector>

namespace sorvane {

class RowStore;

// The forms of a file of result rows.
enum class ExportFormat { Csv, JsonLines };

// Writes the rows at positions `rows` of `store`, in the order given, to the
// file at `path` in `format`, whole or not at all (see FileReplacement).
// CSV (RFC 4180): a header record of `titles` (the title of the full path,
// then those of the seven columns), then per row its full path and its seven
// texts. JSON Lines: per row one object with the members "path", "file",
// "directory", "size", "attributes", "type", "modified" and "created". The
// texts are the rows' own bytes, escaped as the command's --csv and --json
// escape them. Returns 0, or the errno of the step that failed.
int ExportRows(const RowStore& store, const std::vector<int>& rows, ExportFormat format,
               std::span<const std::string> titles, const std::string& path);

}  // namespace sorvane
