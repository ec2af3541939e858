#include "ui/settings_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

#include "results/result_list_view.h"
#include "settings/history_list.h"
#include "ui/date_size_page.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {
namespace {

// A size edit's number as the store keeps it: 0 when it holds none.
int SizeNumber(const QLineEdit& edit) {
    return static_cast<int>(ParseSizeField(edit.text().toStdString()));
}

void SetPickers(QDateEdit& date, QTimeEdit& time, const std::optional<LocalDateTime>& value) {
    if (!value)
        return;
    date.setDate(QDate(value->year, value->month, value->day));
    time.setTime(QTime(value->hour, value->minute, value->second));
}

}  // namespace

StoredSettings CollectSettings(const CSorvaneDlg& window) {
    const CSorvaneTabs& tabs = window.Tabs();
    const CSearch& search = tabs.SearchPage();
    const CDateSize& dateSize = tabs.DateSizePage();
    const CSearchInFiles& content = tabs.SearchInFilesPage();
    StoredSettings s;
    s.patterns = SaveHistoryList(*search.PatternBox());
    s.locations = SaveHistoryList(*search.LocationsBox());
    s.contents = SaveHistoryList(*content.ContentBox());

    const QRect normal = window.NormalRect();
    s.rectX = normal.x();
    s.rectY = normal.y();
    s.rectCX = normal.width();
    s.rectCY = normal.height();
    s.maximized = window.ShowState() == 2;
    for (int column = 0; column < 7; ++column)
        s.columnWidths[column] = window.ResultList().ColumnWidth(column);

    s.searchForFolders = search.SearchForFolders()->isChecked();
    s.searchOnlyFolders = search.SearchOnlyFolders()->isChecked();
    s.noSubdirectory = search.NoSubdirectory()->isChecked();
    s.matchCase = search.MatchCase()->isChecked();
    s.searchOnlyTitle = search.SearchOnlyTitle()->isChecked();
    s.searchForDate = dateSize.SearchForDate()->isChecked();
    s.dateFrom = dateSize.DateFrom();
    s.dateTo = dateSize.DateTo();
    s.searchForSize = dateSize.SearchForSize()->isChecked();
    s.sizeFrom = SizeNumber(*dateSize.SizeFrom());
    s.sizeFromUnit = dateSize.SizeFromUnit()->currentIndex();
    s.sizeTo = SizeNumber(*dateSize.SizeTo());
    s.sizeToUnit = dateSize.SizeToUnit()->currentIndex();
    s.searchContent = content.SearchContent()->isChecked();
    s.contentMatchCase = content.ContentMatchCase()->isChecked();
    s.currentTab = tabs.currentIndex();
    s.language = window.LanguageName();
    return s;
}

void LoadHistories(CSorvaneTabs& tabs, const StoredSettings& s) {
    LoadHistoryList(*tabs.SearchPage().PatternBox(), s.patterns, HistoryOrder::AsStored);
    LoadHistoryList(*tabs.SearchPage().LocationsBox(), s.locations, HistoryOrder::AsStored);
    LoadHistoryList(*tabs.SearchInFilesPage().ContentBox(), s.contents, HistoryOrder::Sorted);
}

void ApplyOptionSettings(CSorvaneTabs& tabs, const StoredSettings& s) {
    CSearch& search = tabs.SearchPage();
    search.SearchForFolders()->setChecked(s.searchForFolders);
    search.SearchOnlyFolders()->setChecked(s.searchOnlyFolders);
    search.NoSubdirectory()->setChecked(s.noSubdirectory);
    search.MatchCase()->setChecked(s.matchCase);
    search.SearchOnlyTitle()->setChecked(s.searchOnlyTitle);
    search.UpdateControls();

    CDateSize& dateSize = tabs.DateSizePage();
    dateSize.SearchForDate()->setChecked(s.searchForDate);
    SetPickers(*dateSize.DateFromPicker(), *dateSize.TimeFromPicker(), s.dateFrom);
    SetPickers(*dateSize.DateToPicker(), *dateSize.TimeToPicker(), s.dateTo);
    dateSize.SearchForSize()->setChecked(s.searchForSize);
    dateSize.SizeFrom()->setText(QString::number(s.sizeFrom));
    dateSize.SizeFromUnit()->setCurrentIndex(s.sizeFromUnit);
    dateSize.SizeTo()->setText(QString::number(s.sizeTo));
    dateSize.SizeToUnit()->setCurrentIndex(s.sizeToUnit);
    dateSize.UpdateControls();

    CSearchInFiles& content = tabs.SearchInFilesPage();
    content.SearchContent()->setChecked(s.searchContent);
    content.ContentMatchCase()->setChecked(s.contentMatchCase);
    content.UpdateControls();
}

}  // namespace sorvane
