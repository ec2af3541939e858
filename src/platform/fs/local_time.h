#pragma once

#include <cstdint>
#include <optional>

#include "platform/fs/local_date_time.h"

namespace sorvane {

// The local calendar fields of a point in time, with the time-zone and
// daylight-saving offset that applied at that point (TZ decides). Nothing
// when the local year lies outside the range of int (about 2.1 billion years
// either way of year 0).
std::optional<LocalDateTime> ToLocalDateTime(std::int64_t secondsSinceEpoch);

// The point in time of a local calendar date and time, daylight saving
// decided for that date itself. A time that a clock change skips resolves as
// mktime does.
std::int64_t FromLocalDateTime(const LocalDateTime& local);

// Today's local date with the given time of day.
LocalDateTime TodayAt(int hour, int minute, int second);

}  // namespace sorvane
