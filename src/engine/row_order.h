#pragma once

#include <cstdint>
#include <string_view>

#include "engine/date_text.h"
#include "engine/result_row.h"

namespace sorvane {

// The order a header click asks for: the column, and whether the click was a
// first click (odd number of clicks in a row on that column) or the other one.
struct SortOrder {
    int column = kColumnFile;
    bool firstClick = true;
};

// Key of a size text: its ASCII digits read as one decimal number, at most
// kMaxSizeField; no digits give 0.
std::int64_t SizeSortKey(std::string_view sizeText);

// Key of a date text, ordered as the date-times: fields cut at their fixed
// places (those after a year of more than four digits move along with it)
// and read like atoi; an empty text is the earliest of all (-1). Every other
// text has a key of at least 0.
std::int64_t DateSortKey(std::string_view dateText, DateLayout layout);

// Negative when `a` goes before `b` in `order`, positive when after, 0 when
// their keys are equal. Text columns compare their UTF-8 bytes as unsigned
// values; size and date columns put the largest and newest first on a first
// click, text columns ascending.
int CompareRows(const ResultRow& a, const ResultRow& b, const SortOrder& order, DateLayout layout);

}  // namespace sorvane
