#include "engine/row_order.h"

#include "engine/search_options.h"

namespace sorvane {

namespace {

template <typename T>
int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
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
    const LocalDateTime t = DateTimeFields(dateText, layout);
    const int fields[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    // A two-character field reads as -9..99 and a year as -999..9999; shifted
    // to be non-negative, each fits in 7 bits (the year in 14), so comparing
    // the packed numbers compares the fields in order.
    std::int64_t key = fields[0] + 1000;
    for (int i = 1; i < 6; ++i)
        key = key * 128 + (fields[i] + 10);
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
