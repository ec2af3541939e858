#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QRect>
#include <QTimer>

#include <map>
#include <optional>
#include <string>

#include "engine/search_options.h"
#include "results/column_sort.h"
#include "search_run/search_run.h"
#include "settings/ini/settings_store.h"
#include "settings/ini/stored_settings.h"
#include "ui/dialog_units.h"
#include "ui/qt_translations.h"
#include "ui/template_layout.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sorvane {

class CSorvaneTabs;
class ItemActions;
class MainMenu;
class PlatformServices;
class ResultListView;
class ResultModel;

// The main window (dialog 160): the tab control with the option pages, the
// Search button, the counters, the result list and the status line, placed
// at their template rectangles (grown where a text of any language needs
// more room in the font in use) and kept anchored to the window's edges by
// LayoutMainWindow. Its central widget holds the controls by absolute
// position; every control's objectName is its resource number.
//
// The search run, the menus, the list actions and the settings store live in
// files of their own (sorvane_dlg_<concern>.cpp); the virtual ones among them
// let tests stand in for a search.
class CSorvaneDlg : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window: controls, pages, columns, language, anchors,
    // default settings, counters; then starts timer 0.
    explicit CSorvaneDlg(PlatformServices& services, QWidget* parent = nullptr);
    ~CSorvaneDlg() override;

    // Language (sorvane_dlg_language.cpp).
    // Puts the texts of the current language on every control, the tabs,
    // the column titles and the window, and refreshes the kept texts.
    void ApplyLanguage();
    // The text kept by the last ApplyLanguage for `textId`; empty if none.
    QString KeptText(int textId) const;
    const std::string& LanguageName() const { return m_languageName; }
    void SetLanguageName(std::string name) { m_languageName = std::move(name); }

    // Result list and counters (sorvane_dlg_results.cpp).
    // Found and Selected values from the list; "R" enabled exactly when the
    // list has rows and no search runs.
    void RefreshCounters();
    // Empties the list, refreshes the counters and shows the searched count.
    void ClearResults();
    // Every option control read into one record, as a search run takes it.
    SearchOptions ReadSearchOptions() const;

    // List commands of the context menu (sorvane_dlg_actions.cpp): 33009
    // Copy, 33010 Delete (`shift`: delete for good), 33011 Open, 33012
    // Properties, 33013 Show Folder; other numbers do nothing.
    void RunListCommand(int command, bool shift);

    // Pages.
    // Makes option page `index` current and gives it the keyboard focus.
    void SelectPage(int index);

    // Layout and window values (sorvane_dlg_layout.cpp).
    // Places every control for the current client size.
    void LayoutMainWindow();
    // The window's last outer rectangle in its restored state, as it is
    // stored; maximizing and restoring leave it as it is.
    QRect NormalRect() const { return m_normalRect; }
    // Places the restored window at the outer rectangle `outer` (the frame
    // counted as far as it is known yet) and makes it the normal rectangle.
    void SetNormalRect(const QRect& outer) { PlaceWindow(outer, outer); }
    // Places the restored window at the outer rectangle `shown` but keeps
    // `kept` as the normal rectangle until the user next moves or sizes the
    // window (a stored place that no screen shows any more).
    void PlaceWindow(const QRect& kept, const QRect& shown);
    // The outer rectangle the restored window stands at (or will, once a
    // maximized one is restored).
    QRect RestoredRect() const { return m_restoreRect.isValid() ? m_restoreRect : frameGeometry(); }
    // Kind of the last size change: 0 restored, 1 minimized, 2 maximized.
    int ShowState() const { return m_showState; }
    void SetShowState(int state) { m_showState = state; }
    // While set (the settings being read), size changes leave the show state
    // alone and ApplyLanguage does not hide and re-show the window.
    void SetLoading(bool loading) { m_loading = loading; }
    bool IsLoading() const { return m_loading; }
    // Timer 0: fires once after the waiting events; maximizes the window
    // when the show state is 2 and gives it the focus.
    void StartTimer0();

    // The single close path (Exit, the close box, Alt+F4): while a search
    // runs only asks it to stop and close afterwards and returns false;
    // otherwise writes the settings and returns true (the window may close).
    bool CloseMainWindow();

    // Controls, for the search run, the menus and the settings store.
    CSorvaneTabs& Tabs() const { return *m_tabs; }
    ResultListView& ResultList() const { return *m_list; }
    ResultModel& Results() const { return *m_model; }
    QPushButton& SearchButton() const { return *m_searchButton; }
    QLineEdit& StatusLine() const { return *m_statusLine; }
    QLabel& FoundValue() const { return *m_foundValue; }
    QLabel& SelectedValue() const { return *m_selectedValue; }
    QLabel& SearchedValue() const { return *m_searchedValue; }
    PlatformServices& Services() const { return m_services; }

    // Default column widths in pixels, columns 0 to 6.
    static constexpr auto kDefaultColumnWidths = StoredSettings::kDefaultColumnWidths;
    // The smallest outer size the user can drag the window to, at the
    // template's own font; it grows with the dialog units of a larger font
    // and with the room the texts need (MinimumOuterSize).
    static constexpr QSize kMinimumSize{590, 350};
    // The smallest outer size in the font in use: also the first-start size.
    QSize MinimumOuterSize() const;
    // How long a placement may take the window manager before the window's
    // reported rectangle counts as the user's again.
    static constexpr int kSettleMilliseconds = 1000;
    // How often timer 0 looks whether a placement is done before it maximizes.
    static constexpr int kPlacementPollMilliseconds = 20;

