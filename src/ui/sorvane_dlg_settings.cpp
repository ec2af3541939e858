// The main window's settings: the per-user store, search files and the
// history lists.
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstring>

#include "platform/fs/file_text.h"
#include "platform/shell/platform_services.h"
#include "results/result_list_view.h"
#include "settings/history_list.h"
#include "settings/ini/search_file.h"
#include "settings/store_notice.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"
#include "ui/date_size_page.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {
namespace {

QString SearchFileFilter() {
    return QStringLiteral("Sorvane Search (*.qvr)");
}

// A stored position the screens no longer show: its left edge beyond the
// right edge of the whole desktop or its top edge below it, or (since a
// screen left of or above the first one may have gone) the whole window
// left of or above the desktop.
bool IsOffScreen(const QRect& stored) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return false;
    const QRect desktop = screen->virtualGeometry();
    const int width = std::max(stored.width(), WindowPlacement::kMinimumSize.width());
    const int height = std::max(stored.height(), WindowPlacement::kMinimumSize.height());
    return stored.x() > desktop.x() + desktop.width() ||
           stored.y() > desktop.y() + desktop.height() || stored.x() + width <= desktop.x() ||
           stored.y() + height <= desktop.y();
}

// The restored window's present outer rectangle centred on the primary
// screen's work area.
QRect CentredRect(const WindowPlacement& placement) {
    QRect frame = placement.RestoredRect();
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr)
        frame.moveCenter(screen->availableGeometry().center());
    return frame;
}

// Every stored value as the window shows it now: the three history boxes,
// the normal rectangle and maximized state, the column widths, every option
// control, the visible page and the language.
StoredSettings CollectSettings(const CSorvaneDlg& window) {
    const CSorvaneTabs& tabs = window.Tabs();
    StoredSettings s;
    s.patterns = SaveHistoryList(*tabs.SearchPage().PatternBox());
    s.locations = SaveHistoryList(*tabs.SearchPage().LocationsBox());
    s.contents = SaveHistoryList(*tabs.SearchInFilesPage().ContentBox());

    const QRect normal = window.StoredRect();
    s.rectX = normal.x();
    s.rectY = normal.y();
    s.rectCX = normal.width();
    s.rectCY = normal.height();
    s.maximized = window.ShowState() == WindowShowState::Maximized;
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

// Fills the three history boxes from the stored lists; the content box puts
// its entries in alphabetical order.
void LoadHistories(CSorvaneTabs& tabs, const StoredSettings& s) {
    LoadHistoryList(*tabs.SearchPage().PatternBox(), s.patterns, HistoryOrder::AsStored);
    LoadHistoryList(*tabs.SearchPage().LocationsBox(), s.locations, HistoryOrder::AsStored);
    LoadHistoryList(*tabs.SearchInFilesPage().ContentBox(), s.contents, HistoryOrder::Sorted);
}

// Sets every option control of the three pages (a date the store lacks
// leaves its pickers as they are) and lets each page refresh its dependent
// controls.
void ApplyOptionSettings(CSorvaneTabs& tabs, const StoredSettings& s) {
    SearchOptions options = s.options;
    if (!s.hasDateFrom)
        options.dateFrom = tabs.DateSizePage().DateFrom();
    if (!s.hasDateTo)
        options.dateTo = tabs.DateSizePage().DateTo();
    tabs.Apply(options);
}

// Puts every stored value on the window, in the order the store reads them.
// `opening`: the settings store read as the window opens, whose window has
// a place of its own when the store holds none.
void ApplySettings(CSorvaneDlg& window, const StoredSettings& s, bool opening) {
    WindowPlacement& placement = window.Placement();
    placement.SetLoading(true);
    placement.Restore();
    LoadHistories(window.Tabs(), s);
    const QRect stored(s.rectX, s.rectY, s.rectCX, s.rectCY);
    // A place no screen shows is kept for the next close all the same: the
    // screen may only be unplugged for the day.
    if (opening && !s.hasPlacement)
        window.PlaceFirstWindow();
    else if (IsOffScreen(stored))
        placement.PlaceWindow(stored, CentredRect(placement));
    else
        placement.SetNormalRect(stored);
    placement.SetShowState(s.maximized ? WindowShowState::Maximized : WindowShowState::Restored);
    for (int column = 0; column < kColumnCount; ++column)
        window.ResultList().SetColumnWidth(column, s.columnWidths[column]);
    ApplyOptionSettings(window.Tabs(), s);
    window.SelectPage(s.currentTab);
    window.SetLanguageName(s.language);
    // Timer 0 maximizes the window, if the settings say so, once it stands
    // where it belongs.
    placement.StartTimer0();
    placement.SetLoading(false);
    window.ApplyLanguage();
}

QString FailureText(const std::string& path, int error) {
    return QFile::decodeName(path.c_str()) + QStringLiteral("\n\n") +
           QString::fromLocal8Bit(std::strerror(error));
}

QString LanguageText(const std::string& languageName, int textId) {
    return QString::fromStdString(LoadLanguageString(languageName, textId));
}

}  // namespace

