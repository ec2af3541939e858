/*
 * Carries settings between the window's controls and a StoredSettings record. CollectSettings
 * takes the whole snapshot, while the way back is split: LoadHistories fills the drop-down lists
 * and ApplyOptionSettings sets the option controls. Rectangle, column widths, page and language
 * are only collected here, not restored.
 */
#include "ui/settings_controls.h"

#include "results/result_list_view.h"
#include "settings/history_list.h"
#include "ui/date_size_page.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {

StoredSettings CollectSettings(const CSorvaneDlg& window) {
    const CSorvaneTabs& tabs = window.Tabs();
    const CSearch& search = tabs.SearchPage();
    const CSearchInFiles& content = tabs.SearchInFilesPage();
    StoredSettings s;
    s.patterns = SaveHistoryList(*search.PatternBox());
    s.locations = SaveHistoryList(*search.LocationsBox());
    s.contents = SaveHistoryList(*content.ContentBox());

    // This is the normal rectangle even while the window is maximized, so the maximized state is
    // kept beside it.
    const QRect normal = window.StoredRect();
    s.rectX = normal.x();
    s.rectY = normal.y();
    s.rectCX = normal.width();
    s.rectCY = normal.height();
    s.maximized = window.ShowState() == 2;
    for (int column = 0; column < kColumnCount; ++column)
        s.columnWidths[column] = window.ResultList().ColumnWidth(column);

    tabs.ReadInto(s.options);
    // The pickers always show a date.
    s.hasDateFrom = true;
    s.hasDateTo = true;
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
    // Works on a copy, so missing dates can be filled in without touching the caller's record.
    SearchOptions options = s.options;
    // A date the store lacks leaves its pickers as they are.
    if (!s.hasDateFrom)
        options.dateFrom = tabs.DateSizePage().DateFrom();
    // Each date stands alone: with hasDateFrom true and hasDateTo false, the first comes from the
    // record and the second is the picker's own value written back.
    if (!s.hasDateTo)
        options.dateTo = tabs.DateSizePage().DateTo();
    tabs.Apply(options);
}

}  // namespace sorvane
