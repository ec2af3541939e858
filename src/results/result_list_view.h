#pragma once

#include <QTreeView>

namespace sorvane {

class ResultModel;

// The seven-column report view of the found entries (control 130): any
// number of rows selectable, full-row selection, a clickable header, columns
// created at width 0 until the stored widths are applied.
class ResultListView : public QTreeView {
    Q_OBJECT

public:
    ResultListView(ResultModel& model, QWidget* parent = nullptr);

    ResultModel& Model() const { return m_model; }
    int SelectedRowCount() const;
    // Rows selected, in ascending list position.
    std::vector<int> SelectedRows() const;
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;

private:
    ResultModel& m_model;
};

}  // namespace sorvane
