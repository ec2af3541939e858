/*
 * Holds SortedRowOrder to the order that CompareRows defines, so the comparison is the reference
 * and the sort is under test. AwkwardRows builds repeatable pseudo-random rows;
 * ExpectSortedLikeCompareRows loads them into a RowStore, sorts them and checks that the result is
 * a stable permutation. The parameterized test does this on 400 rows per combination of column,
 * click and date layout, and the large test on 100000. Rows and sort must be given the same
 * DateLayout, since it decides how the date texts are written.
 */
#include "results/row_sort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/row_order.h"
#include "results/row_store.h"

namespace sorvane {
namespace {

// Rows whose texts collide often and hold the awkward cases: equal keys
// from different texts, empty texts, long common prefixes, bytes above 127,
// both date layouts' texts.
std::vector<ResultRow> AwkwardRows(int count, DateLayout layout) {
    // Several names share their first 8 or 16 bytes, so comparing a prefix of that size cannot
    // settle their order. A hex escape swallows the hex digits that follow it, so the next
    // character must not be one: \xA4 before p is fine, before a it would not be.
    const std::vector<std::string> names = {"Zebra.txt",
                                            "apple.txt",
                                            "file10",
                                            "file2",
                                            "",
                                            "abcdefgh",
                                            "abcdefghi",
                                            "abcdefgh1",
                                            "\xC3\xA4pfel",
                                            "\xFF\xFE",
                                            "a",
                                            "A",
                                            "abcdefghijklmnop",
                                            "abcdefghijklmnopq",
                                            "abcdefghijklmnop\xFF",
                                            "abcdefghijklmnopA",
                                            "abcdefgh\xFFjklmnop"};
    const std::vector<std::string> directories = {"/a/", "/a/b/", "/B/", "/a/b/c/", "/\xE9t\xE9/"};
    // 99999999999 does not fit in 32 bits, where the largest unsigned value is 4294967295.
    const std::vector<std::string> sizes = {"",      "0 KB",           "1,234 KB", "1.234 KB",
                                            "12 KB", "99999999999 KB", "7 KB"};
    const std::vector<std::string> attributes = {" ", "D", "R", "DH", "RH"};
    const bool dayFirst = layout == DateLayout::DayFirst;
    // With the day first, text order is not date order: 31.12.2009 sorts after 01.01.2010 as text
    // but is the earlier day.
    const std::vector<std::string> dates =
        dayFirst ? std::vector<std::string>{"", "31.12.2009 - 23:59:59", "01.01.2010 - 00:00:00",
                                            "15.06.2010 - 12:00:00", "01.01.2010 - 00:00:00"}
                 : std::vector<std::string>{"", "2009/12/31 - 23:59:59", "2010/01/01 - 00:00:00",
                                            "2010/06/15 - 12:00:00", "1999/01/01 - 00:00:01"};
    // The fixed seed and plain modulo give the same rows with any standard library; results of
    // std::uniform_int_distribution may differ between libraries.
    std::mt19937 random(7);
    const auto pick = [&random](const std::vector<std::string>& texts) {
        return texts[random() % texts.size()];
    };
    std::vector<ResultRow> rows;
    for (int i = 0; i < count; ++i) {
        ResultRow row;
        row.file = pick(names);
        row.directory = pick(directories);
        row.size = pick(sizes);
        row.attribute = pick(attributes);
        row.type = pick(names);
        row.dateModified = pick(dates);
        row.dateCreated = pick(dates);
        rows.push_back(row);
    }
    return rows;
}

struct SortCase {
    int column;
    bool firstClick;
    DateLayout layout;
};

// The order of `rows` for `order` agrees with CompareRows, and rows with
// equal keys keep the order they had before the sort.
void ExpectSortedLikeCompareRows(const std::vector<ResultRow>& rows, const SortOrder& order,
                                 DateLayout layout) {
    RowStore store;
    for (const ResultRow& row : rows)
        store.Append(row);
    // sorted[i] is the index, in append order, of the row that belongs at position i.
    const std::vector<std::uint32_t> sorted = SortedRowOrder(store, order, layout);
    // A failed ASSERT leaves just this helper, so the large test still goes on to its next
    // combination.
    ASSERT_EQ(sorted.size(), rows.size());
    std::vector<bool> seen(rows.size(), false);
    // As the sizes match, indices in range and without repeats prove that no row is lost. The
    // range check comes first because the index is then used on `seen`.
    for (std::uint32_t row : sorted) {
        ASSERT_LT(row, rows.size());
        ASSERT_FALSE(seen[row]);
        seen[row] = true;
    }
    // Checking neighbours covers the whole list as long as CompareRows is transitive. If rows 3
    // and 7 tie and are adjacent, 3 then 7 passes and 7 then 3 fails.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const int comparison = CompareRows(rows[sorted[i - 1]], rows[sorted[i]], order, layout);
        ASSERT_LE(comparison, 0) << "position " << i;
        if (comparison == 0) {
            ASSERT_LT(sorted[i - 1], sorted[i]) << "tie out of order at position " << i;
        }
    }
}

class RowSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(RowSortTest, AgreesWithCompareRowsAndKeepsTiesInPlace) {
    const SortCase param = GetParam();
    ExpectSortedLikeCompareRows(AwkwardRows(400, param.layout), {param.column, param.firstClick},
                                param.layout);
}

// Large lists are sorted in two halves at once, which are then merged; the
// order is the same, ties included.
TEST(RowSortLargeTest, HalvesSortedAtOnceMergeIntoTheSameOrder) {
    for (DateLayout layout : {DateLayout::YearFirst, DateLayout::DayFirst}) {
        const std::vector<ResultRow> rows = AwkwardRows(100000, layout);
        for (int column = 0; column < kColumnCount; ++column)
            for (bool firstClick : {true, false}) {
                // The helper's messages give at most a position, so the trace adds which
                // combination failed.
                SCOPED_TRACE(::testing::Message()
                             << "column " << column << " first click " << firstClick << " layout "
                             << static_cast<int>(layout));
                ExpectSortedLikeCompareRows(rows, {column, firstClick}, layout);
            }
    }
}

std::vector<SortCase> AllCases() {
    std::vector<SortCase> cases;
    for (int column = 0; column < kColumnCount; ++column)
        for (bool firstClick : {true, false})
            for (DateLayout layout : {DateLayout::YearFirst, DateLayout::DayFirst})
                cases.push_back({column, firstClick, layout});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryColumnBothOrders, RowSortTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<SortCase>& info) {
                             // GoogleTest needs unique names without spaces or punctuation; column
                             // 0, true and YearFirst give Column0FirstYearFirst.
                             return "Column" + std::to_string(info.param.column) +
                                    (info.param.firstClick ? "First" : "Other") +
                                    (info.param.layout == DateLayout::DayFirst ? "DayFirst"
                                                                               : "YearFirst");
                         });

TEST(RowSortEmptyTest, NoRowsGiveAnEmptyOrder) {
    RowStore store;
    EXPECT_TRUE(SortedRowOrder(store, {kColumnSize, true}, DateLayout::YearFirst).empty());
}

}  // namespace
}  // namespace sorvane
