#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/entry_info.h"
#include "platform/fs/user_locale.h"

namespace sorvane {

// Column order of the result list.
enum Column : int {
    kColumnFile = 0,
    kColumnDirectory,
    kColumnSize,
    kColumnAttribute,
    kColumnType,
    kColumnDateModified,
    kColumnDateCreated,
    kColumnCount
};

// The values behind a row's size and date texts, exact, for output that
// wants them rather than the texts; `known` is false where the entry's
// status was not read (or only the path was asked for).
struct RowStatus {
    bool known = false;
    bool hasCreated = false;    // the file system keeps the birth time
    std::uint64_t size = 0;     // bytes
    std::int64_t modified = 0;  // seconds since the epoch
    std::int64_t created = 0;
    friend bool operator==(const RowStatus&, const RowStatus&) = default;
};

// The seven texts of one found entry. The full path is directory + file.
struct ResultRow {
    std::string file;
    std::string directory;  // always ends with "/"
    std::string size;       // files only
    std::string attribute;  // letters D R A H S C E, or a single blank
    std::string type;       // extension after the last ".", upper-cased; files only
    std::string dateModified;
    std::string dateCreated;  // empty where the file system keeps no birth time
    RowStatus status{};       // not shown: the window keeps the texts only
    // Where in a document or archive the text searched for is: the member
    // path, the page; empty otherwise. Not shown either.
    std::string inside{};

    std::string FullPath() const { return directory + file; }
    const std::string& Text(int column) const;
    friend bool operator==(const ResultRow&, const ResultRow&) = default;
};

// Texts of a row for an entry listed in `directory`, with the date layout of
// `runLanguage` ("German": day first; any other: year first) and the digit
// grouping of the kilobyte text.
ResultRow MakeResultRow(std::string_view directory, const EntryInfo& entry,
                        std::string_view runLanguage, const DigitGrouping& grouping);

// Pieces of the row, usable alone.
std::string AttributeText(std::uint32_t attributes);
std::string TypeText(std::string_view name);
std::string DateText(std::int64_t secondsSinceEpoch, std::string_view runLanguage);

}  // namespace sorvane
