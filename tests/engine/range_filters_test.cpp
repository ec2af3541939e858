/*
 * Checks the two range filters of a search, by file time and by size. Dates given as local
 * calendar fields become UTC seconds through MakeDateBounds, and a number with a unit becomes
 * bytes through SizeBound; the Passes functions then compare plain integers. Both ends belong to a
 * range, and a reversed range is not swapped. The date tests set TZ first where the conversion
 * depends on it.
 */
#include "engine/range_filters.h"

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace sorvane {
namespace {

TEST(PassesDateRange, BoundsAreInclusiveToTheSecond) {
    testing::ScopedEnv tz("TZ", "Europe/Berlin");
    const DateBounds bounds = MakeDateBounds({2020, 7, 1, 0, 0, 0}, {2020, 7, 1, 12, 0, 0});
    // 2020-07-01 00:00:00 CEST is 2020-06-30 22:00:00 UTC.
    const std::int64_t from = 1593554400;
    EXPECT_EQ(bounds.from, from);
    EXPECT_EQ(bounds.to, from + 12 * 3600);
    EXPECT_TRUE(PassesDateRange(from, bounds));
    EXPECT_TRUE(PassesDateRange(from + 12 * 3600, bounds));  // 12:00:00.900 drops its fraction
    EXPECT_FALSE(PassesDateRange(from + 12 * 3600 + 1, bounds));
    EXPECT_FALSE(PassesDateRange(from - 1, bounds));
}

TEST(PassesDateRange, DaylightSavingIsDecidedForEachBoundsOwnDate) {
    testing::ScopedEnv tz("TZ", "Europe/Berlin");
    // Winter (UTC+1) and summer (UTC+2) noon.
    EXPECT_EQ(MakeDateBounds({2021, 1, 15, 12, 0, 0}, {}).from, 1610708400);
    // Noon at UTC+2 is 10:00 UTC; January's offset would give 1626346800, an hour late.
    EXPECT_EQ(MakeDateBounds({2021, 7, 15, 12, 0, 0}, {}).from, 1626343200);
}

TEST(PassesDateRange, ReversedRangePassesNothingAndOldTimesCountAs1970) {
    testing::ScopedEnv tz("TZ", "UTC");
    EXPECT_FALSE(PassesDateRange(100, {200, 50}));
    const std::int64_t year1850 = -3786825600;
    EXPECT_TRUE(PassesDateRange(year1850, {0, 0}));
    // Only the file's time is raised to 0, not the bounds: 0 lies above the upper bound
    // -3786825600, so the file fails.
    EXPECT_FALSE(PassesDateRange(year1850, {year1850, year1850}));
}

TEST(SizeRange, BoundsFollowTheUnitsAndIncludeBothEnds) {
    struct Case {
        std::uint32_t number;
        int unit;
        std::uint64_t bytes;
    };
    // Unit indexes 0 to 3 shift by 0, 10, 20 and 30 bits, and one outside them gives 0 bytes. The
    // largest number, 2147483647 in unit 3, stays below 2^61.
    for (const Case& c :
         {Case{5, 1, 5120}, Case{2, 2, 2097152}, Case{1, 3, 1073741824},
          Case{2147483647, 3, 2147483647ull << 30}, Case{7, 0, 7}, Case{9, -1, 0}, Case{9, 4, 0}})
        EXPECT_EQ(SizeBound(c.number, SizeUnitAt(c.unit)), c.bytes)
            << c.number << " unit " << c.unit;

    EXPECT_TRUE(PassesSizeRange(0, 0, 0));  // cleared fields: empty files and folders only
    EXPECT_FALSE(PassesSizeRange(1, 0, 0));
    EXPECT_TRUE(PassesSizeRange(1024, SizeBound(1, SizeUnit::Kilobytes),
                                SizeBound(1, SizeUnit::Kilobytes)));
    // 1023 bytes show as "1 KB" in the size column, which rounds up, yet the filter compares bytes
    // and rejects them.
    EXPECT_FALSE(PassesSizeRange(1023, SizeBound(1, SizeUnit::Kilobytes),
                                 SizeBound(1, SizeUnit::Kilobytes)));
    EXPECT_FALSE(PassesSizeRange(1025, SizeBound(1, SizeUnit::Kilobytes),
                                 SizeBound(1, SizeUnit::Kilobytes)));
    EXPECT_FALSE(PassesSizeRange(0, SizeBound(10, SizeUnit::Kilobytes),
                                 SizeBound(0, SizeUnit::Bytes)));  // 10 KB to 0 B
}

}  // namespace
}  // namespace sorvane
