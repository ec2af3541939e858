#pragma once

#include <string_view>

#include "engine/row_order.h"

class QHeaderView;

namespace sorvane {

class ResultListView;

// The sort state of the result list and the header click that uses it:
// repeated clicks on one column alternate between its two orders, a click on
// another column starts that column with its first order. The date layout is
// the one of the language the rows were made with, taken at each Reset.
class ColumnSort {
public:
    // Header click on `column`: advances the state, sorts every row of the
    // list (rows keep their selection) and shows the indicator.
    void SortByColumn(ResultListView& list, int column);
    // A search start (or the list being cleared): the next click is a first
    // click on any column, the indicator goes, and dates are read in the
    // layout of `rowsLanguage` from now on.
    void Reset(QHeaderView& header, std::string_view rowsLanguage);

    int Column() const { return m_column; }

private:
    int m_column = 0;
    int m_previousColumn = 0;
    bool m_firstClick = false;
    DateLayout m_layout = DateLayout::YearFirst;
};

// Shows the indicator on `column` only (down after a first click, up after
// the other), or on no column with `clear` or when the list has no rows.
void ShowSortIndicator(ResultListView& list, int column, bool firstClick, bool clear);

}  // namespace sorvane
