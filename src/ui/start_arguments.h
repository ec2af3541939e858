#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "ui/search_controller.h"

namespace sorvane {

class CSorvaneDlg;
class PlatformServices;

// What the command line asks of the program.
struct StartRequest {
    // Set for --help, --version and a wrong option: the program writes
    // `output` to standard output and `error` to standard error and ends
    // with `exitCode`, without a window.
    bool exitNow = false;
    int exitCode = 0;
    QString output;
    QString error;
    // The folders and search files named, in the order given.
    QStringList paths;
};

// Reads the program's arguments (the program name first, Qt's own options
// already taken out by QApplication).
StartRequest ParseStartArguments(const QStringList& arguments);

// What the named paths give the window.
struct StartPaths {
    // A path left out, with the number of the text that says why.
    struct Problem {
        int textId;
        QString path;
    };
    // Absolute, cleaned, each once, in the order given.
    QStringList folders;
    // Absolute, in the order given; read only when the window loads them.
    QStringList searchFiles;
    std::vector<Problem> problems;
};

// Sorts the paths of the command line: an existing folder is searched in,
// a name ending in ".qvr" (any case) is a search file, anything else is left
// out. A folder that "Search in:" cannot hold (its path holds ";" or begins
// or ends with a blank, which that box would split or trim) is left out.
// Relative paths count from `currentFolder`.
StartPaths ClassifyStartPaths(const QStringList& paths, const QString& currentFolder);

// Puts the paths on the window: loads each search file as File > Load does,
// then sets "Search in:" to the folders (joined with ";"), shows the Search
// page and gives "Search for:" the focus. The histories stay as they were.
// What was left out is named once, in one message in the window's language,
// after the events waiting now.
void OpenStartPaths(CSorvaneDlg& window, const QStringList& paths);

// The program's main window as the program starts it: built, shown, and
// given the paths of the command line (relative to the current folder).
std::unique_ptr<CSorvaneDlg> OpenMainWindow(PlatformServices& services, SearchWorkFactory makeWork,
                                            const QStringList& paths);

}  // namespace sorvane
