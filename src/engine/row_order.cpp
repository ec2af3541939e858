#include "engine/row_order.h"

#include <algorithm>

#include "engine/search_options.h"
#include "engine/text_number.h"

namespace sorvane {

namespace {

template <typename T>
int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// NumberAt with a shortcut for the usual field of nothing but digits, which
// every date text of a row has.
int FieldAt(std::string_view text, std::size_t position, std::size_t length) {
    if (length <= 9 && position + length <= text.size()) {
        int value = 0;
        std::size_t i = 0;
        for (; i < length && text[position + i] >= '0' && text[position + i] <= '9'; ++i)
            value = value * 10 + (text[position + i] - '0');
        if (i == length)
            return value;
    }
    return NumberAt(text, position, length);
}

}  // namespace

std::int64_t SizeSortKey(std::string_view sizeText) {
    std::int64_t value = 0;
    for (char c : sizeText) {
        if (c < '0' || c > '9')
            continue;
        value = value * 10 + (c - '0');
        if (value > kMaxSizeField)
            return kMaxSizeField;  // stays there whatever digits follow
    }
    return value;
}

std::int64_t DateSortKey(std::string_view dateText, DateLayout layout) {
    if (dateText.empty())
        return -1;
    const bool dayFirst = layout == DateLayout::DayFirst;
    // A year from 10000 on is written with more than four digits and moves
    // the fields after it: the year runs up to its separator ("/" when the
    // year comes first, the blank before the time otherwise).
    const std::size_t yearAt = dayFirst ? 6 : 0;
    const std::size_t yearEnd = dateText.find(dayFirst ? ' ' : '/', yearAt);
    const std::size_t yearDigits =
        yearEnd != std::string_view::npos && yearEnd > yearAt + 4 ? yearEnd - yearAt : 4;
    const std::size_t shift = yearDigits - 4;
    const std::int64_t year = FieldAt(dateText, yearAt, yearDigits);
    const int fields[5] = {
        dayFirst ? FieldAt(dateText, 3, 2) : FieldAt(dateText, 5 + shift, 2),  // month
        dayFirst ? FieldAt(dateText, 0, 2) : FieldAt(dateText, 8 + shift, 2),  // day
        FieldAt(dateText, 13 + shift, 2),
        FieldAt(dateText, 16 + shift, 2),
        FieldAt(dateText, 19 + shift, 2),
    };
    // Bits for month, day, hour, minute and second: each field is held to
    // the range of its bits (a text that does not fit the layout may read
    // -9..99 there), so comparing the packed numbers compares the fields in
    // order. The year, at most INT_MAX, lies above them and stays positive.
    constexpr int kBits[5] = {4, 5, 5, 6, 6};
    std::int64_t key = std::max<std::int64_t>(year + 1000, 0);
    for (int i = 0; i < 5; ++i)
        key = (key << kBits[i]) | std::clamp(fields[i], 0, (1 << kBits[i]) - 1);
    return key;
}

int CompareRows(const ResultRow& a, const ResultRow& b, const SortOrder& order, DateLayout layout) {
    const std::string& textA = a.Text(order.column);
    const std::string& textB = b.Text(order.column);
    int result = 0;
    switch (order.column) {
        case kColumnSize:
            // Largest first on a first click.
            result = Sign(SizeSortKey(textB), SizeSortKey(textA));
            break;
        case kColumnDateModified:
        case kColumnDateCreated:
            // Newest first on a first click.
            result = Sign(DateSortKey(textB, layout), DateSortKey(textA, layout));
            break;
        default:
            // std::string compares like memcmp: bytes as unsigned values, a
            // prefix before the longer text.
            result = textA.compare(textB);
            result = Sign(result, 0);
            break;
    }
    return order.firstClick ? result : -result;
}

}  // namespace sorvane
