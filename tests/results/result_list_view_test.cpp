/*
 * Drives the list view with synthetic mouse clicks and checks which rows it reports as selected,
 * on a model of six rows. Each test gets a fresh fake service, model and view, wired in that
 * order. Clicks depend on a shown window with non-zero column widths, so a test that clicks calls
 * ShowWithWidths() first.
 */
#include "results/result_list_view.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/result_model.h"
#include "support/fake_platform_services.h"

namespace sorvane {
namespace {

class ResultListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<ResultRow> rows;
        // Rows f0 to f5, so a file name tells the row it started in.
        for (int i = 0; i < 6; ++i)
            rows.push_back(
                {std::string("f").append(std::to_string(i)), "/d/", "", " ", "", "", ""});
        m_model.AppendRows(std::move(rows));
    }

    // Columns start at width zero, and a cell without width cannot be clicked. The window must
    // also be exposed before mouse events are sent to it.
    void ShowWithWidths() {
        for (int column = 0; column < kColumnCount; ++column)
            m_view.SetColumnWidth(column, 80);
        m_view.resize(700, 300);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }

    void Click(int row, Qt::KeyboardModifiers modifiers) {
        const QRect cell = m_view.visualRect(m_model.index(row, kColumnSize));
        QTest::mouseClick(m_view.viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    // Declared in order of dependence: members are destroyed in reverse, so the view goes before
    // the model it was built on, and the model before the services.
    testing::FakePlatformServices m_services;
    ResultModel m_model{m_services};
    ResultListView m_view{m_model};
};

TEST_F(ResultListViewTest, IsAFlatReportListWithClickableHeaderAndNoOwnSorting) {
    EXPECT_FALSE(m_view.verticalHeader()->isVisibleTo(&m_view));
    EXPECT_FALSE(m_view.showGrid());
    EXPECT_EQ(m_view.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(m_view.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(m_view.header()->sectionsClickable());
    EXPECT_FALSE(m_view.isSortingEnabled());
    EXPECT_EQ(&m_view.Model(), &m_model);
}

TEST_F(ResultListViewTest, ColumnsStartAtWidthZeroUntilWidthsAreApplied) {
    for (int column = 0; column < kColumnCount; ++column)
        EXPECT_EQ(m_view.ColumnWidth(column), 0) << column;
    m_view.SetColumnWidth(kColumnDateCreated, 140);
    m_view.SetColumnWidth(kColumnFile, 150);
    m_view.show();
    EXPECT_EQ(m_view.ColumnWidth(kColumnFile), 150);
    // The last column keeps its width rather than stretching over free space.
    EXPECT_EQ(m_view.ColumnWidth(kColumnDateCreated), 140);
    EXPECT_EQ(m_view.ColumnWidth(kColumnSize), 0);
}

TEST_F(ResultListViewTest, CtrlClickAndShiftClickSelectSeveralRows) {
    ShowWithWidths();
    Click(1, Qt::NoModifier);
    Click(4, Qt::ControlModifier);
    EXPECT_EQ(m_view.SelectedRowCount(), 2);
    EXPECT_EQ(m_view.SelectedRows(), (std::vector<int>{1, 4}));

    // Shift extends from the anchor; Ctrl toggles a row inside the range off.
    Click(2, Qt::NoModifier);
    Click(5, Qt::ShiftModifier);
    // From 2, 3, 4, 5 this takes out 3.
    Click(3, Qt::ControlModifier);
    EXPECT_EQ(m_view.SelectedRows(), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(m_view.SelectedRowCount(), 3);

    m_view.selectAll();
    EXPECT_EQ(m_view.SelectedRowCount(), 6);
}

TEST_F(ResultListViewTest, SelectionFollowsRowsWhenTheyArePermuted) {
    ShowWithWidths();
    Click(0, Qt::NoModifier);
    Click(1, Qt::ControlModifier);
    // Reverses the six rows, so row r moves to 5 - r: 0 goes to 5 and 1 to 4. SelectedRows()
    // reports them in ascending order.
    ASSERT_TRUE(m_model.Permute({5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(m_view.SelectedRows(), (std::vector<int>{4, 5}));
    EXPECT_EQ(m_model.Row(5).file, "f0");
}

}  // namespace
}  // namespace sorvane
