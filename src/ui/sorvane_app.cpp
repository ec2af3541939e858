#include "ui/sorvane_app.h"

#include "platform/shell/desktop_services.h"
#include "sorvane_version.h"
#include "ui/sorvane_dlg.h"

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
    DesktopServices services;
    // Each search walks the locations of its options.
    CSorvaneDlg window(services, MakeWalkWork);
    window.show();
    return exec();
}

}  // namespace sorvane
