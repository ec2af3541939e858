/*
 * Connects the application to the desktop through Qt dialogs, the program opener, the file
 * manager, the trash, the clipboard and drag and drop. Paths travel as raw bytes and become
 * QString only for dialogs, displayed text and type matching, because a name that is not UTF-8 may
 * not survive the way back. Opening something reports failure in two ways: as returned text when
 * it is known at once, empty meaning none, and in a message box when it comes later. Those late
 * callbacks reach the object through a weak reference to m_self, and take the language last set by
 * SetLanguage.
 */
#include "platform/shell/desktop_services.h"

#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/shell/file_manager.h"
#include "platform/shell/file_properties.h"
#include "platform/shell/opener.h"
#include "platform/shell/trash.h"

namespace sorvane {
namespace {

QString DecodedPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Qt's file dialogs return an empty string when cancelled, which becomes nullopt here, so callers
// need no separate check for a cancel.
std::optional<std::string> EncodedPath(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return QFile::encodeName(path).toStdString();
}

// The extension that a dialog filter "Name (*.ext)" names first; empty for
// none.
QString FilterExtension(const QString& filter) {
    // A filter such as "All files (*)" has no "(*." and so gives no extension.
    const qsizetype start = filter.indexOf(QLatin1String("(*."));
    if (start < 0)
        return {};
    // Skips the three characters "(*.". In "CSV (*.csv)" start is 4, end runs from 7 to the
    // bracket at 10, and the result is "csv". A space also ends it, so of "(*.htm *.html)" only
    // "htm" is taken.
    qsizetype end = start + 3;
    while (end < filter.size() && filter[end] != QLatin1Char(')') &&
           filter[end] != QLatin1Char(' '))
        ++end;
    return filter.mid(start + 3, end - start - 3);
}

// A name typed with the extension of one of the offered types is saved as
// that type, whichever type the list shows: "rows.jsonl" is never CSV.
int SavedType(const QString& file, const QStringList& filters, qsizetype shown) {
    // The first matching filter wins. With filters for csv and jsonl and the first one shown,
    // "rows.jsonl" gives 1. The dot is part of the comparison, so a file named just "rowsjsonl"
    // does not match.
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString extension = FilterExtension(filters[i]);
        if (!extension.isEmpty() &&
            file.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
            return static_cast<int>(i);
    }
    // The shown index is -1 when the dialog's filter is not in the list; the first type then
    // stands in.
    return static_cast<int>(std::max<qsizetype>(shown, 0));
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void DesktopServices::SetLanguage(std::string_view languageName) {
    m_languageName = std::string(languageName);
}

PlatformServices::Answer DesktopServices::ShowMessage(QWidget* parent, const QString& text,
                                                      MessageKind kind) {
    // Late failure reports pass no parent, so the box attaches to whichever window is active when
    // it appears.
    if (parent == nullptr)
        parent = QApplication::activeWindow();
    const QString title = QStringLiteral("Sorvane");
    switch (kind) {
        case MessageKind::Information:
            QMessageBox::information(parent, title, text);
            return Answer::Ok;
        case MessageKind::Error:
            QMessageBox::critical(parent, title, text);
            return Answer::Ok;
        case MessageKind::YesNo:
            // Anything but a click on Yes counts as No, including closing the box.
            return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
                           QMessageBox::Yes
                       ? Answer::Yes
                       : Answer::No;
    }
    // Reached only by a value outside the enumerators above.
    return Answer::Ok;
}

std::optional<std::string> DesktopServices::ChooseFolder(QWidget* parent, const QString& title,
                                                         const std::string& startFolder) {
    // A text naming several locations or nothing leaves the chooser at its
    // own default folder.
    const QString start = IsFolder(startFolder) ? DecodedPath(startFolder) : QString();
    return EncodedPath(QFileDialog::getExistingDirectory(parent, title, start));
}

std::optional<std::string> DesktopServices::ChooseFileToOpen(QWidget* parent, const QString& title,
                                                             const QString& filter) {
    return EncodedPath(QFileDialog::getOpenFileName(parent, title, QString(), filter));
}

std::optional<PlatformServices::SaveChoice> DesktopServices::ChooseFileToSave(
    QWidget* parent, const QString& title, const QStringList& filters) {
    // A dialog object is needed because the static getSaveFileName cannot set a default suffix.
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // A name typed without an extension gets the chosen type's before the
    // dialog asks whether to replace a file of that name.
    const auto takeExtension = [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(FilterExtension(filter));
    };
    // filterSelected fires only when the user picks a filter, so the suffix for the initial one is
    // set by hand.
    if (!filters.isEmpty())
        takeExtension(filters.first());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const std::optional<std::string> path = EncodedPath(dialog.selectedFiles().constFirst());
    if (!path)
        return std::nullopt;
    return SaveChoice{*path, SavedType(dialog.selectedFiles().constFirst(), filters,
                                       filters.indexOf(dialog.selectedNameFilter()))};
}

QString DesktopServices::OpenPath(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link whose target is gone is reported here and no program is
    // started.
    if (::stat(path.c_str(), &st) != 0)
        return EntryError(path, errno);
    // The path's own bytes, so a name that is not UTF-8 reaches the program.
    return StartOpener(QByteArray::fromStdString(path), m_languageName,
                       ReportLater(DecodedPath(path)));
}

QString DesktopServices::OpenUrl(const QString& url) {
    return StartOpener(url.toUtf8(), m_languageName, ReportLater(url));
}

// The callback may outlive this object, so it holds m_self weakly and does nothing once the lock
// fails. An empty failure text means there is nothing to report.
std::function<void(int)> DesktopServices::ReportLater(const QString& subject) {
    return [self = std::weak_ptr<DesktopServices*>(m_self), subject](int waitStatus) {
        const auto services = self.lock();
        if (!services)
            return;
        // In the language of the window when the failure comes in.
        const QString reason = OpenerFailureText(waitStatus, (*services)->m_languageName);
        if (!reason.isEmpty())
            (*services)->ShowMessage(nullptr, subject + QStringLiteral("\n\n") + reason,
                                     MessageKind::Error);
    };
}

// Only the folder is checked up front; the entry is not. The callback handed to the file manager
// call falls back to opening the folder itself, and as this function has returned by then, a
// failure there goes to a message box. An empty result therefore does not prove that anything was
// shown.
QString DesktopServices::ShowInFolder(const std::string& entry, const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return EntryError(folder, errno);
    ShowItemInFileManager(entry, [self = std::weak_ptr<DesktopServices*>(m_self), folder] {
        const auto services = self.lock();
        if (!services)
            return;
        if (const QString failure = (*services)->OpenPath(folder); !failure.isEmpty())
            (*services)->ShowMessage(nullptr, failure, MessageKind::Error);
    });
    return {};
}

std::vector<QString> DesktopServices::MoveToTrash(const std::vector<std::string>& paths) {
    return MoveEntriesToTrash(paths);
}

std::vector<QString> DesktopServices::DeletePermanently(const std::vector<std::string>& paths) {
    return DeleteEntries(paths);
}

void DesktopServices::ShowProperties(QWidget* parent, const std::vector<std::string>& paths,
                                     const QStringList& titles) {
    ShowFileProperties(parent, paths, titles);
}

void DesktopServices::CopyPathsToClipboard(const std::vector<std::string>& paths) {
    QByteArray uriList;
    QByteArray gnomeList = "copy";
    QString plain;
    for (const std::string& path : paths) {
        // Paths must be absolute: the third slash comes from the path, and without it the first
        // part would be read as a host name.
        const QByteArray uri = "file://" + PercentEncodedPath(path);
        uriList += uri + "\r\n";
        gnomeList += "\n" + uri;
        plain += DecodedPath(path) + QLatin1Char('\n');
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), uriList);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnomeList);
    data->setText(plain);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

Qt::DropAction DesktopServices::DragPaths(QWidget* source, const std::vector<std::string>& paths) {
    // Only the file list: the bytes of each path percent-encoded, so a name
    // that is not UTF-8 arrives as it is on disk.
    QByteArray uriList;
    for (const std::string& path : paths)
        uriList += "file://" + PercentEncodedPath(path) + "\r\n";
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), uriList);
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    // Blocks until the drop or a cancel. Copy is the default action but the target may choose a
    // move, so the caller must look at the returned action; a cancelled drag gives
    // Qt::IgnoreAction.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    drag->deleteLater();
    return action;
}

QIcon DesktopServices::IconFor(const std::string& path, bool isFolder) {
    if (isFolder) {
        // All folders share one icon, cached under the null string. No file type collides with it,
        // since unknown files get the type application/octet-stream.
        auto it = m_icons.constFind(QString());
        if (it == m_icons.constEnd())
            it = m_icons.insert(QString(), QFileIconProvider().icon(QFileIconProvider::Folder));
        return *it;
    }
    // The name alone decides the type: reading contents per repaint would
    // stall the list.
    const QMimeType type =
        m_mimeDatabase.mimeTypeForFile(DecodedPath(path), QMimeDatabase::MatchExtension);
    // Cached by type rather than path, so the theme lookups below run once per type however many
    // files are listed.
    auto it = m_icons.constFind(type.name());
    if (it == m_icons.constEnd()) {
        // Falls back from the type's own icon to its generic one, then to Qt's plain file icon, as
        // themes often lack the specific ones.
        QIcon icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(type.genericIconName());
        if (icon.isNull())
            icon = QFileIconProvider().icon(QFileIconProvider::File);
        it = m_icons.insert(type.name(), icon);
    }
    return *it;
}

}  // namespace sorvane
