#pragma once

#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QTableView>

#include <vector>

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
    // The selection mark: the anchor row of the selection (the row last
    // clicked or moved to without Shift; a Shift+click range keeps it), else
    // the current row; -1 when there is none.
    int SelectionMarkRow() const;

signals:
    // A left click anywhere in the list, after the selection has followed it.
    void LeftClicked();
    // A right click (only the mouse; the context-menu key gives nothing) at
    // `globalPos`, after the selection has followed it.
    void RightClicked(QPoint globalPos);
    // A left double click on row `row`.
    void RowDoubleClicked(int row);
    // A left-button drag of the selected rows has begun.
    void DragRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    ResultModel& m_model;
    // The selection mark: the row of the last click or key move that did not
    // extend the selection (a Shift+click range keeps it at its anchor).
    mutable QPersistentModelIndex m_selectionMark;
};

}  // namespace sorvane
