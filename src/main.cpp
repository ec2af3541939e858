#include <QString>
#include <QStringList>

#include <cstdio>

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
    sorvane::CSorvaneApp app(argc, argv);
    return app.InitInstance();
}
