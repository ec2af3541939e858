// Renders the main window with each option page in each language, plus a
// widened window, to PNG files in the folder given as the only argument.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>

#include "platform/shell/desktop_services.h"
#include "results/result_model.h"
#include "ui/sorvane_dlg.h"

namespace {

std::vector<sorvane::ResultRow> SampleRows() {
    return {
        {"report.txt", "/home/user/Documents/", "12 KB", "A", "TXT", "2026/12/01 - 09:15:02",
         "2026/11/30 - 17:40:11"},
        {"photos", "/home/user/Pictures/", "", "D", "", "2026/10/12 - 11:00:00", ""},
        {"build.sh", "/home/user/src/", "1 KB", "R", "SH", "2026/09/03 - 08:01:59",
         "2026/09/03 - 08:01:59"},
    };
}

bool Save(QWidget& window, const QString& path) {
    return window.grab().save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sorvane"));
    if (argc != 2) {
        QTextStream(stderr) << "usage: sorvane-screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    sorvane::DesktopServices services;
    bool ok = true;
    for (const char* language : {"English", "German", "Japanese"}) {
        sorvane::CSorvaneDlg window(services);
        window.SetLanguageName(language);
        window.ApplyLanguage();
        window.Results().AppendRows(SampleRows());
        window.RefreshCounters();
        window.show();
        for (int page = 0; page < 3; ++page) {
            window.SelectPage(page);
            QApplication::processEvents();
            ok &= Save(
                window,
                out.filePath(
                    QStringLiteral("%1-page%2.png").arg(QString::fromLatin1(language)).arg(page)));
        }
        window.SelectPage(0);
        window.resize(window.size() + QSize(100, 50));
        QApplication::processEvents();
        ok &= Save(window,
                   out.filePath(QStringLiteral("%1-wider.png").arg(QString::fromLatin1(language))));
    }
    return ok ? 0 : 1;
}