protected:
    // The search run (sorvane_dlg_search.cpp); virtual so tests can stand in.
    // The Search button and Enter: start a search, or stop the running one.
    virtual void OnSearch();
    // Escape while a search runs: ask it to stop.
    virtual void RequestStop();
    virtual bool IsSearchRunning() const;
    // Close while running: stop and close the window once stopped.
    virtual void RequestStopAndClose();
    // The "R" button: ask a running search to stop and to clear the list
    // once stopped, then ClearResults; also removes the sort indicator.
    virtual void OnClearResultsButton();
    // The number of entries the running search has examined; 0 idle.
    virtual int SearchedCount() const;
    // The work a run does on its worker: the walk over the options' locations.
    virtual SearchRun::Work MakeSearchWork(SearchOptions options, NamePattern pattern,
                                           std::string runLanguage);

    // The list keys, menus and settings (sorvane_dlg_actions.cpp,
    // sorvane_dlg_menu.cpp, sorvane_dlg_settings.cpp).
    // Enter with the list focused and rows selected.
    virtual void OpenSelected();
    // Any other key for the main window or its direct controls (not the
    // pages); true when handled, which consumes the key.
    virtual bool HandleWindowKey(QKeyEvent& event);
    // The menu bar titles and kept menu texts after a language change.
    virtual void ApplyMenuTexts();
    virtual void WriteAllSettings();

    // Settings store, search files and history (sorvane_dlg_settings.cpp).
    // Places the window and restores every option, the page, the column
    // widths and the language from the per-user store.
    void ReadAllSettings();
    // File menu "Load Settings" and "Save Settings".
    void LoadSearchFile();
    void SaveSearchFile();
    // Options menu "Clear History": empties the histories, resets every
    // option and asks a running search to stop and clear the list.
    void ClearHistory();

    // Sorting (sorvane_dlg_actions.cpp): forgets the sort direction and
    // removes the sort indicator from the header.
    void ResetSort();

    // Search run (sorvane_dlg_search.cpp): ask a running search to stop and
    // to empty the list once it has stopped.
    void RequestStopAndClear();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Distances measured once on the template-sized client area.
    struct AnchorOffsets {
        int searchRightGap = 0, searchTop = 0;
        int listWidthSlack = 0, listHeightSlack = 0;
        int statusLeft = 0, statusBottomGap = 0;
        int tabWidthSlack = 0, tabHeight = 0;
        int lineHeight = 0;
        int counterRightGap[6] = {};
        int counterTop[6] = {};
    };

    // Template rectangles of the counters (dialog units): the Found, Selected
    // and Searched captions, each followed by its value.
    static constexpr QRect kCounterRects[6] = {{359, 47, 48, 8}, {359, 57, 48, 8},
                                               {359, 71, 48, 8}, {359, 81, 48, 8},
                                               {359, 94, 48, 8}, {359, 105, 48, 8}};

    void CreateControls();
    void CreateResultList();
    // Result list glue (sorvane_dlg_actions.cpp): header clicks, mouse and
    // drag signals of the list.
    void ConnectResultList();
    void SortByColumn(int column);
    // Right click: counters, then the menu when rows are selected.
    void ShowContextMenu(QPoint globalPos);
    ItemActions Actions();
    QLabel* Counter(int id, const QString& text, QRect rect);
    // Grows the template where a text of any of the three languages needs
    // more room than it gives, and works out the minimum size from it.
    void FitTemplateToTexts();
    void RecordAnchorOffsets(QSize clientSize);
    void ApplyMinimumSize();
    // Gives a size asked for before the frame was known its outer meaning,
    // once the frame is known.
    void ApplyPendingOuterSize();
    void UpdateWindowState();
    // Puts the restored window at the outer rectangle `outer` and waits for
    // the window manager to carry that out.
    void PlaceRestored(const QRect& outer);
    // A move or size change of the restored window: the user's, which
    // renews the normal rectangle, or a step of a placement of ours.
    void NoteRestoredGeometry();
    bool PlacementDone() const;
    // The outer rectangle of the restored window, counted with its own frame.
    QRect RestoredOuterRect() const;
    // The window manager did not carry a placement out in time.
    void GiveUpPlacement();
    // The frame around the window as Qt knows it at this moment.
    QMargins FrameMargins() const;
    // Enter and Escape for the whole window, other keys outside the pages.
    bool PreTranslateKey(QKeyEvent& event, bool fromPage);
    // Focus to the window as a dialog takes it: back to the control that had
    // it last, else to the first control.
    void FocusWindow();
    QSize TemplateClientSize() const;

    PlatformServices& m_services;
    DialogUnits m_units;
    TemplateLayout m_layout{m_units};
    // The smallest client size (menu bar included) that shows every control
    // whole and the list's header with three rows.
    QSize m_minimumClient;
    std::string m_languageName;
    std::map<int, QString> m_keptTexts;
    QWidget* m_client = nullptr;
    ResultModel* m_model = nullptr;
    CSorvaneTabs* m_tabs = nullptr;
    QPushButton* m_searchButton = nullptr;
    ResultListView* m_list = nullptr;
    QLabel* m_foundCaption = nullptr;
    QLabel* m_foundValue = nullptr;
    QLabel* m_selectedCaption = nullptr;
    QLabel* m_selectedValue = nullptr;
    QLabel* m_searchedCaption = nullptr;
    QLabel* m_searchedValue = nullptr;
    QFrame* m_line = nullptr;
    QLineEdit* m_statusLine = nullptr;
    QLabel* m_grip = nullptr;
    AnchorOffsets m_anchors;
    ColumnSort m_sort;
    QRect m_normalRect;
    // Where the restored window stands when no placement is under way: the
    // normal rectangle, except while a stored place off the screens is kept.
    QRect m_restoreRect;
    // The outer rectangle of a placement the window manager has not yet
    // carried out; the moves and sizes it reports meanwhile are its steps,
    // not the user's. Given up after kSettleMilliseconds.
    std::optional<QRect> m_placedFrame;
    // A placement not carried out in time is asked for once more.
    bool m_placedAgain = false;
    QTimer m_settleTimer;
    // The frame around the restored window (a maximized one often has a
    // thinner one), once known.
    std::optional<QMargins> m_restoredFrame;
    // Outer size set by SetNormalRect while the frame was not known yet;
    // invalid once applied.
    QSize m_pendingOuterSize;
    int m_showState = 0;
    // The window's own state at its last state change (0, 1 or 2), kept
    // also while loading.
    int m_windowKind = 0;
    // Whether the running timer 0 maximizes: decided when it is started, so
    // that a window manager's late report of an earlier state cannot undo it.
    bool m_timer0Maximizes = false;
    // When timer 0 last asked for the maximized state: until the window
    // manager reports it, a report of the restored state is an old one.
    QElapsedTimer m_maximizeAsked;
    bool m_loading = false;
    QTimer m_timer0;

    // Search run (sorvane_dlg_search.cpp).
    void EnableSearchControls(bool enable);
    void OnRunProgress(qint64 found, qint64 searched, const QString& currentPath);
    void OnRunFinished(bool stopped);
    SearchRun m_run;

    // Menus, About, Examples and the language commands (sorvane_dlg_menu.cpp).
    void CreateMenu();
    void OnMenuCommand(int command);
    void OnLanguageCommand(int command);
    // Check marks and item texts of the menus, refreshed whenever one opens.
    void UpdateMenuTexts();
    void ShowExamples();
    bool IsHelpKey(const QKeyEvent& event) const;
    MainMenu* m_menu = nullptr;
    QtTranslations m_qtTranslations;
    bool m_examplesOpen = false;

    // The per-user settings, read by ReadAllSettings and kept until the
    // window writes them back.
    SettingsStore m_store{SettingsStore::DefaultPath()};
};

}  // namespace sorvane
