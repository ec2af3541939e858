#include "results/row_sort.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "results/row_store.h"

namespace sorvane {
namespace {

// A row's number key and its present position; the position breaks ties,
// which keeps the sort stable.
struct NumberKey {
    std::int64_t key;
    std::uint32_t row;
};

// Eight bytes of a text from `offset` on, big-endian and zero-filled, so
// that comparing two such numbers compares those bytes one by one as
// unsigned values.
std::uint64_t Prefix(std::string_view text, std::size_t offset) {
    unsigned char bytes[8] = {};
    if (text.size() > offset)
        std::memcpy(bytes, text.data() + offset, std::min<std::size_t>(text.size() - offset, 8));
    std::uint64_t prefix = 0;
    for (unsigned char byte : bytes)
        prefix = (prefix << 8) | byte;
    return prefix;
}

// The first sixteen bytes of a text and its length. With equal prefixes a
// text of at most sixteen bytes is a prefix of the other one, so the lengths
// decide; only two longer texts need their remaining bytes compared. Most
// texts (attributes, types, most names) thus never leave the key.
constexpr std::size_t kPrefixBytes = 16;
struct TextKey {
    std::uint64_t head;
    std::uint64_t tail;
    std::uint32_t length;
    std::uint32_t row;
};

std::vector<std::uint32_t> RowsOf(const std::vector<NumberKey>& keys) {
    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].row;
    return order;
}

// Sorts by key, ascending or descending; ties stay in row order either way.
std::vector<std::uint32_t> SortNumbers(std::vector<NumberKey> keys, bool ascending) {
    std::sort(keys.begin(), keys.end(), [ascending](const NumberKey& a, const NumberKey& b) {
        if (a.key != b.key)
            return ascending ? a.key < b.key : a.key > b.key;
        return a.row < b.row;
    });
    return RowsOf(keys);
}

std::vector<std::uint32_t> SortTexts(const RowStore& store, int column, bool ascending) {
    const std::size_t count = store.Size();
    std::vector<std::string_view> texts(count);
    std::vector<TextKey> keys(count);
    for (std::size_t row = 0; row < count; ++row) {
        const std::string_view text = texts[row] = store.Text(row, column);
        keys[row] = {Prefix(text, 0), Prefix(text, 8), static_cast<std::uint32_t>(text.size()),
                     static_cast<std::uint32_t>(row)};
    }
    const auto compare = [&texts](const TextKey& a, const TextKey& b) {
        if (a.head != b.head)
            return a.head < b.head ? -1 : 1;
        if (a.tail != b.tail)
            return a.tail < b.tail ? -1 : 1;
        if (a.length > kPrefixBytes && b.length > kPrefixBytes) {
            // std::string_view compares like memcmp: unsigned bytes, a prefix
            // before the longer text.
            const int rest =
                texts[a.row].substr(kPrefixBytes).compare(texts[b.row].substr(kPrefixBytes));
            if (rest != 0)
                return rest;
        }
        return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
    };
    std::sort(keys.begin(), keys.end(), [&compare, ascending](const TextKey& a, const TextKey& b) {
        const int result = compare(a, b);
        if (result != 0)
            return ascending ? result < 0 : result > 0;
        return a.row < b.row;
    });
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = keys[i].row;
    return order;
}

// The directory texts are shared by all rows of a folder: they are ranked
// once, and the rows sort by that rank.
std::vector<std::uint32_t> SortDirectories(const RowStore& store, bool ascending) {
    const std::size_t count = store.Size();
    constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<std::uint32_t> sample(store.DirectoryCount(), kNone);
    for (std::size_t row = 0; row < count; ++row) {
        std::uint32_t& first = sample[store.DirectoryId(row)];
        if (first == kNone)
            first = static_cast<std::uint32_t>(row);
    }
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 0; id < sample.size(); ++id)
        if (sample[id] != kNone)
            ids.push_back(id);
    std::sort(ids.begin(), ids.end(), [&store, &sample](std::uint32_t a, std::uint32_t b) {
        return store.Directory(sample[a]) < store.Directory(sample[b]);
    });
    std::vector<std::int64_t> rank(sample.size(), 0);
    for (std::size_t i = 0; i < ids.size(); ++i)
        rank[ids[i]] = static_cast<std::int64_t>(i);
    std::vector<NumberKey> keys(count);
    for (std::size_t row = 0; row < count; ++row)
        keys[row] = {rank[store.DirectoryId(row)], static_cast<std::uint32_t>(row)};
    return SortNumbers(std::move(keys), ascending);
}

}  // namespace

std::vector<std::uint32_t> SortedRowOrder(const RowStore& store, const SortOrder& order,
                                          DateLayout layout) {
    const std::size_t count = store.Size();
    const int column = order.column;
    if (column == kColumnSize || column == kColumnDateModified || column == kColumnDateCreated) {
        std::vector<NumberKey> keys(count);
        for (std::size_t row = 0; row < count; ++row) {
            const std::string_view text = store.Text(row, column);
            keys[row] = {column == kColumnSize ? SizeSortKey(text) : DateSortKey(text, layout),
                         static_cast<std::uint32_t>(row)};
        }
        // Largest and newest first on a first click.
        return SortNumbers(std::move(keys), !order.firstClick);
    }
    if (column == kColumnDirectory)
        return SortDirectories(store, order.firstClick);
    return SortTexts(store, column, order.firstClick);
}

}  // namespace sorvane
