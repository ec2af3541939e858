// The result list of the main window, its counters and the reading of the
// option controls into the record a search run takes.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "results/result_list_view.h"
#include "results/result_model.h"
#include "texts/resource_ids.h"
#include "ui/date_size_page.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {
namespace {

QString Count(int value) {
    return QString::number(value);
}

std::string BoxText(const QComboBox& box) {
    return QFile::encodeName(box.currentText()).toStdString();
}

std::uint32_t SizeField(const QLineEdit& edit) {
    return ParseSizeField(edit.text().toStdString());
}

int Unit(const QComboBox& list) {
    return list.currentIndex() < 0 ? kNoUnit : list.currentIndex();
}

}  // namespace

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
    m_tabs->SearchPage().ClearResultsButton()->setEnabled(rows > 0 && !IsSearchRunning());
}

void CSorvaneDlg::ClearResults() {
    m_model->Clear();
    RefreshCounters();
    m_searchedValue->setText(Count(SearchedCount()));
}

SearchOptions CSorvaneDlg::ReadSearchOptions() const {
    const CSearch& search = m_tabs->SearchPage();
    const CDateSize& dateSize = m_tabs->DateSizePage();
    const CSearchInFiles& content = m_tabs->SearchInFilesPage();
    SearchOptions options;
    options.patternText = BoxText(*search.PatternBox());
    options.locationsText = BoxText(*search.LocationsBox());
    options.searchForFolders = search.SearchForFolders()->isChecked();
    options.searchOnlyFolders = search.SearchOnlyFolders()->isChecked();
    options.noSubdirectory = search.NoSubdirectory()->isChecked();
    options.matchCase = search.MatchCase()->isChecked();
    options.searchOnlyTitle = search.SearchOnlyTitle()->isChecked();
    options.searchForDate = dateSize.SearchForDate()->isChecked();
    options.dateFrom = dateSize.DateFrom();
    options.dateTo = dateSize.DateTo();
    options.searchForSize = dateSize.SearchForSize()->isChecked();
    options.sizeFrom = SizeField(*dateSize.SizeFrom());
    options.sizeFromUnit = Unit(*dateSize.SizeFromUnit());
    options.sizeTo = SizeField(*dateSize.SizeTo());
    options.sizeToUnit = Unit(*dateSize.SizeToUnit());
    options.searchContent = content.SearchContent()->isChecked();
    options.contentText = BoxText(*content.ContentBox());
    options.contentMatchCase = content.ContentMatchCase()->isChecked();
    return options;
}

}  // namespace sorvane
