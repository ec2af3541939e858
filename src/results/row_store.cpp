#include "results/row_store.h"

#include <algorithm>

namespace sorvane {

namespace {

// One arena chunk holds the texts of many rows; 1 MiB keeps the waste at the
// end of each chunk small and the number of chunks low (about 100 for a
// million rows). A row larger than a chunk gets a chunk of its own size.
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

// Lengths are written as base-128 varints: one byte for texts shorter than
// 128 bytes, which are nearly all of them, yet no length is ever cut.
std::size_t VarintSize(std::size_t value) {
    std::size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

char* PutVarint(char* out, std::size_t value) {
    while (value >= 0x80) {
        *out++ = static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<char>(value);
    return out;
}

const char* GetVarint(const char* in, std::size_t& value) {
    value = 0;
    int shift = 0;
    unsigned char byte = 0;
    do {
        byte = static_cast<unsigned char>(*in++);
        value |= static_cast<std::size_t>(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    return in;
}

// Column order of the texts packed in the arena (the directory is interned).
constexpr int kPackedColumns[] = {kColumnFile, kColumnSize,         kColumnAttribute,
                                  kColumnType, kColumnDateModified, kColumnDateCreated};

int PackedSlot(int column) {
    return column == kColumnFile ? 0 : column - 1;
}

}  // namespace

RowStore::RowStore() = default;
RowStore::~RowStore() = default;

void RowStore::Reserve(std::size_t count) {
    // Grow geometrically: reserving exactly per batch would copy all records
    // again for every batch.
    const std::size_t needed = m_rows.size() + count;
    if (needed > m_rows.capacity())
        m_rows.reserve(std::max(needed, 2 * m_rows.capacity()));
}

void RowStore::Append(const ResultRow& row) {
    std::size_t bytes = 0;
    for (int column : kPackedColumns) {
        const std::size_t length = row.Text(column).size();
        bytes += VarintSize(length) + length;
    }
    Record record{};
    record.directory = InternDirectory(row.directory);
    char* out = Allocate(bytes, record);
    for (int column : kPackedColumns) {
        const std::string& text = row.Text(column);
        out = PutVarint(out, text.size());
        out += text.copy(out, text.size());
    }
    m_rows.push_back(record);
}

std::uint32_t RowStore::InternDirectory(const std::string& directory) {
    // Rows of one folder mostly come one after another: check the last one
    // before hashing.
    if (!m_directories.empty() && m_directories[m_lastDirectory] == directory)
        return m_lastDirectory;
    auto found = m_directoryIndex.find(directory);
    if (found != m_directoryIndex.end()) {
        m_lastDirectory = found->second;
        return m_lastDirectory;
    }
    const auto index = static_cast<std::uint32_t>(m_directories.size());
    const std::string& stored = m_directories.emplace_back(directory);
    m_directoryIndex.emplace(std::string_view(stored), index);
    m_lastDirectory = index;
    return index;
}

char* RowStore::Allocate(std::size_t bytes, Record& record) {
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < bytes) {
        Chunk chunk;
        chunk.capacity = std::max(bytes, kChunkBytes);
        chunk.bytes = std::make_unique_for_overwrite<char[]>(chunk.capacity);
        m_chunks.push_back(std::move(chunk));
    }
    Chunk& chunk = m_chunks.back();
    record.chunk = static_cast<std::uint32_t>(m_chunks.size() - 1);
    record.offset = static_cast<std::uint32_t>(chunk.used);
    chunk.used += bytes;
    return chunk.bytes.get() + record.offset;
}

void RowStore::Clear() {
    // Swapping with empty containers releases the memory, which clear() keeps.
    std::vector<Record>().swap(m_rows);
    std::vector<Chunk>().swap(m_chunks);
    m_directoryIndex = {};
    std::deque<std::string>().swap(m_directories);
    m_lastDirectory = 0;
}

bool RowStore::Permute(const std::vector<std::uint32_t>& order) {
    if (order.size() != m_rows.size())
        return false;
    std::vector<bool> seen(order.size(), false);
    for (std::uint32_t from : order) {
        if (from >= order.size() || seen[from])
            return false;
        seen[from] = true;
    }
    std::vector<Record> reordered;
    reordered.reserve(m_rows.size());
    for (std::uint32_t from : order)
        reordered.push_back(m_rows[from]);
    m_rows.swap(reordered);
    return true;
}

void RowStore::Remove(std::size_t first, std::size_t count) {
    const auto begin = m_rows.begin() + static_cast<std::ptrdiff_t>(first);
    m_rows.erase(begin, begin + static_cast<std::ptrdiff_t>(count));
}

std::string_view RowStore::Text(std::size_t row, int column) const {
    const Record& record = m_rows[row];
    if (column == kColumnDirectory)
        return m_directories[record.directory];
    if (column < 0 || column >= kColumnCount)
        return {};
    const char* in = m_chunks[record.chunk].bytes.get() + record.offset;
    std::size_t length = 0;
    for (int slot = PackedSlot(column); slot > 0; --slot) {
        in = GetVarint(in, length);
        in += length;
    }
    in = GetVarint(in, length);
    return {in, length};
}

const std::string& RowStore::Directory(std::size_t row) const {
    return m_directories[m_rows[row].directory];
}

ResultRow RowStore::Row(std::size_t row) const {
    constexpr std::string ResultRow::*kFields[kColumnCount] = {
        &ResultRow::file, &ResultRow::directory,    &ResultRow::size,       &ResultRow::attribute,
        &ResultRow::type, &ResultRow::dateModified, &ResultRow::dateCreated};
    ResultRow result;
    for (int column = 0; column < kColumnCount; ++column)
        result.*kFields[column] = Text(row, column);
    return result;
}

std::string RowStore::FullPath(std::size_t row) const {
    std::string path = Directory(row);
    path += Text(row, kColumnFile);
    return path;
}

bool RowStore::IsFolder(std::size_t row) const {
    const std::string_view attribute = Text(row, kColumnAttribute);
    return !attribute.empty() && attribute.front() == 'D';
}

std::size_t RowStore::MemoryBytes() const {
    std::size_t bytes = m_rows.capacity() * sizeof(Record);
    for (const Chunk& chunk : m_chunks)
        bytes += chunk.capacity;
    for (const std::string& directory : m_directories)
        bytes += sizeof(std::string) + directory.capacity();
    // Hash nodes: the key view, the index and the node's link, roughly.
    bytes += m_directoryIndex.size() * (sizeof(std::string_view) + 2 * sizeof(void*));
    return bytes;
}

}  // namespace sorvane
