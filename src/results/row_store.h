#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/result_row.h"

namespace sorvane {

// Compact storage of result rows. A folder's directory text is kept once and
// shared by every row listed in it; the other six texts of a row lie one after
// another in large arena chunks, each preceded by its length. A row costs a
// 12-byte record plus its text bytes, so a million rows stay well inside the
// GUI's memory budget, and growing never copies the texts (chunks are fixed).
class RowStore {
public:
    RowStore();
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Number of rows held.
    std::size_t Size() const { return m_rows.size(); }
    // Makes room for `count` more row records without moving texts.
    void Reserve(std::size_t count);
    // Appends one row at the end.
    void Append(const ResultRow& row);
    // Removes every row and gives the memory back.
    void Clear();
    // Reorders the rows: the row at new position i is the one that was at
    // order[i]. `order` must be a permutation of 0..Size()-1; anything else
    // is refused (returns false, nothing changes).
    bool Permute(const std::vector<std::uint32_t>& order);
    // Removes rows first..first+count-1 (within 0..Size()-1); their texts
    // stay in the arena until Clear.
    void Remove(std::size_t first, std::size_t count);

    // A hint that the texts of row `row` are read soon: the processor starts
    // fetching them. Loops over rows in an order other than the arena's
    // (after a sort) call it some rows ahead, so the fetches overlap.
    void Prefetch(std::size_t row) const {
        if (row >= m_rows.size())
            return;
        const char* bytes = m_chunks[m_rows[row].chunk].bytes.get() + m_rows[row].offset;
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);  // a row's texts often reach into the next line
    }
    // Text of column `column` (see Column) of row `row`; valid until Clear.
    std::string_view Text(std::size_t row, int column) const;
    // The shared directory text of row `row`.
    const std::string& Directory(std::size_t row) const;
    // Identifier of the directory text of row `row`: equal for rows of one folder.
    std::uint32_t DirectoryId(std::size_t row) const { return m_rows[row].directory; }
    // Number of distinct directory texts held.
    std::size_t DirectoryCount() const { return m_directories.size(); }
    // All seven texts of row `row`.
    ResultRow Row(std::size_t row) const;
    // Directory text followed by file text, as stored (original bytes).
    std::string FullPath(std::size_t row) const;
    // True when the row is a folder (its attribute text starts with "D").
    bool IsFolder(std::size_t row) const;
    // Bytes held by the store (records, text chunks, directory texts); an
    // estimate for budgets and tests.
    std::size_t MemoryBytes() const;

private:
    struct Record {
        std::uint32_t chunk;      // index into m_chunks
        std::uint32_t offset;     // start of the row's texts in that chunk
        std::uint32_t directory;  // index into m_directories
    };
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    std::uint32_t InternDirectory(const std::string& directory);
    char* Allocate(std::size_t bytes, Record& record);

    std::vector<Record> m_rows;
    std::vector<Chunk> m_chunks;
    // A deque never moves its elements, so the views in m_directoryIndex stay valid.
    std::deque<std::string> m_directories;
    std::unordered_map<std::string_view, std::uint32_t> m_directoryIndex;
    std::uint32_t m_lastDirectory = 0;
};

}  // namespace sorvane
