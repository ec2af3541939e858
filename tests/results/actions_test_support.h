#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

#include "results/result_list_view.h"
#include "results/result_model.h"
#include "support/main_window_fixture.h"
#include "support/widget_lookup.h"
#include "ui/sorvane_dlg.h"

namespace sorvane::testing {

// The main window with the sort reset a search start does reachable.
class ActionsDlg : public CSorvaneDlg {
public:
    using CSorvaneDlg::CSorvaneDlg;
    using CSorvaneDlg::ResetSort;
};

// A row with the texts a test cares about; the rest stay empty.
inline ResultRow Row(std::string directory, std::string file, std::string size = {},
                     std::string attribute = " ") {
    ResultRow row;
    row.directory = std::move(directory);
    row.file = std::move(file);
    row.size = std::move(size);
    row.attribute = std::move(attribute);
    return row;
}

// A shown, active main window in English with its settings in a temporary
// folder; rows are put into its list directly.
class ActionsTest : public MainWindowFixture<ActionsDlg> {
protected:
    ActionsTest() : MainWindowFixture("C.UTF-8", "English", WindowFocus::Active) {
        m_script.useRealWalk = true;
    }

    ResultListView& List() { return Window().ResultList(); }
    ResultModel& Model() { return Window().Results(); }

    void Append(std::vector<ResultRow> rows) { Model().AppendRows(std::move(rows)); }
    // Selects exactly `rows`; the last one becomes the current row.
    void Select(const std::vector<int>& rows) {
        QItemSelectionModel& selection = *List().selectionModel();
        selection.clearSelection();
        for (int row : rows)
            selection.select(Model().index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!rows.empty())
            selection.setCurrentIndex(Model().index(rows.back(), 0), QItemSelectionModel::NoUpdate);
    }
    // The File texts of all rows, top to bottom.
    std::vector<std::string> Files() {
        std::vector<std::string> files;
        for (int row = 0; row < Model().rowCount(); ++row)
            files.push_back(Model().Row(row).file);
        return files;
    }
    void ClickHeader(int column) {
        QHeaderView& header = *List().header();
        const QPoint center(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                            header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, center);
    }
    QString SelectedCounter() { return Window().SelectedValue().text(); }
    QString FoundCounter() { return Window().FoundValue().text(); }
};

}  // namespace sorvane::testing
