#include <QString>
#include <QStringList>

#include <cstdio>

#include "search_run/program_end.h"
#include "search_run/worker_keeper.h"
#include "ui/sorvane_app.h"
#include "ui/start_arguments.h"

int main(int argc, char* argv[]) {
    // --help and --version are answered before Qt connects to a display, so
    // they work without one; everything else once Qt has taken its options.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const sorvane::StartRequest request = sorvane::ParseStartArguments(arguments);
        request.exitNow && request.exitCode == 0) {
        std::fputs(request.output.toLocal8Bit().constData(), stdout);
        return 0;
    }
    int status = 0;
    {
        sorvane::CSorvaneApp app(argc, argv);
        status = app.InitInstance();
    }
    // The window has written the settings and is gone, and the application
    // has closed its connection to the display in order. The workers of
    // searches stopped while blocked on a share that stopped answering never
    // touch either: they are joined if they return in time, or end with the
    // process.
    return sorvane::EndProgram(sorvane::WorkerKeeper::Process(), status);
}
