// What the main window's commands and the result list do: sorting by a
// header click, the item actions on the selected rows, and the Examples
// message.
#include <QHeaderView>

#include "results/item_actions.h"
#include "results/result_list_view.h"
#include "texts/text_ids.h"
#include "ui/examples_message.h"
#include "ui/sorvane_dlg.h"

namespace sorvane {

void CSorvaneDlg::ConnectResultList() {
    connect(m_list->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortByColumn(column); });
    connect(m_list, &ResultListView::LeftClicked, this, [this] { RefreshCounters(); });
    connect(m_list, &ResultListView::RightClicked, this,
            [this](QPoint globalPos) { ShowContextMenu(globalPos); });
    connect(m_list, &ResultListView::RowDoubleClicked, this,
            [this](int row) { Actions().OpenRow(row); });
    connect(m_list, &ResultListView::DragRequested, this, [this] { Actions().DragSelected(); });
}

ItemActions CSorvaneDlg::Actions() {
    return ItemActions(*m_list, m_services, this);
}

void CSorvaneDlg::SortByColumn(int column) {
    m_sort.SortByColumn(*m_list, column);
}

void CSorvaneDlg::ResetSort() {
    // Called at each search start, where the run takes the language of this
    // moment for its date texts: sorting reads them in that language's layout.
    m_sort.Reset(*m_list->header(), m_languageName);
}

void CSorvaneDlg::OpenSelected() {
    Actions().OpenSelected(KeptText(ids::kTextExecuteFiles));
}

void CSorvaneDlg::ShowExamples() {
    sorvane::ShowExamples(this, m_services, m_languageName, m_examplesOpen);
}

}  // namespace sorvane
