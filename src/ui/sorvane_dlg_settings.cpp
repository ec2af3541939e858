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
#include "ui/date_size_page.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"
#include "ui/settings_controls.h"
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

// Puts every stored value on the window, in the order the store reads them.
void ApplySettings(CSorvaneDlg& window, const StoredSettings& s) {
    WindowPlacement& placement = window.Placement();
    placement.SetLoading(true);
    if (window.windowState() & Qt::WindowMaximized)
        window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    LoadHistories(window.Tabs(), s);
    const QRect stored(s.rectX, s.rectY, s.rectCX, s.rectCY);
    // A place no screen shows is kept for the next close all the same: the
    // screen may only be unplugged for the day.
    if (IsOffScreen(stored))
        placement.PlaceWindow(stored, CentredRect(placement));
    else
        placement.SetNormalRect(stored);
    placement.SetShowState(s.maximized ? WindowPlacement::kMaximized : WindowPlacement::kRestored);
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

}  // namespace

void CSorvaneDlg::ReadAllSettings() {
    m_store.Load();
    ApplySettings(*this, ReadStoredSettings(m_store.Document()));
    // Said once, over the shown window: the next close stores a sound file.
    if (const QString notice = StoreDamageNotice(m_languageName, m_store); !notice.isEmpty())
        QTimer::singleShot(0, this, [this, notice] {
            m_services.ShowMessage(this, notice, PlatformServices::MessageKind::Information);
        });
}

void CSorvaneDlg::WriteAllSettings() {
    WriteStoredSettings(CollectSettings(*this), m_store.Document());
    // A store that cannot be written keeps what it had; the window closes
    // all the same.
    m_store.Save();
}

void CSorvaneDlg::LoadSearchFile() {
    const std::optional<std::string> path =
        m_services.ChooseFileToOpen(this, QString(), SearchFileFilter());
    if (!path)
        return;
    if (const int error = LoadSearchFileFrom(*path); error != 0)
        m_services.ShowMessage(this, FailureText(*path, error),
                               PlatformServices::MessageKind::Error);
}

int CSorvaneDlg::LoadSearchFileFrom(const std::string& path) {
    // A file that cannot be read would load as all defaults and wipe the
    // histories for nothing: everything stays as it is.
    IniDocument document;
    if (const int error = ReadSearchFile(path, document); error != 0)
        return error;
    ClearHistory();
    ApplySettings(*this, ReadStoredSettings(document));
    // The options changed their usable state; they stay locked until a
    // running search has ended.
    m_search->KeepLockedWhileRunning();
    return 0;
}

void CSorvaneDlg::SaveSearchFile() {
    const std::optional<std::string> chosen =
        m_services.ChooseFileToSave(this, QString(), SearchFileFilter());
    if (!chosen)
        return;
    const std::string path = WithSearchFileExtension(*chosen);
    // Written afresh, never merged into what the file held; the old file
    // stays whole until the new one is complete.
    IniDocument document;
    WriteStoredSettings(CollectSettings(*this), document);
    if (const int error = ReplaceFileAtomically(path, document.Serialize()); error != 0)
        m_services.ShowMessage(this, FailureText(path, error),
                               PlatformServices::MessageKind::Error);
}

void CSorvaneDlg::ClearHistory() {
    CSearch& search = m_tabs->SearchPage();
    ClearHistoryList(*search.PatternBox());
    ClearHistoryList(*search.LocationsBox());
    ClearHistoryList(*m_tabs->SearchInFilesPage().ContentBox());
    m_store.RemoveSection(kHistorySection);
    search.ResetControls();
    m_tabs->DateSizePage().ResetControls();
    m_tabs->SearchInFilesPage().ResetControls();
    SelectPage(0);
    m_search->StopAndClearResults();
}

}  // namespace sorvane
