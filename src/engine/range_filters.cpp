#include "engine/range_filters.h"

#include "platform/fs/local_time.h"

namespace sorvane {

namespace {

// The earliest local year 1900 can start anywhere: 1900-01-01 00:00 UTC minus
// the largest zone offset. Only times below this need the calendar check.
constexpr std::int64_t kSurelyAfter1900 = -2208988800 + 15 * 3600;

}  // namespace

DateBounds MakeDateBounds(const LocalDateTime& dateFrom, const LocalDateTime& dateTo) {
    return {FromLocalDateTime(dateFrom), FromLocalDateTime(dateTo)};
}

bool PassesDateRange(std::int64_t modified, const DateBounds& bounds) {
    if (modified < kSurelyAfter1900) {
        const auto local = ToLocalDateTime(modified);
        if (!local || local->year < 1900)
            modified = 0;
    }
    return bounds.from <= modified && modified <= bounds.to;
}

std::uint64_t SizeBound(std::uint32_t number, SizeUnit unit) {
    const int index = SizeUnitIndex(unit);
    if (index < 0 || index >= kUnitCount)
        return 0;
    return static_cast<std::uint64_t>(number) << (10 * index);
}

}  // namespace sorvane
