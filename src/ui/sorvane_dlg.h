#pragma once

#include <QMainWindow>
#include <QRect>
#include <QSize>

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/search_options.h"
#include "results/column_sort.h"
#include "settings/ini/settings_store.h"
#include "settings/ini/stored_settings.h"
#include "ui/dialog_units.h"
#include "ui/qt_translations.h"
#include "ui/search_controller.h"
#include "ui/template_layout.h"
#include "ui/window_placement.h"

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
struct MenuCommand;
struct MenuTitle;
class ResultListView;
class ResultModel;

// The main window (dialog 160): the tab control with the option pages, the
// Search button, the counters, the result list and the status line, placed
// at their template rectangles (kMainWindowTemplate, grown where a text of
// any language needs more room in the font in use) and kept at the window's
// edges as the template says by LayoutMainWindow. Its central widget holds
// the controls by absolute position; every control's objectName is its
// resource number.
//
// The window builds the controls and wires them (sorvane_dlg.cpp): a search
// is the SearchController's, the window's place and show state the
// WindowPlacement's. Each other concern of the window lives in one file of
// its own, sorvane_dlg_<concern>.cpp: keys, menu (the menus and their
// commands), actions (what the commands and the list do), language (the
// language and every text put on the window), settings (the store, search
// files, histories), layout (the controls' places) and placement (the
// window's events for its WindowPlacement).
class CSorvaneDlg : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window: controls, pages, columns, language, anchors,
    // default settings, counters; then starts timer 0. `makeWork` makes the
    // work of each search run.
    explicit CSorvaneDlg(PlatformServices& services, SearchWorkFactory makeWork = MakeWalkWork,
                         QWidget* parent = nullptr);
    ~CSorvaneDlg() override;

    // Language (sorvane_dlg_language.cpp).
    // Puts the texts of the current language on every control, the tabs,
    // the column titles, the menus and the window, and refreshes the kept
    // texts.
    void ApplyLanguage();
    // The text kept by the last ApplyLanguage for `textId`; empty if none.
    QString KeptText(int textId) const;
    const std::string& LanguageName() const { return m_languageName; }
    void SetLanguageName(std::string name) { m_languageName = std::move(name); }

    // Found and Selected values from the list; "R" enabled exactly when the
    // list has rows and no search runs.
    void RefreshCounters() { m_search->RefreshCounters(); }
    // Every option control read into one record, as a search run takes it.
    SearchOptions ReadSearchOptions() const { return m_search->ReadOptions(); }

    // Menus (sorvane_dlg_menu.cpp).
    // The drop-down menus of the menu bar, and every command of the menu bar
    // and the context menu in menu order: the menus are made and labelled
    // from these.
    static std::span<const MenuTitle> Menus();
    static std::span<const MenuCommand> MenuCommands();
    // Runs a command of the context menu: 33009 Copy, 33010 Delete
    // (`shift`: delete for good), 33011 Open, 33012 Properties, 33013 Show
    // Folder; other numbers do nothing.
    void RunListCommand(int command, bool shift);

    // Pages.
    // Makes option page `index` current and gives it the keyboard focus.
    void SelectPage(int index);

    // Layout (sorvane_dlg_layout.cpp).
    // Places every control for the current client size.
    void LayoutMainWindow();

    // The window's place and show state (see WindowPlacement).
    // The window's place and show state (see WindowPlacement).
    WindowPlacement& Placement() { return *m_placement; }
    QRect NormalRect() const { return m_placement->NormalRect(); }
    // The normal rectangle as the settings store it (see WindowPlacement).
    QRect StoredRect() const { return m_placement->StoredRect(); }
    void SetNormalRect(const QRect& outer) { m_placement->SetNormalRect(outer); }
    WindowShowState ShowState() const { return m_placement->ShowState(); }
    void SetShowState(WindowShowState state) { m_placement->SetShowState(state); }
    void StartTimer0() { m_placement->StartTimer0(); }
    QSize MinimumOuterSize() const { return m_placement->MinimumOuterSize(); }
    // A window whose settings hold no place (the first start): as large as
    // the list's kRowsAtFirstStart rows need within the screen's available
    // area, centred there; fitted once more when the frame becomes known.
    void PlaceFirstWindow();
    static constexpr QSize kMinimumSize = WindowPlacement::kMinimumSize;
    static constexpr int kSettleMilliseconds = WindowPlacement::kSettleMilliseconds;

    // Loads the search file at `path` as File > Load Settings does; when it
    // cannot be read, or is no search file, nothing changes and the errno
    // (or kNotSearchFile) is returned, else 0.
    int LoadSearchFileFrom(const std::string& path);

    // The single close path (Exit, the close box, Alt+F4): while a search
    // runs only asks it to stop and close afterwards and returns false;
    // otherwise writes the settings and returns true (the window may close).
    bool CloseMainWindow();

    // The search, the controls, for the menus and the settings store.
    SearchController& Search() const { return *m_search; }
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

