// The window under a Wayland compositor: a headless weston, started here
// with a runtime folder of its own. Without weston or Qt's Wayland plugin
// every test is skipped and says which is missing.
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/qt_test_run.h"
#include "wayland_support.h"

namespace {

bool HavePlugin() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland-generic*.so")}, QDir::Files).isEmpty();
}

// A runtime folder only its owner may enter, as Wayland wants it.
std::string MakeRuntimeFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sorvane-wayland-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chmod(pattern.c_str(), 0700) != 0)
        return {};
    return pattern;
}

// Starts the compositor and waits for its socket; false when it does not come.
bool StartCompositor(QProcess& weston, const QString& runtime, const QString& socket) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    weston.setProcessEnvironment(environment);
    // The compositor ends with this program, however it ends.
    weston.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    weston.setProcessChannelMode(QProcess::MergedChannels);
    weston.setStandardOutputFile(runtime + QStringLiteral("/weston.log"));
    weston.start(QStringLiteral("weston"),
                 {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                  QStringLiteral("--socket=") + socket, QStringLiteral("--no-config"),
                  QStringLiteral("--idle-time=0"), QStringLiteral("--width=1600"),
                  QStringLiteral("--height=1000")});
    if (!weston.waitForStarted(10000))
        return false;
    for (int i = 0; i < 200; ++i) {
        if (QFileInfo::exists(runtime + QLatin1Char('/') + socket))
            return true;
        if (weston.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using sorvane::testing::g_waylandMissing;
    QProcess weston;
    const std::string runtime = MakeRuntimeFolder();
    const QString socket = QStringLiteral("sorvane-test-%1").arg(::getpid());
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        g_waylandMissing = "weston is not installed (Debian package weston)";
    else if (!HavePlugin())
        g_waylandMissing = "Qt's Wayland plugin is not installed (Debian package qt6-wayland)";
    else if (runtime.empty())
        g_waylandMissing = "no runtime folder could be made";
    else if (!StartCompositor(weston, QString::fromStdString(runtime), socket))
        g_waylandMissing = "weston did not start; see its log in " + runtime;
    if (g_waylandMissing.empty()) {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("WAYLAND_DISPLAY", socket.toLatin1().constData(), 1);
        // Offscreen when Qt cannot connect after all: the tests then say so.
        ::setenv("QT_QPA_PLATFORM", "wayland;offscreen", 1);
    } else {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const int result =
        sorvane::testing::RunQtTests(argc, argv, sorvane::testing::TestApplication::Widgets, [] {
            if (g_waylandMissing.empty() &&
                !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
                g_waylandMissing = "Qt did not connect to weston";
        });
    weston.terminate();
    if (!weston.waitForFinished(5000))
        weston.kill();
    weston.waitForFinished();
    // Kept with the compositor's log when something went wrong.
    if (!runtime.empty() && g_waylandMissing.empty())
        std::filesystem::remove_all(runtime);
    return result;
}
