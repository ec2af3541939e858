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

    // Shows the main window and runs the event loop; the exit code.
    int InitInstance();
};

}  // namespace sorvane
