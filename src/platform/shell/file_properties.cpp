/*
 * Shows the properties of a set of entries, through the desktop's file manager when the session
 * bus offers one, otherwise in a dialog built here. ShowFileProperties decides first whether the
 * service can be reached, then sends one asynchronous call for all paths. The dialog is the common
 * fallback, used at once when there is no service and later when the call comes back as an error.
 * It reads the entries when it is built, so a late fallback shows their state at that moment.
 */
#include "platform/shell/file_properties.h"

#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/fs/file_status.h"
#include "platform/fs/path_text.h"
#include "platform/shell/trash.h"

namespace sorvane {
namespace {

// Serves as both the service name and the interface name of the call.
const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

// For display only: system calls keep using the original bytes.
QString Decoded(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// Bit 0 tests 0400 and bit 8 tests 0001, so a folder with mode 0755 gives "drwxr-xr-x".
QString PermissionText(mode_t mode) {
    QString text = S_ISDIR(mode) ? QStringLiteral("d") : QStringLiteral("-");
    const char letters[] = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400u >> bit)) != 0 ? QLatin1Char(letters[bit]) : QLatin1Char('-');
    return text;
}

QString TimeText(std::int64_t seconds) {
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat);
}

// A service that is not running still counts when the bus can start it on demand. An invalid reply
// counts as unavailable.
bool FileManagerAvailable(QDBusConnection& bus) {
    if (!bus.isConnected() || bus.interface() == nullptr)
        return false;
    if (bus.interface()->isServiceRegistered(kFileManagerService))
        return true;
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kFileManagerService);
}

}  // namespace

void ShowOwnPropertiesDialog(QWidget* parent, const std::vector<std::string>& paths,
                             const QStringList& titles) {
    auto* dialog = new QDialog(parent);
    // show() returns at once, so the dialog has to free itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Sorvane"));
    auto* table = new QTreeWidget(dialog);
    table->setRootIsDecorated(false);
    table->setHeaderLabels(titles);
    for (const std::string& path : paths) {
        const std::string name(NameOfPath(path));
        // Keeps the slash: "/tmp/a.txt" with the name "a.txt" leaves "/tmp/".
        const std::string folder = path.substr(0, path.size() - name.size());
        QStringList cells{Decoded(name), Decoded(folder)};
        struct stat st {};
        const auto info = StatPath(path);
        // lstat describes a link itself, so a link to a folder is not treated as a folder here.
        // Both branches fill six cells, to match the titles.
        if (info && ::lstat(path.c_str(), &st) == 0) {
            cells << (S_ISDIR(st.st_mode) ? QString()
                                          : QLocale().toString(static_cast<qulonglong>(info->size)))
                  << TimeText(info->modified)
                  << (info->created ? TimeText(*info->created) : QString())
                  << PermissionText(st.st_mode);
        } else {
            cells << EntryError(path, errno) << QString() << QString() << QString();
        }
        table->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    table->header()->resizeSections(QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    dialog->resize(720, 240);
    dialog->show();
}

void ShowFileProperties(QWidget* parent, const std::vector<std::string>& paths,
                        const QStringList& titles) {
    if (paths.empty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!FileManagerAvailable(bus)) {
        ShowOwnPropertiesDialog(parent, paths, titles);
        return;
    }
    QStringList uris;
    for (const std::string& path : paths)
        uris << QString::fromLatin1("file://" + PercentEncodedPath(path));
    QDBusMessage call = QDBusMessage::createMethodCall(
        kFileManagerService, QStringLiteral("/org/freedesktop/FileManager1"), kFileManagerService,
        QStringLiteral("ShowItemProperties"));
    call << uris << QString();
    // The answer is awaited without blocking; a refusal falls back to the
    // dialog of ours.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), parent);
    // The watcher is a child of `parent`, so destroying that window drops the pending fallback
    // too. Paths and titles are captured by value because this function returns before the reply.
    QPointer<QWidget> owner(parent);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, owner, paths, titles] {
                         if (watcher->isError())
                             ShowOwnPropertiesDialog(owner.data(), paths, titles);
                         // Deferred, since the watcher is still emitting its signal here.
                         watcher->deleteLater();
                     });
}

}  // namespace sorvane
