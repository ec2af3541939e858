/*
 * Starts xdg-open as a child process and puts its failures into words. StartOpener returns text
 * only for a failed start; after that a timer polls the child and passes a bad wait status to the
 * callback, which can turn it into text with OpenerFailureText. The polling needs the
 * application's event loop to be running.
 */
#include "platform/shell/opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstring>

#include "texts/language_texts.h"
#include "texts/text_ids.h"

namespace sorvane {
namespace {

constexpr char kOpener[] = "xdg-open";
// How often a running opener is looked at.
constexpr int kWatchMilliseconds = 100;

}  // namespace

QString OpenerFailureText(int waitStatus, std::string_view languageName) {
    const auto text = [languageName](int id) {
        return QString::fromStdString(LoadLanguageString(languageName, id));
    };
    // The exit code is defined only for a normal exit, so signals are sorted out first.
    if (WIFSIGNALED(waitStatus))
        return text(ids::kTextOpenerStopped).arg(WTERMSIG(waitStatus));
    if (!WIFEXITED(waitStatus))
        return {};
    switch (const int exitCode = WEXITSTATUS(waitStatus)) {
        case 0:
            return {};
        case 1:
            return text(ids::kTextOpenerNotUnderstood);
        case 2:
            return text(ids::kTextOpenerEntryMissing);
        case 3:
            return text(ids::kTextOpenerNoProgram);
        case 4:
            return text(ids::kTextOpenerProgramFailed);
        default:
            return text(ids::kTextOpenerExitCode).arg(exitCode);
    }
}

QString StartOpener(const QByteArray& target, std::string_view languageName,
                    std::function<void(int waitStatus)> onFailure) {
    // argv takes writable pointers, hence local copies that live until the spawn returns.
    QByteArray program(kOpener);
    QByteArray argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener reads end of file instead of this program's input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A program started for the user outlives this one and its terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    // Searches PATH, and returns the error number rather than setting errno.
    const int error = ::posix_spawnp(&pid, kOpener, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return QString::fromStdString(LoadLanguageString(languageName, ids::kTextOpenerNotStarted))
            .arg(QLatin1String(kOpener), QString::fromLocal8Bit(std::strerror(error)));

    auto* watch = new QTimer(QCoreApplication::instance());
    QObject::connect(watch, &QTimer::timeout, watch,
                     [watch, pid, onFailure = std::move(onFailure)] {
                         int status = 0;
                         // Gives 0 while the child runs; once it has ended, this call also
                         // collects it, so no zombie stays behind.
                         const pid_t done = ::waitpid(pid, &status, WNOHANG);
                         if (done == 0)
                             return;
                         // Stopped before the callback, which may run its own event loop: another
                         // tick would wait for a child already collected.
                         watch->stop();
                         watch->deleteLater();
                         // A failed waitpid leaves no status to report, so it ends the watch
                         // silently, as exit code 0 does.
                         if (done < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
                             return;
                         if (onFailure)
                             onFailure(status);
                     });
    watch->start(kWatchMilliseconds);
    return {};
}

}  // namespace sorvane
