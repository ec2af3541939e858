#include "ui/sorvane_app.h"

#include "platform/shell/desktop_services.h"
#include "ui/sorvane_dlg.h"

namespace sorvane {

CSorvaneApp::CSorvaneApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("sorvane"));
    setApplicationDisplayName(QStringLiteral("Sorvane"));
    setDesktopFileName(QStringLiteral("sorvane"));
    setOrganizationName(QStringLiteral("Kelmaris"));
}

int CSorvaneApp::InitInstance() {
    DesktopServices services;
    CSorvaneDlg window(services);
    window.show();
    return exec();
}

}  // namespace sorvane
