#pragma once

#include <cstdint>

#include "engine/search_options.h"

namespace sorvane {

// The bounds of the date filter as points in time (seconds since the epoch),
// daylight saving decided for each bound's own date.
struct DateBounds {
    std::int64_t from = 0;
    std::int64_t to = 0;
};
DateBounds MakeDateBounds(const LocalDateTime& dateFrom, const LocalDateTime& dateTo);

// Whether a modification time lies within the bounds, both ends included,
// compared to the second. Times before 1900 count as the start of 1970 UTC,
// as the row's date text shows them.
bool PassesDateRange(std::int64_t modified, const DateBounds& bounds);

// A size bound in bytes: number times 1024 to the power of the unit's
// number; NoUnit (or any number outside 0..3) gives 0.
std::uint64_t SizeBound(std::uint32_t number, SizeUnit unit);

// Whether a size lies within [lower, upper], both ends included.
constexpr bool PassesSizeRange(std::uint64_t size, std::uint64_t lower, std::uint64_t upper) {
    return lower <= size && size <= upper;
}

}  // namespace sorvane
