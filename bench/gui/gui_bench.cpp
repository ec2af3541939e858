// Runs one search through the real main window, offscreen, and reports the
// total time, the rows found, the peak resident memory of the process and the
// longest stall of the UI thread's event loop while the rows arrived.
//
//   sorvane-gui-bench FOLDER [PATTERN]
//   sorvane-gui-bench --stop FOLDER TEXT
//
// Output: one line "gui seconds S rows N peak_rss_mb M max_stall_ms T".
// With --stop: TEXT is searched for inside the documents of FOLDER, and Stop
// is clicked once a helper has spent half a second of processor time (in a
// large document); output "gui stop_ms S helpers_left N": the time from the
// click to the end of the run, and the helpers still running then.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shell/desktop_services.h"
#include "results/result_model.h"
#include "texts/resource_ids.h"
#include "ui/search_controller.h"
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

// The sorvane-extract processes among this process's children.
std::vector<int> Helpers() {
    std::vector<int> helpers;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream children(task.path() / "children");
        int child = 0;
        while (children >> child) {
            std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == "sorvane-extract")
                helpers.push_back(child);
        }
    }
    return helpers;
}

// Processor seconds a process has spent, user and system.
double ProcessorSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    for (int i = 0; i < 13 && fields >> field; ++i)
        if (i >= 11)
            ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool Running(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && text.size() > end + 2 && text[end + 2] != 'Z';
}

template <typename Control>
Control* Child(const QWidget& window, int id) {
    return window.findChild<Control*>(QString::fromStdString(sorvane::ids::ControlName(id)));
}

// Searches TEXT inside the documents of FOLDER and clicks Stop in the middle.
int StopInTheMiddle(QApplication& app, sorvane::CSorvaneDlg& window, const QString& folder,
                    const QString& text) {
    auto* locations = Child<QComboBox>(window, sorvane::ids::kLocationsBox);
    auto* searchContent = Child<QCheckBox>(window, sorvane::ids::kSearchContent);
    auto* content = Child<QComboBox>(window, sorvane::ids::kContentBox);
    auto* documents = Child<QCheckBox>(window, sorvane::ids::kSearchInDocuments);
    if (!locations || !searchContent || !content || !documents)
        return 1;
    locations->setEditText(folder);
    if (!searchContent->isChecked())
        searchContent->click();
    content->setEditText(text);
    if (!documents->isChecked())
        documents->click();

    QElapsedTimer clock;
    qint64 clicked = -1;
    qint64 ended = -1;
    std::vector<int> seen;
    // The run's end: the counters are refreshed once the controls are back.
    QObject::connect(&window.Search(), &sorvane::SearchController::CountersRefreshed, &window, [&] {
        if (clicked >= 0 && ended < 0 && !window.Search().IsRunning()) {
            ended = clock.nsecsElapsed();
            app.quit();
        }
    });
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        if (clicked >= 0)
            return;
        if (!window.Search().IsRunning()) {
            app.quit();  // ended before a helper was in the middle
            return;
        }
        for (const int helper : Helpers()) {
            seen.push_back(helper);
            if (ProcessorSeconds(helper) >= 0.5) {
                clicked = clock.nsecsElapsed();
                window.SearchButton().click();
                return;
            }
        }
    });
    clock.start();
    window.SearchButton().click();
    watch.start();
    app.exec();
    if (clicked < 0 || ended < 0) {
        std::fprintf(stderr, "sorvane-gui-bench: the run ended before it could be stopped\n");
        return 1;
    }
    int left = 0;
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    for (const int helper : seen)
        left += Running(helper) ? 1 : 0;
    std::printf("gui stop_ms %.1f helpers_left %d\n", static_cast<double>(ended - clicked) / 1e6,
                left);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool stop = argc > 1 && std::string(argv[1]) == "--stop";
    if (argc < 2 || (stop && argc != 4)) {
        std::fprintf(stderr,
                     "usage: sorvane-gui-bench FOLDER [PATTERN]\n"
                     "       sorvane-gui-bench --stop FOLDER TEXT\n");
        return 2;
    }
    QApplication app(argc, argv);
    sorvane::DesktopServices services;
    sorvane::CSorvaneDlg window(services);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    if (stop)
        return StopInTheMiddle(app, window, QString::fromLocal8Bit(argv[2]),
                               QString::fromLocal8Bit(argv[3]));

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
