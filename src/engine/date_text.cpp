/*
 * Converts date-time fields to fixed-width text and back in two layouts, and checks that fields
 * form a real date. The parser cuts at the positions the writer fills, so both must change
 * together, and what it returns is not range-checked until IsCalendarDateTime sees it.
 */
#include "engine/date_text.h"

#include <cstdio>

#include "engine/text_number.h"
#include "texts/language_texts.h"

namespace sorvane {

DateLayout DateLayoutFor(std::string_view runLanguage) {
    return runLanguage == kLanguageGerman ? DateLayout::DayFirst : DateLayout::YearFirst;
}

std::string DateTimeText(const LocalDateTime& value, DateLayout layout) {
    // Six ints of at most 11 characters plus 7 separators and the terminator need 74 bytes, so
    // even out-of-range fields fit.
    char text[96];
    if (layout == DateLayout::DayFirst) {
        std::snprintf(text, sizeof text, "%02d.%02d.%04d - %02d:%02d:%02d", value.day, value.month,
                      value.year, value.hour, value.minute, value.second);
    } else {
        std::snprintf(text, sizeof text, "%04d/%02d/%02d - %02d:%02d:%02d", value.year, value.month,
                      value.day, value.hour, value.minute, value.second);
    }
    return text;
}

LocalDateTime DateTimeFields(std::string_view text, DateLayout layout) {
    const bool dayFirst = layout == DateLayout::DayFirst;
    // The date takes 10 characters and " - " three in both layouts, so the time starts at 13
    // either way.
    return {
        dayFirst ? NumberAt(text, 6, 4) : NumberAt(text, 0, 4),  // year
        dayFirst ? NumberAt(text, 3, 2) : NumberAt(text, 5, 2),  // month
        dayFirst ? NumberAt(text, 0, 2) : NumberAt(text, 8, 2),  // day
        NumberAt(text, 13, 2),
        NumberAt(text, 16, 2),
        NumberAt(text, 19, 2),
    };
}

bool IsLeapYear(int year) {
    // 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsCalendarDateTime(const LocalDateTime& value) {
    // The month is tested before DaysInMonth uses it as a table index.
    return value.year >= 1 && value.month >= 1 && value.month <= 12 && value.day >= 1 &&
           value.day <= DaysInMonth(value.year, value.month) && value.hour >= 0 &&
           value.hour <= 23 && value.minute >= 0 && value.minute <= 59 && value.second >= 0 &&
           value.second <= 59;
}

}  // namespace sorvane
