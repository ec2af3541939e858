/*
 * Pins how local date-times are written and read in both layouts, and which of them count as
 * calendar dates. Each case is built from literals, with no clock or time zone involved. Reading
 * and checking are separate steps: DateTimeFields hands back whatever digits it finds, even month
 * 0, and IsCalendarDateTime is what turns such values down.
 */
#include "engine/date_text.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(DateText, WritesAndReadsBothLayouts) {
    const LocalDateTime t{2008, 2, 9, 7, 5, 3};
    EXPECT_EQ(DateTimeText(t, DateLayout::YearFirst), "2008/02/09 - 07:05:03");
    EXPECT_EQ(DateTimeText(t, DateLayout::DayFirst), "09.02.2008 - 07:05:03");
    // The round trip holds only when both calls get the same layout, since year and day swap
    // places.
    for (const DateLayout layout : {DateLayout::YearFirst, DateLayout::DayFirst})
        EXPECT_EQ(DateTimeFields(DateTimeText(t, layout), layout), t);
}

TEST(DateText, FieldsAreReadAtFixedPlacesWithoutCheckingSeparators) {
    EXPECT_EQ(DateTimeFields("2010x12y31 - 23:59:58", DateLayout::YearFirst),
              (LocalDateTime{2010, 12, 31, 23, 59, 58}));
    // A short or empty text reads 0 where no field stands.
    EXPECT_EQ(DateTimeFields("2010/12", DateLayout::YearFirst),
              (LocalDateTime{2010, 12, 0, 0, 0, 0}));
    // The result has month 0 and day 0, which the calendar check rejects, so an empty text cannot
    // pass for a date.
    EXPECT_EQ(DateTimeFields("", DateLayout::DayFirst), (LocalDateTime{0, 0, 0, 0, 0, 0}));
}

TEST(DateText, CalendarRules) {
    struct Case {
        LocalDateTime value;
        bool valid;
    };
    // Hour 24 and second 60 are out of range, so neither an end-of-day midnight nor a leap second
    // is accepted.
    const Case cases[] = {
        {{2000, 2, 29, 0, 0, 0}, true},     // divisible by 400: a leap year
        {{1900, 2, 29, 0, 0, 0}, false},    // divisible by 100 only: not
        {{2024, 2, 29, 23, 59, 59}, true},  // divisible by 4
        {{2023, 2, 29, 0, 0, 0}, false},   {{2023, 4, 31, 0, 0, 0}, false},
        {{2023, 12, 31, 0, 0, 0}, true},   {{2023, 13, 1, 0, 0, 0}, false},
        {{2023, 0, 1, 0, 0, 0}, false},    {{2023, 1, 0, 0, 0, 0}, false},
        {{2023, 1, 1, 24, 0, 0}, false},   {{2023, 1, 1, 0, 60, 0}, false},
        {{2023, 1, 1, 0, 0, 60}, false},   {{2023, 1, 1, -1, 0, 0}, false},
        {{1, 1, 1, 0, 0, 0}, true},        {{0, 1, 1, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCalendarDateTime(c.value), c.valid)
            << c.value.year << "-" << c.value.month << "-" << c.value.day << " " << c.value.hour
            << ":" << c.value.minute << ":" << c.value.second;
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    // 2100 is divisible by 100 but not by 400.
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 11), 30);
}

}  // namespace
}  // namespace sorvane
