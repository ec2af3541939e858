// Runs one search through the real main window, offscreen, and reports the
// total time, the rows found, the peak resident memory of the process and the
// longest stall of the UI thread's event loop while the rows arrived.
//
//   sorvane-gui-bench FOLDER [PATTERN]
//
// Output: one line "gui seconds S rows N peak_rss_mb M max_stall_ms T".

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/shell/desktop_services.h"
#include "results/result_model.h"
#include "texts/resource_ids.h"
#include "ui/sorvane_dlg.h"

namespace {

// Peak resident set size in MiB, from the kernel's high-water mark.
double PeakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sorvane-gui-bench FOLDER [PATTERN]\n");
        return 2;
    }
    QApplication app(argc, argv);
    sorvane::DesktopServices services;
    sorvane::CSorvaneDlg window(services);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    using sorvane::ids::ControlName;
    auto* pattern = window.findChild<QComboBox*>(
        QString::fromStdString(ControlName(sorvane::ids::kPatternBox)));
    auto* locations = window.findChild<QComboBox*>(
        QString::fromStdString(ControlName(sorvane::ids::kLocationsBox)));
    if (!pattern || !locations)
        return 1;
    pattern->setEditText(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    locations->setEditText(QString::fromLocal8Bit(argv[1]));
    const QString idleCaption = window.SearchButton().text();

    // A 5 ms ticker: the largest gap between two ticks is the longest time
    // the event loop could not run (plus the ticker's own interval).
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 maxStall = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, &window, [&] {
        const qint64 now = clock.elapsed();
        maxStall = std::max(maxStall, now - lastTick);
        lastTick = now;
    });

    clock.start();
    ticker.start();
    window.SearchButton().click();
    // The run has ended when the button shows its idle caption again.
    QTimer done;
    done.setInterval(20);
    QObject::connect(&done, &QTimer::timeout, &window, [&] {
        if (window.SearchButton().text() == idleCaption)
            app.quit();
    });
    done.start();
    app.exec();
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;

    std::printf("gui seconds %.3f rows %d peak_rss_mb %.1f max_stall_ms %lld\n", seconds,
                window.Results().rowCount(), PeakResidentMiB(), static_cast<long long>(maxStall));
    return 0;
}
