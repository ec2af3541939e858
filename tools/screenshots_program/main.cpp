// Renders the main window with each option page in each language, at a 9
// and an 11 point font, in a light and a dark colour scheme, plus a widened
// window and the About box, to PNG files in the folder given as the only
// argument. Every window is a first start (settings in an empty folder), so
// it opens at its first-start size.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>

#include "platform/shell/desktop_services.h"
#include "results/result_model.h"
#include "ui/about_box.h"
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

// A dark desktop colour scheme: light text on dark windows.
QPalette DarkPalette() {
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0x6e, 0xb4));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x90, 0x90, 0x90));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x90, 0x90, 0x90));
    return dark;
}

bool Save(QWidget& window, const QString& path) {
    return window.grab().save(path, "PNG");
}

// Every page of the window in `language`, named <language>-<points>pt[-dark].
bool RenderWindow(const QDir& out, const char* language, const QString& variant, bool wider) {
    sorvane::DesktopServices services;
    sorvane::CSorvaneDlg window(services);
    window.SetLanguageName(language);
    window.ApplyLanguage();
    window.Results().AppendRows(SampleRows());
    window.RefreshCounters();
    window.show();
    const QString name = QString::fromLatin1(language) + QLatin1Char('-') + variant;
    bool ok = true;
    for (int page = 0; page < 3; ++page) {
        window.SelectPage(page);
        QApplication::processEvents();
        ok &= Save(window, out.filePath(QStringLiteral("%1-page%2.png").arg(name).arg(page)));
    }
    if (wider) {
        window.SelectPage(0);
        window.resize(window.size() + QSize(100, 50));
        QApplication::processEvents();
        ok &= Save(window, out.filePath(name + QStringLiteral("-wider.png")));
    }
    return ok;
}

bool RenderAbout(const QDir& out, const QString& variant) {
    sorvane::DesktopServices services;
    sorvane::CAbout about(services, "English");
    about.show();
    QApplication::processEvents();
    return Save(about, out.filePath(QStringLiteral("About-%1.png").arg(variant)));
}

}  // namespace

int main(int argc, char** argv) {
    // A first start: no stored window size, language or history.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sorvane"));
    if (argc != 2) {
        QTextStream(stderr) << "usage: sorvane-screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    const QFont baseFont = QApplication::font();
    const QPalette light = QApplication::palette();
    bool ok = true;
    for (bool dark : {false, true}) {
        QApplication::setPalette(dark ? DarkPalette() : light);
        for (int points : {9, 11}) {
            QFont font = baseFont;
            font.setPointSize(points);
            QApplication::setFont(font);
            const QString variant =
                QStringLiteral("%1pt").arg(points) + (dark ? QStringLiteral("-dark") : QString());
            for (const char* language : {"English", "German", "Japanese"})
                ok &= RenderWindow(out, language, variant, !dark && points == 9);
        }
        QApplication::setFont(baseFont);
        ok &= RenderAbout(out, dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
    return ok ? 0 : 1;
}
