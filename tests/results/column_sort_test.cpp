// Header clicks on the main window's result list.
#include "actions_test_support.h"

namespace sorvane::testing {
namespace {

using Names = std::vector<std::string>;

class ColumnSortTest : public ActionsTest {
protected:
    QHeaderView& Header() { return *List().header(); }
    // The column showing the indicator, -1 for none; `down` tells its arrow.
    int IndicatorColumn() { return Header().sortIndicatorSection(); }
    bool IndicatorDown() { return Header().sortIndicatorOrder() == Qt::AscendingOrder; }

    void AppendSizes() {
        Append({Row("/d/", "mid", "12 KB"), Row("/d/", "big", "1,234 KB"),
                Row("/d/", "folder", "", "D"), Row("/d/", "zero", "0 KB"),
                Row("/d/", "dots", "1.234 KB")});
    }
};

TEST_F(ColumnSortTest, SizeAlternatesLargestFirstAndSmallestFirstWithTheIndicator) {
    AppendSizes();
    ClickHeader(kColumnSize);
    // Equal keys ("1,234 KB" and "1.234 KB"; a folder and "0 KB") keep their order.
    EXPECT_EQ(Files(), (Names{"big", "dots", "mid", "folder", "zero"}));
    EXPECT_EQ(IndicatorColumn(), kColumnSize);
    EXPECT_TRUE(IndicatorDown());

    ClickHeader(kColumnSize);
    EXPECT_EQ(Files(), (Names{"folder", "zero", "mid", "big", "dots"}));
    EXPECT_EQ(IndicatorColumn(), kColumnSize);
    EXPECT_FALSE(IndicatorDown());

    ClickHeader(kColumnSize);
    EXPECT_EQ(Files(), (Names{"big", "dots", "mid", "folder", "zero"}));
    EXPECT_TRUE(IndicatorDown());
}

TEST_F(ColumnSortTest, TextColumnsCompareBytesAndAnotherColumnStartsWithItsFirstClick) {
    Append({Row("/d/", "file2", "1 KB", "R"), Row("/d/", "apple.txt", "3 KB", " "),
            Row("/d/", "Zebra.txt", "2 KB", "D"), Row("/d/", "file10", "", "H")});
    ClickHeader(kColumnFile);
    EXPECT_EQ(Files(), (Names{"Zebra.txt", "apple.txt", "file10", "file2"}));
    EXPECT_EQ(IndicatorColumn(), kColumnFile);

    ClickHeader(kColumnSize);
    EXPECT_EQ(Files(), (Names{"apple.txt", "Zebra.txt", "file2", "file10"}));
    EXPECT_EQ(IndicatorColumn(), kColumnSize);
    EXPECT_TRUE(IndicatorDown());

    // A single blank sorts before letters.
    ClickHeader(kColumnAttribute);
    EXPECT_EQ(Files().front(), "apple.txt");
    ClickHeader(kColumnAttribute);
    EXPECT_EQ(Files().back(), "apple.txt");
}

struct DateCase {
    const char* language;
    const char* earlier;
    const char* later;
};

class ColumnSortDateTest : public ColumnSortTest, public ::testing::WithParamInterface<DateCase> {};

// Dates are read in the layout of the language taken at the last reset (the
// search start), whatever the language is when the header is clicked.
TEST_P(ColumnSortDateTest, NewestFirstAndAnEmptyDateIsTheEarliest) {
    const DateCase param = GetParam();
    Window().SetLanguageName(param.language);
    Window().ResetSort();
    Window().SetLanguageName(std::string(param.language) == "German" ? "English" : "German");
    for (int column : {kColumnDateModified, kColumnDateCreated}) {
        Model().Clear();
        ResultRow early = Row("/d/", "early");
        ResultRow late = Row("/d/", "late");
        ResultRow none = Row("/d/", "none");
        early.dateModified = early.dateCreated = param.earlier;
        late.dateModified = late.dateCreated = param.later;
        none.dateModified = param.earlier;  // no birth time: created stays empty
        if (column == kColumnDateModified)
            none.dateModified.clear();
        Append({early, none, late});
        ClickHeader(column);
        EXPECT_EQ(Files(), (Names{"late", "early", "none"})) << "column " << column;
        ClickHeader(column);
        EXPECT_EQ(Files(), (Names{"none", "early", "late"})) << "column " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothLayouts, ColumnSortDateTest,
    ::testing::Values(DateCase{"German", "31.12.2009 - 23:59:59", "01.01.2010 - 00:00:00"},
                      DateCase{"English", "2009/12/31 - 23:59:59", "2010/01/01 - 00:00:00"},
                      DateCase{"Japanese", "2010/01/02 - 00:00:00", "2010/01/10 - 00:00:00"}));

TEST_F(ColumnSortTest, RowsAppendedAfterASortGoAtTheEndAndTheIndicatorStays) {
    AppendSizes();
    ClickHeader(kColumnSize);
    Append({Row("/d/", "huge", "99,999 KB"), Row("/d/", "tiny", "1 KB")});
    EXPECT_EQ(Files(), (Names{"big", "dots", "mid", "folder", "zero", "huge", "tiny"}));
    EXPECT_EQ(IndicatorColumn(), kColumnSize);
    // The next click sorts them all, as the second click on the column.
    ClickHeader(kColumnSize);
    EXPECT_EQ(Files().front(), "folder");
    EXPECT_EQ(Files().back(), "huge");
}

TEST_F(ColumnSortTest, SelectionMovesWithItsRows) {
    AppendSizes();
    Select({0, 2});  // "mid" and "folder"
    ClickHeader(kColumnSize);
    std::vector<std::string> selected;
    for (int row : List().SelectedRows())
        selected.push_back(Model().Row(row).file);
    EXPECT_EQ(selected, (Names{"mid", "folder"}));
}

TEST_F(ColumnSortTest, EmptyListShowsNoIndicatorAndResetRemovesIt) {
    ClickHeader(kColumnFile);
    EXPECT_EQ(IndicatorColumn(), -1);

    AppendSizes();
    ClickHeader(kColumnSize);  // another column: a first click
    EXPECT_EQ(IndicatorColumn(), kColumnSize);
    Window().ResetSort();
    EXPECT_EQ(IndicatorColumn(), -1);
    // After a reset the column sorted before starts with its first click.
    ClickHeader(kColumnSize);
    EXPECT_EQ(Files().front(), "big");
    EXPECT_TRUE(IndicatorDown());
}

}  // namespace
}  // namespace sorvane::testing
