#include "results/row_sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#include "results/row_store.h"

namespace sorvane {
namespace {

// From this many rows on two threads make the keys and sort them, each
// taking half of the rows; below it a second thread costs more than it saves.
constexpr std::size_t kParallelRows = 1 << 16;

// How many rows ahead the key loops ask for a row's texts: after a sort the
// rows lie scattered over the store, and waiting for each in turn would cost
// most of the sort's time.
constexpr std::size_t kPrefetchAhead = 16;

template <class Key>
std::vector<std::uint32_t> RowsOf(const std::vector<Key>& keys) {
    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].row;
    return order;
}

// Calls work(first, last) for the row range 0..count-1, the upper half on a
// second thread when there are enough rows; returns where the ranges meet
// (`count` when there was one range). `work` must touch only the slots of
// its own rows.
template <class Work>
std::size_t ForRowRanges(std::size_t count, const Work& work) {
    if (count < kParallelRows) {
        work(std::size_t{0}, count);
        return count;
    }
    const std::size_t half = count / 2;
    std::thread second;
    try {
        second = std::thread([&work, half, count] { work(half, count); });
    } catch (const std::system_error&) {
        work(half, count);  // no thread to be had: this one does both halves
    }
    try {
        work(std::size_t{0}, half);
    } catch (...) {
        if (second.joinable())
            second.join();
        throw;
    }
    if (second.joinable())
        second.join();
    return half;
}

// Sorts keys[0..count) with sortRange(keys, spare, size) (which must keep
// equal keys in their order), both halves at once on large inputs, then
// merges them; `less` orders keys as sortRange does, rows included. Returns
// the rows in their new order.
template <class Key, class SortRange, class Less>
std::vector<std::uint32_t> SortInHalves(std::vector<Key>& keys, const SortRange& sortRange,
                                        const Less& less) {
    const std::size_t count = keys.size();
    std::vector<Key> spare(count);
    const std::size_t half = ForRowRanges(count, [&](std::size_t first, std::size_t last) {
        sortRange(keys.data() + first, spare.data() + first, last - first);
    });
    if (half == count)
        return RowsOf(keys);
    // A stable merge: on equal keys the lower half, whose rows come first,
    // goes first.
    std::merge(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(half),
               keys.begin() + static_cast<std::ptrdiff_t>(half), keys.end(), spare.begin(), less);
    return RowsOf(spare);
}

// A row's number key and its present position.
struct NumberKey {
    std::uint64_t key;
    std::uint32_t row;
};

// The unsigned form of a signed key that orders as the signed one does, or,
// for a descending order, the reverse way.
std::uint64_t OrderedKey(std::int64_t key, bool ascending) {
    const std::uint64_t unsignedKey = static_cast<std::uint64_t>(key) ^ (std::uint64_t{1} << 63);
    return ascending ? unsignedKey : ~unsignedKey;
}

// Least-significant-byte-first radix sort of keys[0..count) (spare: room
// for as many). Every pass is a stable counting sort, so keys that are equal
// keep their order. A byte that is the same in every key needs no pass,
// which leaves two to four passes for sizes, dates and folder ranks.
void RadixSortNumbers(NumberKey* keys, NumberKey* spare, std::size_t count) {
    if (count == 0)
        return;
    std::uint32_t histograms[8][256] = {};
    for (std::size_t i = 0; i < count; ++i)
        for (int byte = 0; byte < 8; ++byte)
            ++histograms[byte][(keys[i].key >> (8 * byte)) & 0xFF];
    NumberKey* from = keys;
    NumberKey* to = spare;
    for (int byte = 0; byte < 8; ++byte) {
        std::uint32_t* histogram = histograms[byte];
        const int shift = 8 * byte;
        if (histogram[(from[0].key >> shift) & 0xFF] == count)
            continue;
        std::uint32_t start = 0;
        for (int value = 0; value < 256; ++value) {
            const std::uint32_t size = histogram[value];
            histogram[value] = start;
            start += size;
        }
        for (std::size_t i = 0; i < count; ++i)
            to[histogram[(from[i].key >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys)
        std::copy(from, from + count, keys);
}

// The rows in the order of their keys; the keys start in row order, so
// rows with equal keys keep their present order.
std::vector<std::uint32_t> SortNumbers(std::vector<NumberKey> keys) {
    return SortInHalves(keys, RadixSortNumbers, [](const NumberKey& a, const NumberKey& b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
}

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
// texts (attributes, types, most names) thus never leave the key. For a
// descending order the prefix bytes are stored complemented, so that every
// sort below runs ascending on them.
constexpr std::size_t kPrefixBytes = 16;
struct TextKey {
    std::uint64_t head;
    std::uint64_t tail;
    std::uint32_t length;
    std::uint32_t row;
};

// Sorts text keys most-significant byte first: a stable counting sort on
// one prefix byte splits the keys into buckets, each sorted on the next
// byte; a bucket that the byte does not split goes straight on to the next
// one. Small buckets are sorted by comparison. Keys that agree in all
// sixteen prefix bytes are ordered by the rest of their texts and their
// lengths. Buckets stay in row order until then, so equal texts keep their
// present order.
class TextSorter {
public:
    TextSorter(const RowStore& store, int column, bool ascending)
        : m_store(store), m_column(column), m_ascending(ascending) {}

    void Sort(TextKey* keys, TextKey* spare, std::size_t count, std::size_t byte) const {
        constexpr std::size_t kSmallBucket = 48;
        while (count > kSmallBucket && byte < kPrefixBytes) {
            // Keys that share the rest of this eight-byte half (many rows
            // with one attribute or type) go on to the next half at once.
            const std::uint64_t mask = ~std::uint64_t{0} >> (8 * (byte % 8));
            const std::uint64_t first = HalfOf(keys[0], byte) & mask;
            if (std::all_of(keys, keys + count, [byte, mask, first](const TextKey& key) {
                    return (HalfOf(key, byte) & mask) == first;
                })) {
                byte = (byte / 8 + 1) * 8;
                continue;
            }
            std::array<std::size_t, 256> histogram{};
            for (std::size_t i = 0; i < count; ++i)
                ++histogram[ByteOf(keys[i], byte)];
            if (histogram[ByteOf(keys[0], byte)] == count) {
                ++byte;
                continue;
            }
            std::array<std::size_t, 256> next{};
            std::size_t start = 0;
            for (std::size_t value = 0; value < 256; ++value) {
                next[value] = start;
                start += histogram[value];
            }
            for (std::size_t i = 0; i < count; ++i)
                spare[next[ByteOf(keys[i], byte)]++] = keys[i];
            std::copy(spare, spare + count, keys);
            start = 0;
            for (std::size_t value = 0; value < 256; ++value) {
                if (histogram[value] > 1)
                    Sort(keys + start, spare + start, histogram[value], byte + 1);
                start += histogram[value];
            }
            return;
        }
        if (byte >= kPrefixBytes) {
            SortEqualPrefixes(keys, count);
            return;
        }
        std::sort(keys, keys + count,
                  [this](const TextKey& a, const TextKey& b) { return Less(a, b); });
    }

    // The order of the sort, rows included.
    bool Less(const TextKey& a, const TextKey& b) const {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.tail != b.tail)
            return a.tail < b.tail;
        const int rest = CompareRest(a, b);
        return rest != 0 ? rest < 0 : a.row < b.row;
    }

private:
    static std::uint64_t HalfOf(const TextKey& key, std::size_t byte) {
        return byte < 8 ? key.head : key.tail;
    }
    static unsigned ByteOf(const TextKey& key, std::size_t byte) {
        return static_cast<unsigned>(HalfOf(key, byte) >> (56 - 8 * (byte % 8))) & 0xFF;
    }

    // Order of two texts with equal prefixes, in the sort's direction.
    int CompareRest(const TextKey& a, const TextKey& b) const {
        int result = 0;
        if (a.length > kPrefixBytes && b.length > kPrefixBytes) {
            // std::string_view compares like memcmp: unsigned bytes, a prefix
            // before the longer text.
            const std::string_view restA = m_store.Text(a.row, m_column).substr(kPrefixBytes);
            result = restA.compare(m_store.Text(b.row, m_column).substr(kPrefixBytes));
        }
        if (result == 0)
            result = a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
        return m_ascending ? result : -result;
    }

    // Keys with equal prefixes, in row order: most are the same short text
    // (an attribute, a type) and are already in place.
    void SortEqualPrefixes(TextKey* keys, std::size_t count) const {
        const bool allSame = std::all_of(keys, keys + count, [keys](const TextKey& key) {
            return key.length == keys[0].length && key.length <= kPrefixBytes;
        });
        if (allSame)
            return;
        std::stable_sort(keys, keys + count, [this](const TextKey& a, const TextKey& b) {
            return CompareRest(a, b) < 0;
        });
    }

    const RowStore& m_store;
    int m_column;
    bool m_ascending;
};

std::vector<std::uint32_t> SortTexts(const RowStore& store, int column, bool ascending) {
    const std::size_t count = store.Size();
    std::vector<TextKey> keys(count);
    const std::uint64_t flip = ascending ? 0 : ~std::uint64_t{0};
    ForRowRanges(count, [&](std::size_t first, std::size_t last) {
        for (std::size_t row = first; row < last; ++row) {
            store.Prefetch(row + kPrefetchAhead);
            const std::string_view text = store.Text(row, column);
            keys[row] = {Prefix(text, 0) ^ flip, Prefix(text, 8) ^ flip,
                         static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(row)};
        }
    });
    const TextSorter sorter(store, column, ascending);
    return SortInHalves(
        keys,
        [&sorter](TextKey* range, TextKey* spare, std::size_t size) {
            sorter.Sort(range, spare, size, 0);
        },
        [&sorter](const TextKey& a, const TextKey& b) { return sorter.Less(a, b); });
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
        keys[row] = {OrderedKey(rank[store.DirectoryId(row)], ascending),
                     static_cast<std::uint32_t>(row)};
    return SortNumbers(std::move(keys));
}

}  // namespace

std::vector<std::uint32_t> SortedRowOrder(const RowStore& store, const SortOrder& order,
                                          DateLayout layout) {
    const std::size_t count = store.Size();
    const int column = order.column;
    if (column == kColumnSize || column == kColumnDateModified || column == kColumnDateCreated) {
        // Largest and newest first on a first click.
        const bool ascending = !order.firstClick;
        std::vector<NumberKey> keys(count);
        ForRowRanges(count, [&](std::size_t first, std::size_t last) {
            for (std::size_t row = first; row < last; ++row) {
                store.Prefetch(row + kPrefetchAhead);
                const std::string_view text = store.Text(row, column);
                const std::int64_t key =
                    column == kColumnSize ? SizeSortKey(text) : DateSortKey(text, layout);
                keys[row] = {OrderedKey(key, ascending), static_cast<std::uint32_t>(row)};
            }
        });
        return SortNumbers(std::move(keys));
    }
    if (column == kColumnDirectory)
        return SortDirectories(store, order.firstClick);
    return SortTexts(store, column, order.firstClick);
}

}  // namespace sorvane
