#include "platform/fs/local_time.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace sorvane {

std::optional<LocalDateTime> ToLocalDateTime(std::int64_t secondsSinceEpoch) {
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    if (static_cast<std::int64_t>(t) != secondsSinceEpoch)
        return std::nullopt;  // beyond a 32-bit time_t
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr)
        return std::nullopt;  // the year does not fit tm_year
    // tm_year counts from 1900 and may reach INT_MAX: add in 64 bits and
    // refuse the last 1,900 years, which an int year cannot hold.
    const std::int64_t year = std::int64_t{tm.tm_year} + 1900;
    if (year > std::numeric_limits<int>::max())
        return std::nullopt;
    return LocalDateTime{
        static_cast<int>(year), tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::int64_t FromLocalDateTime(const LocalDateTime& local) {
    std::tm tm{};
    // Subtracted in 64 bits: a year near INT_MIN must not overflow.
    tm.tm_year = static_cast<int>(
        std::max<std::int64_t>(std::int64_t{local.year} - 1900, std::numeric_limits<int>::min()));
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;  // let the zone rules decide for that date
    return static_cast<std::int64_t>(std::mktime(&tm));
}

LocalDateTime TodayAt(int hour, int minute, int second) {
    LocalDateTime today = ToLocalDateTime(std::time(nullptr)).value_or(LocalDateTime{});
    today.hour = hour;
    today.minute = minute;
    today.second = second;
    return today;
}

}  // namespace sorvane
