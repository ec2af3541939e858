#include "ui/sorvane_app.h"

#include <cstdio>

#include "platform/shell/desktop_services.h"
#include "sorvane_version.h"
#include "ui/sorvane_dlg.h"
#include "ui/start_arguments.h"

namespace sorvane {

CSorvaneApp::CSorvaneApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("sorvane"));
    setApplicationDisplayName(QStringLiteral("Sorvane"));
    // The installed desktop file's name, which lets the desktop show its icon.
    setDesktopFileName(QString::fromUtf8(kApplicationId));
    setApplicationVersion(QString::fromUtf8(kVersion));
    setOrganizationName(QStringLiteral("Kelmaris"));
}

int CSorvaneApp::InitInstance() {
    const StartRequest request = ParseStartArguments(arguments());
    if (request.exitNow) {
        std::fputs(request.output.toLocal8Bit().constData(), stdout);
        std::fputs(request.error.toLocal8Bit().constData(), stderr);
        return request.exitCode;
    }
    DesktopServices services;
    // Each search walks the locations of its options.
    const std::unique_ptr<CSorvaneDlg> window =
        OpenMainWindow(services, MakeWalkWork, request.paths);
    return exec();
}

}  // namespace sorvane
