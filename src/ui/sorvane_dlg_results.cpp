// The result list of the main window, its counters and the options a
// search run takes.
#include <QLabel>
#include <QPushButton>

#include "results/result_list_view.h"
#include "results/result_model.h"
#include "texts/resource_ids.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {
namespace {

QString Count(int value) {
    return QString::number(value);
}

}  // namespace

// The model must exist before the view, which is built on a reference to it, and m_client before
// both the view and its place in the layout.
void CSorvaneDlg::CreateResultList() {
    m_model = new ResultModel(m_services, this);
    m_list = new ResultListView(*m_model, m_client);
    m_layout.Add(m_list, ids::kResultList, QRect(7, 122, 400, 134));
    ConnectResultList();
}

void CSorvaneDlg::RefreshCounters() {
    const int rows = m_model->rowCount();
    m_foundValue->setText(Count(rows));
    m_selectedValue->setText(Count(m_list->SelectedRowCount()));
    // Clearing is offered only for a list with rows and no search running, so OnRunFinished calls
    // this again to enable the button.
    m_tabs->SearchPage().ClearResultsButton()->setEnabled(rows > 0 && !IsSearchRunning());
}

// The model is emptied first so that the counters read 0 rows. The searched figure is read from
// the run's state, not set to zero.
void CSorvaneDlg::ClearResults() {
    m_model->Clear();
    RefreshCounters();
    m_searchedValue->setText(Count(SearchedCount()));
}

SearchOptions CSorvaneDlg::ReadSearchOptions() const {
    SearchOptions options;
    m_tabs->ReadInto(options);
    return options;
}

}  // namespace sorvane
