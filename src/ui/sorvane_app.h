#pragma once

#include <QApplication>

namespace sorvane {

// The application: names the program for the desktop ("sorvane", window
// class "sorvane", title "Sorvane") and runs the main window with the real
// desktop services until it closes.
class CSorvaneApp : public QApplication {
    Q_OBJECT

public:
    CSorvaneApp(int& argc, char** argv);

    // Answers --help and --version (and a wrong option) on the terminal
    // without a window; otherwise shows the main window with the folders and
    // search files the arguments name and runs the event loop. The exit code,
    // once the window has closed (and written the settings) and is gone.
    int InitInstance();
};

}  // namespace sorvane
