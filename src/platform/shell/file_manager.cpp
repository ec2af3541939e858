/*
 * Sends one asynchronous D-Bus request to select an entry, and runs the fallback if the bus is not
 * connected or the reply is an error. In the first case the fallback runs before the function
 * returns, in the second from the event loop.
 */
#include "platform/shell/file_manager.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>

#include "platform/shell/trash.h"

namespace sorvane {

void ShowItemInFileManager(const std::string& entry, std::function<void()> fallback,
                           const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        fallback();
        return;
    }
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       service, QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1("file://" + PercentEncodedPath(entry))} << QString();
    // Owned by the application, so the wait does not depend on a window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, fallback = std::move(fallback)] {
                         if (watcher->isError())
                             fallback();
                         // Deferred, because the watcher is still emitting the signal.
                         watcher->deleteLater();
                     });
}

}  // namespace sorvane
