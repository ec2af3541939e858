// The window's placement under a real window manager: a private X server
// (Xvfb) with openbox, started here. Without them every test is skipped.
#include <sys/prctl.h>

#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cstdlib>

#include "support/qt_test_run.h"
#include "window_manager_support.h"

namespace {

bool HaveTools() {
    for (const char* tool : {"Xvfb", "openbox", "wmctrl", "xwininfo", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

// The server and the window manager end with this program, however it ends.
void EndWithThisProgram(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Starts Xvfb on a free display and returns the display name, empty on failure.
QString StartServer(QProcess& server) {
    EndWithThisProgram(server);
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!server.waitForReadyRead(10000))
        return {};
    return QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed();
}

// Whether a window manager answers on the display.
bool ManagerRunning() {
    QProcess probe;
    probe.start(QStringLiteral("wmctrl"), {QStringLiteral("-m")});
    return probe.waitForFinished(5000) && probe.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    QProcess server;
    QProcess manager;
    if (HaveTools()) {
        const QString display = StartServer(server);
        if (!display.isEmpty()) {
            ::setenv("DISPLAY", display.toLatin1().constData(), 1);
            EndWithThisProgram(manager);
            manager.start(QStringLiteral("openbox"), {});
            for (int i = 0; i < 100 && !ManagerRunning(); ++i)
                QThread::msleep(50);
            sorvane::testing::g_windowManager = ManagerRunning();
        }
    }
    // The window system of the private server; offscreen when there is none.
    ::setenv("QT_QPA_PLATFORM", sorvane::testing::g_windowManager ? "xcb" : "offscreen", 1);
    const int result =
        sorvane::testing::RunQtTests(argc, argv, sorvane::testing::TestApplication::Widgets);
    manager.kill();
    manager.waitForFinished();
    server.kill();
    server.waitForFinished();
    return result;
}