protected:
    // Settings store, search files and history (sorvane_dlg_settings.cpp).
    // Places the window and restores every option, the page, the column
    // widths and the language from the per-user store.
    void ReadAllSettings();
    void WriteAllSettings();
    // File menu "Load Settings" and "Save Settings".
    void LoadSearchFile();
    void SaveSearchFile();
    // File menu "Export Results" (sorvane_dlg_export.cpp): the list's rows,
    // or the selected ones when two or more are, in list order, to a file
    // the user chooses; a failure shows the system's reason. Possible while
    // no search runs and the list has rows.
    bool CanExportResults() const;
    void ExportResults();
    // Options menu "Clear History": empties the histories, resets every
    // option and asks a running search to stop and clear the list.
    void ClearHistory();

    // Sorting (sorvane_dlg_actions.cpp): forgets the sort direction and
    // removes the sort indicator from the header.
    void ResetSort();

    // Keys (sorvane_dlg_keys.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Placement (sorvane_dlg_placement.cpp): the window's events go on to
    // its WindowPlacement.
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The close box and Alt+F4 take the one close path.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateResultList();
    // The window's placement, and the window's answer to the end of timer 0.
    void ConnectPlacement();
    // The search controller on the controls, and the signals that reach it.
    void ConnectSearch(SearchWorkFactory makeWork);
    // Actions (sorvane_dlg_actions.cpp).
    // Result list glue: header clicks, mouse and drag signals of the list.
    void ConnectResultList();
    void SortByColumn(int column);
    // Enter with the list focused and rows selected, and the Open command.
    void OpenSelected();
    ItemActions Actions();
    // Help > Examples and F1: one Examples message at a time.
    void ShowExamples();

    // Keys (sorvane_dlg_keys.cpp).
    // Enter and Escape for the whole window, other keys outside the pages.
    bool PreTranslateKey(QKeyEvent& event, bool fromPage);
    // Any other key for the main window or its direct controls (not the
    // pages); true when handled, which consumes the key.
    bool HandleWindowKey(QKeyEvent& event);
    // A counter's caption, or with `caption` the value it names.
    QLabel* Counter(const TemplateControl& entry, const QString& text,
                    const QLabel* caption = nullptr);
    // Layout (sorvane_dlg_layout.cpp).
    // Grows the template where a text of any of the three languages needs
    // more room than it gives, and works out the minimum size from it.
    void FitTemplateToTexts();
    // Focus to the window as a dialog takes it: back to the control that had
    // it last, else to the first control.
    void FocusWindow();
    QSize TemplateClientSize() const;
    // Placement (sorvane_dlg_placement.cpp): the first window's size and
    // place for the frame known now.
    void FitFirstWindow();

    PlatformServices& m_services;
    DialogUnits m_units;
    TemplateLayout m_layout{m_units};
    // The smallest client size (menu bar excluded) that shows every control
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
    ColumnSort m_sort;
    // Destroyed before the controls it shows on: its worker is joined first.
    std::unique_ptr<SearchController> m_search;
    WindowPlacement* m_placement = nullptr;
    // The size a first window was given before its frame was known; it is
    // fitted once more with the frame if it still has that size. Invalid
    // once done.
    QSize m_firstWindowSize;

    // Menus (sorvane_dlg_menu.cpp).
    void CreateMenu();
    // The row of command number `command`; nullptr for none (or 0).
    static const MenuCommand* FindCommand(int command);
    void RunCommand(const MenuCommand& command, bool shift);
    // Right click: counters, then the menu when rows are selected.
    void ShowContextMenu(QPoint globalPos);
    // Titles, item texts (those kept by ApplyLanguage) and the language
    // check marks of the menu bar, refreshed whenever a menu opens.
    void RefreshMenus();
    // Enables the menu bar's items that are usable only at times, as their
    // rows say; also whenever the counters are refreshed.
    void RefreshMenuStates();
    MainMenu* m_menu = nullptr;

    // Language (sorvane_dlg_language.cpp): a Language command.
    void ChooseLanguage(std::string_view languageName);
    QtTranslations m_qtTranslations;
    bool m_examplesOpen = false;

    // The per-user settings, read by ReadAllSettings and kept until the
    // window writes them back.
    SettingsStore m_store{SettingsStore::DefaultPath()};
    // Tells the user, once while the program runs, that the store could not
    // be written (`error` its errno; 0 does nothing).
    void ReportStoreFailure(int error);
    bool m_storeFailureTold = false;
};

}  // namespace sorvane