void CSorvaneDlg::ReadAllSettings() {
    m_store.Load();
    ApplySettings(*this, ReadStoredSettings(m_store.Document()), true);
    // Said once, over the shown window: the next close stores a sound file.
    if (const QString notice = StoreDamageNotice(m_languageName, m_store); !notice.isEmpty())
        QTimer::singleShot(0, this, [this, notice] {
            m_services.ShowMessage(this, notice, PlatformServices::MessageKind::Information);
        });
}

void CSorvaneDlg::WriteAllSettings() {
    WriteStoredSettings(CollectSettings(*this), m_store.Document());
    // A store that cannot be written keeps what it had; the user is told,
    // and the window closes all the same.
    ReportStoreFailure(m_store.Save());
}

void CSorvaneDlg::ReportStoreFailure(int error) {
    // A damaged file left alone was announced when it was read, with the
    // word that changes will not be stored.
    if (error == 0 || m_storeFailureTold || m_store.FoundDamage() == SettingsStore::Damage::NotKept)
        return;
    // Once: every later save would fail for the same reason.
    m_storeFailureTold = true;
    m_services.ShowMessage(this,
                           LanguageText(m_languageName, ids::kTextSettingsNotSaved)
                               .arg(QFile::decodeName(m_store.Path().c_str()),
                                    QString::fromLocal8Bit(std::strerror(error))),
                           PlatformServices::MessageKind::Error);
}

void CSorvaneDlg::LoadSearchFile() {
    const std::optional<std::string> path =
        m_services.ChooseFileToOpen(this, QString(), SearchFileFilter());
    if (!path)
        return;
    const int error = LoadSearchFileFrom(*path);
    if (error == kNotSearchFile)
        m_services.ShowMessage(this,
                               LanguageText(m_languageName, ids::kTextNotSearchFile) +
                                   QLatin1Char('\n') + QFile::decodeName(path->c_str()),
                               PlatformServices::MessageKind::Error);
    else if (error != 0)
        m_services.ShowMessage(this, FailureText(*path, error),
                               PlatformServices::MessageKind::Error);
}

int CSorvaneDlg::LoadSearchFileFrom(const std::string& path) {
    // A file that cannot be read, or is no search file, would load as all
    // defaults and wipe the histories for nothing: everything stays as it
    // is.
    IniDocument document;
    if (const int error = ReadSearchFile(path, document); error != 0)
        return error;
    ClearHistory();
    ApplySettings(*this, ReadStoredSettings(document), false);
    // The options changed their usable state; they stay locked until a
    // running search has ended.
    m_search->KeepLockedWhileRunning();
    return 0;
}

void CSorvaneDlg::SaveSearchFile() {
    const std::optional<PlatformServices::SaveChoice> chosen =
        m_services.ChooseFileToSave(this, QString(), {SearchFileFilter()});
    if (!chosen)
        return;
    const std::string path = WithSearchFileExtension(chosen->path);
    // Written afresh, never merged into what the file held; the old file
    // stays whole until the new one is complete.
    IniDocument document;
    WriteStoredSettings(CollectSettings(*this), document);
    if (const int error = ReplaceFileAtomically(path, document.Serialize()); error != 0)
        m_services.ShowMessage(this, FailureText(path, error),
                               PlatformServices::MessageKind::Error);
}

void CSorvaneDlg::ClearHistory() {
    ClearHistoryList(*m_tabs->SearchPage().PatternBox());
    ClearHistoryList(*m_tabs->SearchPage().LocationsBox());
    ClearHistoryList(*m_tabs->SearchInFilesPage().ContentBox());
    ReportStoreFailure(m_store.RemoveSection(kHistorySection));
    m_tabs->ResetControls();
    SelectPage(0);
    m_search->StopAndClearResults();
}

}  // namespace sorvane
