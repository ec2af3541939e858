#include "results/column_sort.h"

#include <QHeaderView>

#include "results/result_list_view.h"
#include "results/result_model.h"
#include "results/row_sort.h"

namespace sorvane {

void ColumnSort::SortByColumn(ResultListView& list, int column) {
    m_column = column;
    if (column != m_previousColumn)
        m_firstClick = false;
    m_previousColumn = column;
    m_firstClick = !m_firstClick;
    ResultModel& model = list.Model();
    model.Permute(SortedRowOrder(model.Store(), {column, m_firstClick}, m_layout));
    ShowSortIndicator(list, column, m_firstClick, false);
}

void ColumnSort::Reset(QHeaderView& header, std::string_view rowsLanguage) {
    m_firstClick = false;
    m_layout = DateLayoutFor(rowsLanguage);
    header.setSortIndicator(-1, Qt::AscendingOrder);
}

void ShowSortIndicator(ResultListView& list, int column, bool firstClick, bool clear) {
    QHeaderView& header = *list.header();
    if (clear || list.Model().rowCount() == 0) {
        header.setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    // The header draws Qt::AscendingOrder as the arrow pointing down. The
    // arrow follows the click, not the column's kind: down on a first click.
    header.setSortIndicator(column, firstClick ? Qt::AscendingOrder : Qt::DescendingOrder);
}

}  // namespace sorvane
