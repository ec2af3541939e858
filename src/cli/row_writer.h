#pragma once

#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "engine/result_row.h"

namespace sorvane::cli {

// How one output form writes the rows: what comes before them, whether it
// needs their texts (size, type, dates), and each row.
struct RowWriter {
    std::string header;
    bool needsRowTexts = false;
    void (*write)(std::FILE* out, const ResultRow& row) = nullptr;
};

// The writer of `form`; with `inside` (--documents), --json and --csv give
// where in a document the text was found, too.
RowWriter RowWriterFor(OutputForm form, bool inside = false);

}  // namespace sorvane::cli
