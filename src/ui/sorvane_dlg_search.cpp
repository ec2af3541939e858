// The main window's search run: starting, stopping and ending a search. The
// walk runs on the search run's worker; this file only moves the options in
// and the rows, counters and the end of the run out to the controls.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <initializer_list>

#include "engine/directory_walk.h"
#include "platform/shell/platform_services.h"
#include "results/result_model.h"
#include "settings/history_list.h"
#include "texts/language_texts.h"
#include "texts/resource_ids.h"
#include "texts/text_ids.h"
#include "ui/date_size_page.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {

void CSorvaneDlg::OnSearch() {
    if (m_run.IsRunning()) {
        m_run.Stop();
        return;
    }
    CSearch& search = m_tabs->SearchPage();
    // An empty location box asks for a folder first; the run starts whether
    // or not one was chosen (and then finds nothing).
    if (search.LocationsBox()->currentText().isEmpty())
        search.BrowseForLocation(false);

    EnableSearchControls(false);
    ResetSort();
    AddToHistory(*search.PatternBox(), search.PatternBox()->currentText());
    AddToHistoryIgnoreCase(*search.LocationsBox(), search.LocationsBox()->currentText());
    QComboBox& content = *m_tabs->SearchInFilesPage().ContentBox();
    AddToHistory(content, content.currentText());
    m_model->Clear();

    // The whole record is taken once: the controls stay locked while the
    // worker runs, so nothing it reads can change under it.
    SearchOptions options = ReadSearchOptions();
    NamePattern pattern = ParseNamePattern(options.patternText, options.matchCase);
    const std::string runLanguage = m_languageName;
    m_run.Start(MakeSearchWork(std::move(options), std::move(pattern), runLanguage), runLanguage);
    RefreshCounters();
    m_statusLine->setText(KeptText(ids::kTextSearchInProgress));
}

SearchRun::Work CSorvaneDlg::MakeSearchWork(SearchOptions options, NamePattern pattern,
                                            std::string runLanguage) {
    return [options = std::move(options), pattern = std::move(pattern),
            runLanguage = std::move(runLanguage)](SearchSink& sink) {
        RunSearch(options, pattern, runLanguage, sink);
    };
}

void CSorvaneDlg::RequestStop() {
    m_run.Stop();
}

bool CSorvaneDlg::IsSearchRunning() const {
    return m_run.IsRunning();
}

void CSorvaneDlg::RequestStopAndClose() {
    m_run.State().closeAfterStop = true;
    m_run.Stop();
}

void CSorvaneDlg::RequestStopAndClear() {
    if (!m_run.IsRunning())
        return;
    m_run.State().clearAfterStop = true;
    m_run.Stop();
}

void CSorvaneDlg::OnClearResultsButton() {
    RequestStopAndClear();
    ClearResults();
    ResetSort();
}

int CSorvaneDlg::SearchedCount() const {
    return static_cast<int>(m_run.State().searchedCount.load());
}

void CSorvaneDlg::EnableSearchControls(bool enable) {
    CSearch& search = m_tabs->SearchPage();
    CDateSize& dateSize = m_tabs->DateSizePage();
    CSearchInFiles& files = m_tabs->SearchInFilesPage();
    // The controls that depend on nothing but the lock.
    for (QWidget* control : std::initializer_list<QWidget*>{
             search.PatternBox(), search.LocationsBox(), search.BrowseButton(),
             search.AppendButton(), search.SearchForFolders(), search.NoSubdirectory(),
             search.MatchCase(), search.SearchOnlyTitle(), dateSize.SearchForDate(),
             dateSize.SearchForSize(), files.SearchContent()})
        control->setEnabled(enable);
    if (enable) {
        // The dependent controls follow their check boxes again.
        search.SearchOnlyFolders()->setEnabled(search.SearchForFolders()->isChecked());
        dateSize.UpdateControls();
        files.UpdateControls();
    } else {
        search.SearchOnlyFolders()->setEnabled(false);
        for (QWidget* control : std::initializer_list<QWidget*>{
                 dateSize.DateFromPicker(), dateSize.DateToPicker(), dateSize.TimeFromPicker(),
                 dateSize.TimeToPicker(), dateSize.TodayButton(), dateSize.SizeFrom(),
                 dateSize.SizeTo(), dateSize.SizeFromUnit(), dateSize.SizeToUnit(),
                 files.ContentBox(), files.ContentMatchCase()})
            control->setEnabled(false);
    }
    m_searchButton->setText(KeptText(enable ? ids::kTextSearchButton : ids::kTextCancel));
}

void CSorvaneDlg::OnRunProgress(qint64 found, qint64 searched, const QString& currentPath) {
    m_foundValue->setText(QString::number(found));
    m_searchedValue->setText(QString::number(searched));
    if (!currentPath.isEmpty())
        m_statusLine->setText(KeptText(ids::kTextSearchInProgress) + QLatin1Char(' ') +
                              currentPath);
}

void CSorvaneDlg::OnRunFinished(bool stopped) {
    const SearchRunState& state = m_run.State();
    m_statusLine->setText(KeptText(ids::kTextReady));
    EnableSearchControls(true);
    RefreshCounters();
    if (state.closeAfterStop) {
        close();
        return;
    }
    if (state.clearAfterStop)
        ClearResults();
    if (!stopped && m_model->rowCount() == 0)
        m_services.ShowMessage(
            this, QString::fromStdString(LoadLanguageString(m_languageName, ids::kTextNoResults)),
            PlatformServices::MessageKind::Information);
}

}  // namespace sorvane
