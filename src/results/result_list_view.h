#pragma once

#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QTableView>

#include <array>
#include <vector>

#include "engine/result_row.h"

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
    // A width equal to the column's default stands for the default, which
    // SetDefaultColumnWidths may have widened to hold the title; so does a
    // width below 0 or above kMostScreenWidths times the widest screen.
    void SetColumnWidth(int column, int width);
    static constexpr int kMostScreenWidths = 10;
    // The default widths of columns 0 to 6 and what each default becomes:
    // wide enough for the column's title in every language.
    void SetDefaultColumnWidths(const std::array<int, kColumnCount>& defaults,
                                const std::array<int, kColumnCount>& fitted);
    // The height that shows the header and `rows` rows with a horizontal
    // scroll bar below them.
    int HeightForRows(int rows) const;
    int ColumnWidth(int column) const;
    // The selection mark: the anchor row of the selection (the row last
    // clicked or moved to without Shift; a Shift+click range keeps it), else
    // the current row; -1 when there is none.
    int SelectionMarkRow() const;
    // Sets the list's selection; the column header keeps its own, empty one.
    void setSelectionModel(QItemSelectionModel* selectionModel) override;

signals:
    // A left click anywhere in the list, after the selection has followed it.
    void LeftClicked();
    // The context menu asked for at `globalPos`: a right click, after the
    // selection has followed it, or the Menu key or Shift+F10, at the current
    // row (selected first when no row is).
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
    // The Menu key or Shift+F10: the current row selected when none is, then
    // RightClicked below it.
    void RequestKeyboardMenu();
    // Where a menu opened from the keyboard stands: below the current row's
    // first cell, or at the list's top left.
    QPoint KeyboardMenuPos() const;

    ResultModel& m_model;
    std::array<int, kColumnCount> m_defaultWidths{};
    std::array<int, kColumnCount> m_fittedWidths{};
    // A Menu key press already opened the menu; the context-menu event the
    // window system sends for the same press is not another request.
    bool m_menuKeyHandled = false;
    // The column header's own selection, which stays empty.
    QItemSelectionModel* m_headerSelection = nullptr;
    // The selection mark: the row of the last click or key move that did not
    // extend the selection (a Shift+click range keeps it at its anchor).
    mutable QPersistentModelIndex m_selectionMark;
};

}  // namespace sorvane
