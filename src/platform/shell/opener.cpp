/*
 * Starts the desktop's opener as a separate process and watches it from a timer until it ends. A
 * failed start is returned at once; a bad exit or a signal is turned into text and handed to the
 * callback. The watch needs a running event loop, and it also collects the finished process, which
 * would otherwise remain as a zombie.
 */
#include "platform/shell/opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstring>

namespace sorvane {
namespace {

constexpr char kOpener[] = "xdg-open";
// How often a running opener is looked at.
constexpr int kWatchMilliseconds = 100;

}  // namespace

// Exit code 0 gives an empty text, which StartOpener takes as success and does not report.
QString OpenerFailureText(int exitCode) {
    switch (exitCode) {
        case 0:
            return {};
        case 1:
            return QStringLiteral("The desktop's opener did not understand the request.");
        case 2:
            return QStringLiteral("The entry does not exist or cannot be reached.");
        case 3:
            return QStringLiteral("No program is set up to open this kind of entry.");
        case 4:
            return QStringLiteral("The program for this entry could not be started.");
        default:
            return QStringLiteral("The desktop's opener failed (exit code %1).").arg(exitCode);
    }
}

QString StartOpener(const QByteArray& target, std::function<void(const QString&)> onFailure) {
    QByteArray program(kOpener);
    // argv needs writable buffers, so both strings are local copies that live until the spawn
    // returns.
    QByteArray argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keeps the opener from reading the input of this program's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A program started for the user outlives this one and its terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    // Returns the error number instead of setting errno. No shell is involved, so the target
    // arrives as one argument, spaces and all.
    const int error = ::posix_spawnp(&pid, kOpener, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return QStringLiteral("%1: %2").arg(QLatin1String(kOpener),
                                            QString::fromLocal8Bit(std::strerror(error)));

    auto* watch = new QTimer(QCoreApplication::instance());
    QObject::connect(
        watch, &QTimer::timeout, watch, [watch, pid, onFailure = std::move(onFailure)] {
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == 0)
                return;
            // Stopped before the callback, which may open a message box with its own event loop: a
            // further tick there would wait for a process already collected.
            watch->stop();
            watch->deleteLater();
            // The process could not be waited for, so its outcome is unknown and nothing is
            // reported.
            if (done < 0)
                return;
            QString reason;
            if (WIFEXITED(status))
                reason = OpenerFailureText(WEXITSTATUS(status));
            else if (WIFSIGNALED(status))
                reason = QStringLiteral("The desktop's opener was stopped (signal %1).")
                             .arg(WTERMSIG(status));
            if (!reason.isEmpty() && onFailure)
                onFailure(reason);
        });
    watch->start(kWatchMilliseconds);
    return {};
}

}  // namespace sorvane
