#include "results/result_list_view.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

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

// The width of the widest screen; 0 while there is none (then no width is
// too large).
int WidestScreenWidth() {
    int widest = 0;
    for (const QScreen* screen : QGuiApplication::screens())
        widest = std::max(widest, screen->geometry().width());
    return widest;
}

}  // namespace

ResultListView::ResultListView(ResultModel& model, QWidget* parent)
    : QTableView(parent), m_model(model) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab and Shift+Tab leave the list; the arrow keys move inside it.
    setTabKeyNavigation(false);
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
    if (column >= 0 && column < kColumnCount) {
        // A width no screen can show (a hand-edited store) would hide the
        // column for good: the column gets its default. 0 is a column
        // dragged shut.
        const int widest = WidestScreenWidth();
        if (width < 0 || (widest > 0 && width > kMostScreenWidths * widest))
            width = m_defaultWidths[column];
        if (width == m_defaultWidths[column] && width > 0)
            width = m_fittedWidths[column];
    }
    horizontalHeader()->resizeSection(column, std::max(width, 0));
}

void ResultListView::SetDefaultColumnWidths(const std::array<int, kColumnCount>& defaults,
                                            const std::array<int, kColumnCount>& fitted) {
    m_defaultWidths = defaults;
    m_fittedWidths = fitted;
}

int ResultListView::HeightForRows(int rows) const {
    return 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
           rows * verticalHeader()->defaultSectionSize() +
           horizontalScrollBar()->sizeHint().height();
}

int ResultListView::ColumnWidth(int column) const {
    return horizontalHeader()->sectionSize(column);
}

void ResultListView::setSelectionModel(QItemSelectionModel* selectionModel) {
    QTableView::setSelectionModel(selectionModel);
    // Whenever the column header paints, it asks its selection model whether
    // each column is wholly selected, and with many selected rows that
    // question walks every row: a header click with a million rows selected
    // spent a tenth of a second on it. Only rows are ever selected here and
    // the header highlights nothing, so it gets a selection of its own that
    // stays empty.
    QHeaderView* columns = horizontalHeader();
    if (selectionModel == nullptr || columns == nullptr)
        return;
    QItemSelectionModel* previous = m_headerSelection;
    m_headerSelection = new QItemSelectionModel(selectionModel->model(), columns);
    columns->setSelectionModel(m_headerSelection);
    delete previous;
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
    if (event->reason() == QContextMenuEvent::Mouse) {
        emit RightClicked(event->globalPos());
    } else if (m_menuKeyHandled) {
        m_menuKeyHandled = false;
    } else {
        RequestKeyboardMenu();
    }
}

void ResultListView::RequestKeyboardMenu() {
    // Tab into the list leaves its focused row unselected; the menu is for
    // that row then, selected first as a click on it selects it.
    const QModelIndex current = currentIndex();
    if (SelectedRowCount() == 0 && current.isValid()) {
        selectionModel()->select(current,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_selectionMark = current;
    }
    emit RightClicked(KeyboardMenuPos());
}

QPoint ResultListView::KeyboardMenuPos() const {
    const QModelIndex current = currentIndex();
    QPoint pos;
    if (current.isValid()) {
        const QRect cell = visualRect(model()->index(current.row(), 0));
        pos = viewport()->rect().intersects(cell) ? cell.bottomLeft() : QPoint();
    }
    return viewport()->mapToGlobal(pos);
}

void ResultListView::keyPressEvent(QKeyEvent* event) {
    // The Menu key and Shift+F10 open the context menu, as a right click
    // does; some window systems also send a context-menu event for the Menu
    // key, which then opens nothing more.
    const bool menuKey = event->key() == Qt::Key_Menu;
    m_menuKeyHandled = menuKey;
    if (menuKey || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        event->accept();
        RequestKeyboardMenu();
        return;
    }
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
