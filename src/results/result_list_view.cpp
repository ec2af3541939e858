#include "results/result_list_view.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

#include "results/result_model.h"

namespace sorvane {

namespace {

// The selected rows as sorted, non-overlapping [top, bottom] runs. Full-row
// selection keeps ranges per run of rows, so this stays cheap even when a
// million rows are selected (no index per row is made).
std::vector<std::pair<int, int>> SelectedRuns(const QItemSelectionModel* selection) {
    std::vector<std::pair<int, int>> runs;
    if (selection == nullptr)
        return runs;
    for (const QItemSelectionRange& range : selection->selection())
        if (range.isValid())
            runs.emplace_back(range.top(), range.bottom());
    std::sort(runs.begin(), runs.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& run : runs) {
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    return merged;
}

}  // namespace

ResultListView::ResultListView(ResultModel& model, QWidget* parent)
    : QTableView(parent), m_model(model) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setModel(&model);
    // Rows are dragged out to other programs, never dropped in.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);

    // A report list has no row numbers. Every row is as high as a line of
    // text, so the row header never measures rows one by one.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 4);

    QHeaderView* columns = horizontalHeader();
    columns->setHighlightSections(false);
    columns->setSectionsClickable(true);
    columns->setSectionsMovable(false);
    // Widths come from the stored settings; until then every column is 0 wide
    // and the last one does not stretch over the free space.
    columns->setStretchLastSection(false);
    columns->setMinimumSectionSize(0);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The window sorts on a header click and places the indicator itself;
    // until the first click none is shown.
    columns->setSortIndicatorShown(true);
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    for (int column = 0; column < model.columnCount(); ++column)
        columns->resizeSection(column, 0);
}

int ResultListView::SelectedRowCount() const {
    int count = 0;
    for (const auto& [top, bottom] : SelectedRuns(selectionModel()))
        count += bottom - top + 1;
    return count;
}

std::vector<int> ResultListView::SelectedRows() const {
    std::vector<int> rows;
    for (const auto& [top, bottom] : SelectedRuns(selectionModel()))
        for (int row = top; row <= bottom; ++row)
            rows.push_back(row);
    return rows;
}

void ResultListView::SetColumnWidth(int column, int width) {
    horizontalHeader()->resizeSection(column, std::max(width, 0));
}

int ResultListView::ColumnWidth(int column) const {
    return horizontalHeader()->sectionSize(column);
}

int ResultListView::SelectionMarkRow() const {
    if (m_selectionMark.isValid())
        return m_selectionMark.row();
    // A selection made by the program, not by a click or key: its current row.
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

QItemSelectionModel::SelectionFlags ResultListView::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
    // A command that extends from the anchor (Shift) carries Current; any
    // other that changes the selection starts from this row.
    if (index.isValid() && command != QItemSelectionModel::NoUpdate &&
        !(command & QItemSelectionModel::Current))
        m_selectionMark = index;
    return command;
}

void ResultListView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit LeftClicked();
}

void ResultListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit RowDoubleClicked(index.row());
}

void ResultListView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        emit RightClicked(event->globalPos());
}

void ResultListView::keyPressEvent(QKeyEvent* event) {
    // The view would put the current cell's text on the clipboard, over the
    // file list the window has just put there.
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ResultListView::startDrag(Qt::DropActions) {
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        emit DragRequested();
}

}  // namespace sorvane
