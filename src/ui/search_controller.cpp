// Starting, stopping and ending a search. The walk runs on the search run's
// worker; this file moves the options in and the rows, counters and the end
// of the run out to the controls.
#include "ui/search_controller.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

#include "engine/pattern_check.h"
#include "engine/walk/directory_walk.h"
#include "platform/shell/platform_services.h"
#include "results/result_list_view.h"
#include "results/result_model.h"
#include "settings/history_list.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {

SearchRun::Work MakeWalkWork(SearchContext context) {
    return [context = std::move(context)](SearchSink& sink) { RunSearch(context, sink); };
}

SearchController::SearchController(SearchControls controls, PlatformServices& services,
                                   SearchWorkFactory makeWork, QWidget& window)
    : QObject(&window),
      m_controls(std::move(controls)),
      m_services(services),
      m_makeWork(std::move(makeWork)),
      m_window(window) {
    connect(&m_run, &SearchRun::RowsArrived, this,
            [this](std::vector<ResultRow>* rows) { m_controls.model.AppendRows(*rows); });
    connect(&m_run, &SearchRun::ProgressChanged, this, &SearchController::OnProgress);
    connect(&m_run, &SearchRun::Finished, this, &SearchController::OnFinished);
}

void SearchController::StartOrStop() {
    if (m_run.IsRunning()) {
        m_run.Stop();
        return;
    }
    // A pattern that cannot be compiled stops the start before anything of
    // it happens: the controls, the histories and the list stay as they are.
    if (RefusedPattern())
        return;
    CSearch& search = m_controls.tabs.SearchPage();
    // An empty location box asks for a folder first; the run starts whether
    // or not one was chosen (and then finds nothing).
    if (search.LocationsBox()->currentText().isEmpty())
        search.BrowseForLocation(false);

    EnableSearchControls(false);
    emit ListReset();
    AddToHistory(*search.PatternBox(), search.PatternBox()->currentText());
    AddToHistoryIgnoreCase(*search.LocationsBox(), search.LocationsBox()->currentText());
    QComboBox& content = *m_controls.tabs.SearchInFilesPage().ContentBox();
    AddToHistory(content, content.currentText());
    m_controls.model.Clear();

    // The whole record is taken once: the controls stay locked while the
    // worker runs, so nothing it reads can change under it.
    const std::string runLanguage = m_controls.language();
    m_run.Start(m_makeWork(PrepareSearch(ReadOptions(), runLanguage, RunExtras{})), runLanguage);
    RefreshCounters();
    ShowStatus(ids::kTextSearchInProgress);
}

bool SearchController::RefusedPattern() {
    const std::optional<PatternProblem> problem = CheckPatterns(ReadOptions());
    if (!problem)
        return false;
    const bool content = problem->box == PatternProblem::Box::SearchContent;
    m_services.ShowMessage(
        &m_window, QString::fromStdString(PatternProblemMessage(*problem, m_controls.language())),
        PlatformServices::MessageKind::Error);
    QComboBox& box = content ? *m_controls.tabs.SearchInFilesPage().ContentBox()
                             : *m_controls.tabs.SearchPage().PatternBox();
    m_controls.tabs.SelectPage(content ? 2 : 0);
    box.setFocus(Qt::OtherFocusReason);
    return true;
}

void SearchController::Stop() {
    m_run.Stop();
}

void SearchController::StopAndClose() {
    m_run.State().closeAfterStop = true;
    m_run.Stop();
}

void SearchController::StopAndClearResults() {
    if (m_run.IsRunning()) {
        m_run.State().clearAfterStop = true;
        m_run.Stop();
        EnableSearchControls(false);
    }
    ClearResults();
    emit ListReset();
}

void SearchController::RefreshCounters() {
    const int rows = m_controls.model.rowCount();
    m_controls.foundValue.setText(QString::number(rows));
    m_controls.selectedValue.setText(QString::number(m_controls.list.SelectedRowCount()));
    m_controls.tabs.SearchPage().ClearResultsButton()->setEnabled(rows > 0 && !IsRunning());
    emit CountersRefreshed();
}

void SearchController::ClearResults() {
    m_controls.model.Clear();
    RefreshCounters();
    m_controls.searchedValue.setText(QString::number(m_run.State().searchedCount));
    // Once idle, the count of the last run goes with its rows; a running
    // search shows its own at the next refresh.
    SearchRunState& state = m_run.State();
    if (!IsRunning() && state.notSearchedCount != 0) {
        state.notSearchedCount = 0;
        ShowStatus(ids::kTextReady);
    }
}

void SearchController::KeepLockedWhileRunning() {
    if (IsRunning())
        EnableSearchControls(false);
}

void SearchController::ApplyTexts() {
    const bool running = IsRunning();
    ShowStatus(running ? ids::kTextSearchInProgress : ids::kTextReady);
    m_controls.searchButton.setText(
        m_controls.keptText(running ? ids::kTextCancel : ids::kTextSearchButton));
}

SearchOptions SearchController::ReadOptions() const {
    SearchOptions options;
    m_controls.tabs.ReadInto(options);
    return options;
}

void SearchController::EnableSearchControls(bool enable) {
    m_controls.tabs.LockForRun(!enable);
    m_controls.searchButton.setText(
        m_controls.keptText(enable ? ids::kTextSearchButton : ids::kTextCancel));
}

void SearchController::OnProgress(qint64 found, qint64 searched, qint64 /*notSearched*/,
                                  const QString& currentPath) {
    m_controls.foundValue.setText(QString::number(found));
    m_controls.searchedValue.setText(QString::number(searched));
    // The count of what could not be searched ends the line (ShowStatus).
    ShowStatus(ids::kTextSearchInProgress, currentPath);
}

void SearchController::ShowStatus(int textId, const QString& path) {
    QString text = m_controls.keptText(textId);
    if (!path.isEmpty())
        text += QLatin1Char(' ') + path;
    // At the end, where the line stays in view however long the path is.
    const std::int64_t notSearched = m_run.State().notSearchedCount;
    if (notSearched > 0)
        text += QStringLiteral(" \u2014 ") +
                m_controls.keptText(ids::kTextNotSearched)
                    .replace(QStringLiteral("%d"), QString::number(notSearched));
    m_controls.statusLine.setText(text);
}

void SearchController::OnFinished(bool stopped) {
    const SearchRunState& state = m_run.State();
    ShowStatus(ids::kTextReady);
    EnableSearchControls(true);
    RefreshCounters();
    if (state.closeAfterStop) {
        emit CloseRequested();
        return;
    }
    if (state.clearAfterStop)
        ClearResults();
    if (!stopped && m_controls.model.rowCount() == 0)
        m_services.ShowMessage(
            &m_window,
            QString::fromStdString(LoadLanguageString(m_controls.language(), ids::kTextNoResults)),
            PlatformServices::MessageKind::Information);
}

}  // namespace sorvane
