/*
 * Checks how CompareRows orders rows for one column and one click direction. Sorted builds rows
 * that hold just one text, sorts them and reads the column back, so its expectations are plain
 * lists of texts. Sizes and dates are compared through keys made from the shown texts, file names
 * and attributes byte by byte.
 */
#include "engine/row_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sorvane {
namespace {

ResultRow RowWith(int column, const std::string& text) {
    // Indexed by column number, so its order has to follow the kColumn constants, and `column`
    // must lie in 0 to kColumnCount - 1.
    static constexpr std::string ResultRow::*kFields[kColumnCount] = {
        &ResultRow::file, &ResultRow::directory,    &ResultRow::size,       &ResultRow::attribute,
        &ResultRow::type, &ResultRow::dateModified, &ResultRow::dateCreated};
    ResultRow row;
    row.*kFields[column] = text;
    return row;
}

// Sorts texts of one column as a header click would and returns them.
std::vector<std::string> Sorted(int column, bool firstClick, std::vector<std::string> texts,
                                DateLayout layout = DateLayout::YearFirst) {
    std::vector<ResultRow> rows;
    for (const std::string& text : texts)
        rows.push_back(RowWith(column, text));
    // Stable, so rows with equal keys keep the order given and the expected lists are definite.
    std::stable_sort(rows.begin(), rows.end(), [&](const ResultRow& a, const ResultRow& b) {
        return CompareRows(a, b, {column, firstClick}, layout) < 0;
    });
    std::vector<std::string> out;
    for (const ResultRow& row : rows)
        out.push_back(row.Text(column));
    return out;
}

using Texts = std::vector<std::string>;

TEST(CompareRows, TextColumnsCompareBytesAscendingOnAFirstClick) {
    // Z (0x5A) comes before a (0x61), and file10 before file2 because 1 is less than 2 at the
    // first differing byte.
    EXPECT_EQ(Sorted(kColumnFile, true, {"apple.txt", "file2", "Zebra.txt", "file10"}),
              (Texts{"Zebra.txt", "apple.txt", "file10", "file2"}));
    EXPECT_EQ(Sorted(kColumnFile, false, {"apple.txt", "Zebra.txt"}),
              (Texts{"apple.txt", "Zebra.txt"}));
    EXPECT_EQ(Sorted(kColumnAttribute, true, {"R", " ", "DH"}), (Texts{" ", "DH", "R"}));
    // UTF-8 bytes above 127 come after ASCII; a prefix comes first.
    EXPECT_EQ(Sorted(kColumnFile, true, {"\xc3\xa4", "z", "ab", "a"}),
              (Texts{"a", "ab", "z", "\xc3\xa4"}));
}

TEST(CompareRows, SizeIsTheKilobyteNumberLargestFirst) {
    EXPECT_EQ(Sorted(kColumnSize, true, {"2 KB", "1,234 KB", "", "10 KB"}),
              (Texts{"1,234 KB", "10 KB", "2 KB", ""}));
    EXPECT_EQ(Sorted(kColumnSize, false, {"2 KB", "1,234 KB", "", "10 KB"}),
              (Texts{"", "2 KB", "10 KB", "1,234 KB"}));
    EXPECT_EQ(SizeSortKey("1.234 KB"), 1234);
    EXPECT_EQ(SizeSortKey("1 234 KB"), 1234);
    EXPECT_EQ(SizeSortKey(""), SizeSortKey("0 KB"));  // folders and empty files tie
    // Keys stop at the largest 32-bit int instead of wrapping.
    EXPECT_EQ(SizeSortKey("99,999,999,999 KB"), 2147483647);
}

TEST(CompareRows, DatesNewestFirstInBothLayouts) {
    EXPECT_EQ(
        Sorted(kColumnDateModified, true,
               {"2009/12/31 - 23:59:59", "", "2010/01/01 - 00:00:00", "2009/12/31 - 23:59:58"}),
        (Texts{"2010/01/01 - 00:00:00", "2009/12/31 - 23:59:59", "2009/12/31 - 23:59:58", ""}));
    // By bytes 01.01.2010 would precede 31.12.2009; the day-first key ranks by year before month
    // and day, so the older date leads when the order is oldest first.
    EXPECT_EQ(Sorted(kColumnDateCreated, false,
                     {"01.01.2010 - 00:00:00", "31.12.2009 - 23:59:59", ""}, DateLayout::DayFirst),
              (Texts{"", "31.12.2009 - 23:59:59", "01.01.2010 - 00:00:00"}));
    EXPECT_EQ(DateLayoutFor("German"), DateLayout::DayFirst);
    EXPECT_EQ(DateLayoutFor("german"), DateLayout::YearFirst);
    EXPECT_EQ(DateLayoutFor(""), DateLayout::YearFirst);
    // A text that does not fit the layout still gets a key above the empty text.
    EXPECT_GT(DateSortKey("garbage", DateLayout::YearFirst),
              DateSortKey("", DateLayout::YearFirst));
}

TEST(CompareRows, EqualKeysCompareEqual) {
    const ResultRow a = RowWith(kColumnSize, "1,000 KB");
    const ResultRow b = RowWith(kColumnSize, "1.000 KB");
    EXPECT_EQ(CompareRows(a, b, {kColumnSize, true}, DateLayout::YearFirst), 0);
    // Both keys are 1000. Turning the direction round must leave a tie at 0, or each row would
    // count as before the other and std::stable_sort would lack a valid order.
    EXPECT_EQ(CompareRows(a, b, {kColumnSize, false}, DateLayout::YearFirst), 0);
}

}  // namespace
}  // namespace sorvane
