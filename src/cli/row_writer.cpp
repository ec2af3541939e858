/*
 * Turns an output form into a RowWriter: a header text, a flag for whether the rows need their
 * texts, and a plain function that writes one row to a stdio stream. The row functions keep no
 * state between calls and pass over what fwrite and fputc return.
 */
#include "cli/row_writer.h"

#include "cli/row_formats.h"

namespace sorvane::cli {

namespace {

void WriteText(std::FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
}

// The full path, then `end`.
template <char end>
void WritePath(std::FILE* out, const ResultRow& row) {
    // No separator is put between the two parts, so `directory` has to bring its own.
    WriteText(out, row.directory);
    WriteText(out, row.file);
    std::fputc(end, out);
}

void WriteColumns(std::FILE* out, const ResultRow& row) {
    for (int column = 0; column < kColumnCount; ++column) {
        WriteText(out, row.Text(column));
        std::fputc(column + 1 < kColumnCount ? '\t' : '\n', out);
    }
}

}  // namespace

RowWriter RowWriterFor(OutputForm form, bool inside) {
    // No default: a form added to OutputForm and left out here fails to build.
    switch (form) {
        case OutputForm::Paths:
            return {{}, false, WritePath<'\n'>};
        // A path cannot hold a NUL byte, so one with a line end in its name still reads as one
        // record.
        case OutputForm::Print0:
            return {{}, false, WritePath<'\0'>};
        case OutputForm::Rows:
            return {{}, true, WriteColumns};
        case OutputForm::Json:
            // `write` is a plain function pointer, so its lambda cannot capture `inside`; each
            // value gets a lambda of its own.
            if (inside)
                return {{}, true, [](std::FILE* out, const ResultRow& row) {
                            WriteText(out, JsonLine(row, true));
                        }};
            return {{}, true, [](std::FILE* out, const ResultRow& row) {
                        WriteText(out, JsonLine(row));
                    }};
        case OutputForm::Csv:
            // Header and records must be given the same `inside`, or their columns would not line
            // up.
            if (inside)
                return {CsvHeader(true), true, [](std::FILE* out, const ResultRow& row) {
                            WriteText(out, CsvLine(row, true));
                        }};
            return {CsvHeader(), true,
                    [](std::FILE* out, const ResultRow& row) { WriteText(out, CsvLine(row)); }};
    }
    return {};  // not reached: `form` is one of the above
}

}  // namespace sorvane::cli
