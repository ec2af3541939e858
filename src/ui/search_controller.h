#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "engine/search_context.h"
#include "engine/search_options.h"
#include "search_run/search_run.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace sorvane {

class CSorvaneTabs;
class PlatformServices;
class ResultListView;
class ResultModel;

// Makes the work a run does on its worker from what the controls held at
// the start, prepared as PrepareSearch does: the options, their parsed
// pattern and the run's language.
using SearchWorkFactory = std::function<SearchRun::Work(SearchContext context)>;

// The work of a real search: the walk over the options' locations.
SearchRun::Work MakeWalkWork(SearchContext context);

// The parts of the main window a search reads and shows itself on.
struct SearchControls {
    CSorvaneTabs& tabs;
    ResultModel& model;
    ResultListView& list;
    QPushButton& searchButton;
    QLabel& foundValue;
    QLabel& selectedValue;
    QLabel& searchedValue;
    QLineEdit& statusLine;
    // The window's kept text for a text id, in its current language.
    std::function<QString(int)> keptText;
    // The window's current language.
    std::function<std::string()> language;
};

// One search at a time, from the Search button to the end of the run: takes
// the options from the pages, locks them while the run lasts, hands the
// rows to the list, keeps the Found, Selected and Searched counters and the
// status line (which ends with how many folders and files the last run could
// not search, when there were any), and carries out what was asked while the run was stopping
// (empty the list, close the window). The work itself comes from the
// factory the window's creator gave.
class SearchController : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of the messages the controller shows.
    SearchController(SearchControls controls, PlatformServices& services,
                     SearchWorkFactory makeWork, QWidget& window);

    // The Search button and Enter: starts a search, or asks the running one
    // to stop (a press while running never starts another).
    void StartOrStop();
    // Escape and a second press: asks a running search to stop.
    void Stop();
    bool IsRunning() const { return m_run.IsRunning(); }
    // The close path while a search runs: stop, and once stopped ask for
    // the window to close (CloseRequested).
    void StopAndClose();
    // The "R" button and Clear History: empties the list now, and a running
    // search is asked to stop and to empty the list once stopped (its
    // controls stay locked until then).
    void StopAndClearResults();
    // Shows the Found and Selected counts of the list; "R" is enabled
    // exactly when the list has rows and no search runs.
    void RefreshCounters();
    // Empties the list, refreshes the counters and shows the searched count.
    void ClearResults();
    // After the options were set anew (a loaded search file): while a
    // search runs, they stay locked until it has ended.
    void KeepLockedWhileRunning();
    // Puts the status line and the Search button's text of the current
    // language on for the present state (running or not).
    void ApplyTexts();
    // Every option control read into one record, as a search run takes it.
    SearchOptions ReadOptions() const;

signals:
    // The list was emptied for a new run or by the "R" button: its sort
    // order no longer applies.
    void ListReset();
    // A run stopped for closing has ended: the window may close now.
    void CloseRequested();
    // The counters were refreshed, at the start and end of a run among
    // other times: what depends on the rows and the run may follow.
    void CountersRefreshed();

private:
    // Whether a box's text cannot be compiled in its mode: then says why in
    // a message and puts the focus into that box, its page shown.
    bool RefusedPattern();
    void EnableSearchControls(bool enable);
    void OnProgress(qint64 found, qint64 searched, qint64 notSearched, const QString& currentPath);
    // Shows text `textId`, then `path` if any, then the count of what could
    // not be searched if there was any, in the current language.
    void ShowStatus(int textId, const QString& path = {});
    void OnFinished(bool stopped);

    SearchControls m_controls;
    PlatformServices& m_services;
    SearchWorkFactory m_makeWork;
    QWidget& m_window;
    SearchRun m_run;
};

}  // namespace sorvane
