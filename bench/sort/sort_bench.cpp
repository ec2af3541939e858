// Sorting a million result rows on every column, both orders: the time of
// the order itself (and the processor time it took, all threads together,
// which shows the work on a machine that other programs share) and of the
// whole header click (order, reordering of the model, the view's relayout),
// with and without every row selected.
// Usage: sorvane-sort-bench [ROWS]   (QT_QPA_PLATFORM=offscreen works)
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "platform/shell/desktop_services.h"
#include "results/column_sort.h"
#include "results/result_list_view.h"
#include "results/result_model.h"
#include "results/row_sort.h"

namespace {

// printf-style formatting into a string (plain concatenation of temporaries
// trips a false -Wrestrict of GCC 12 at -O3).
template <class... Args>
std::string Format(const char* format, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Rows shaped like a home folder's: about 30 entries a folder, names with
// shared stems, sizes in grouped kilobytes, dates over twenty years.
std::vector<sorvane::ResultRow> MakeRows(int count) {
    std::mt19937 random(42);
    const char* stems[] = {"report",   "IMG_",  "notes", "main", "index",
                           "Makefile", "test_", "photo", "data", "README"};
    const char* types[] = {"TXT", "JPG", "CPP", "H", "", "PDF", "PNG", "MD"};
    std::vector<sorvane::ResultRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    std::string directory;
    for (int i = 0; i < count; ++i) {
        if (i % 30 == 0)
            directory = Format("/home/user/projects/p%u/src/d%d/",
                               static_cast<unsigned>(random() % 500), i / 30);
        sorvane::ResultRow row;
        row.directory = directory;
        const char* type = types[random() % 8];
        const char* stem = stems[random() % 10];
        const auto number = static_cast<unsigned>(random() % 100000);
        row.file =
            type[0] != '\0' ? Format("%s%u.%s", stem, number, type) : Format("%s%u", stem, number);
        const unsigned kb = static_cast<unsigned>(random() % 5000000);
        const std::string digits = std::to_string(kb);
        std::string grouped;
        for (std::size_t d = 0; d < digits.size(); ++d) {
            if (d > 0 && (digits.size() - d) % 3 == 0)
                grouped += ',';
            grouped += digits[d];
        }
        grouped.append(" KB");
        row.size = std::move(grouped);
        row.attribute.assign(1, random() % 10 == 0 ? 'D' : (random() % 3 == 0 ? 'R' : ' '));
        row.type = type;
        const auto date = [&random] {
            char text[64];
            std::snprintf(
                text, sizeof text, "%04u/%02u/%02u - %02u:%02u:%02u",
                static_cast<unsigned>(2005 + random() % 20),
                static_cast<unsigned>(1 + random() % 12), static_cast<unsigned>(1 + random() % 28),
                static_cast<unsigned>(random() % 24), static_cast<unsigned>(random() % 60),
                static_cast<unsigned>(random() % 60));
            return std::string(text);
        };
        row.dateModified = date();
        row.dateCreated = random() % 4 == 0 ? std::string() : date();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Processor time of the whole process so far, in milliseconds.
double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

const char* kNames[] = {"File",     "Directory",     "Size",        "Attributes",
                        "Filetype", "Date modified", "Date created"};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    sorvane::DesktopServices services;
    sorvane::ResultModel model(services);
    sorvane::ResultListView view(model);
    for (int column = 0; column < sorvane::kColumnCount; ++column)
        view.SetColumnWidth(column, 100);
    view.resize(900, 600);
    view.show();
    model.AppendRows(MakeRows(count));
    QApplication::processEvents();
    std::printf("%d rows\n", model.rowCount());
    std::printf("%-14s %-6s %10s %14s %12s %16s\n", "column", "click", "order ms", "order cpu ms",
                "click ms", "all selected ms");

    sorvane::ColumnSort sort;
    double worst = 0;
    for (int column = 0; column < sorvane::kColumnCount; ++column) {
        for (bool firstClick : {true, false}) {
            QElapsedTimer timer;
            const double cpuBefore = ProcessorMs();
            timer.start();
            const auto order = sorvane::SortedRowOrder(model.Store(), {column, firstClick},
                                                       sorvane::DateLayout::YearFirst);
            const double orderMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            const double orderCpuMs = ProcessorMs() - cpuBefore;
            (void)order;

            view.clearSelection();
            timer.restart();
            sort.SortByColumn(view, column);
            QApplication::processEvents();
            const double clickMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

            // The same click again after Ctrl+A: the selection moves with the
            // rows. Two clicks bring the state back to where it was.
            view.selectAll();
            timer.restart();
            sort.SortByColumn(view, column);
            QApplication::processEvents();
            const double selectedMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            view.clearSelection();
            sort.SortByColumn(view, column);

            worst = std::max({worst, clickMs, selectedMs});
            std::printf("%-14s %-6s %10.1f %14.1f %12.1f %16.1f\n", kNames[column],
                        firstClick ? "first" : "other", orderMs, orderCpuMs, clickMs, selectedMs);
        }
        // The next column starts with its first click.
    }
    std::printf("slowest click: %.1f ms (goal: under 300 ms)\n", worst);
    return 0;
}
