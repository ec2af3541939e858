#pragma once

#include <string>
#include <string_view>

#include "platform/fs/local_date_time.h"

namespace sorvane {

// The two layouts of a date text: "YYYY/MM/DD - HH:MM:SS" (year first) and
// "DD.MM.YYYY - HH:MM:SS" (day first). Stored settings always use year first;
// result rows use the layout of the language they were made with.
enum class DateLayout { YearFirst, DayFirst };

// The layout of the rows of `runLanguage`: "German" day first, any other
// language year first.
DateLayout DateLayoutFor(std::string_view runLanguage);

// `value` written in `layout`, every field zero-padded to its width.
std::string DateTimeText(const LocalDateTime& value, DateLayout layout);

// The six fields of a date text in `layout`, cut at their fixed places and
// read like atoi (0 where no number stands); separators are not checked.
LocalDateTime DateTimeFields(std::string_view text, DateLayout layout);

// February has 29 days in a leap year of the Gregorian calendar.
bool IsLeapYear(int year);
// Days in `month` (1..12) of `year`.
int DaysInMonth(int year, int month);

// Whether the fields form a date of the Gregorian calendar from the year 1
// on and a time of day from 00:00:00 to 23:59:59.
bool IsCalendarDateTime(const LocalDateTime& value);

}  // namespace sorvane
