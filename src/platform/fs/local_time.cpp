#include "platform/fs/local_time.h"

#include <ctime>

namespace sorvane {

std::optional<LocalDateTime> ToLocalDateTime(std::int64_t secondsSinceEpoch) {
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr)
        return std::nullopt;
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                         tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

std::int64_t FromLocalDateTime(const LocalDateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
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
