#pragma once

#include <QHeaderView>
#include <QTableView>

#include <vector>

namespace sorvane {

class ResultModel;

// The seven-column report view of the found entries (control 130): any
// number of rows selectable, full-row selection, a clickable header, columns
// created at width 0 until the stored widths are applied. A table view, not a
// tree: it keeps no layout item per row, so appending to a list of a million
// rows costs time by the rows appended, not by the rows held.
class ResultListView : public QTableView {
    Q_OBJECT

public:
    ResultListView(ResultModel& model, QWidget* parent = nullptr);

    ResultModel& Model() const { return m_model; }
    // The column header.
    QHeaderView* header() const { return horizontalHeader(); }
    int SelectedRowCount() const;
    // Rows selected, in ascending list position.
    std::vector<int> SelectedRows() const;
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;

private:
    ResultModel& m_model;
};

}  // namespace sorvane
