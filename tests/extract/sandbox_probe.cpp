// Stands in for sorvane-extract in the tests. "open-after-filter" installs
// the helper's own limits and system-call filter, then opens /etc/passwd:
// the filter must end the process. Run by the engine (no arguments), it
// behaves as $SORVANE_PROBE says: "crash" aborts at the first request,
// "hang" reads it and never answers.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "extract/sandbox.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "open-after-filter") == 0) {
        sorvane::extract::ApplyLimits();
        if (!sorvane::extract::InstallSandbox())
            return 3;
        const int fd = ::open("/etc/passwd", O_RDONLY | O_CLOEXEC);
        return fd >= 0 ? 0 : 1;
    }
    const char* mode = std::getenv("SORVANE_PROBE");
    char request[16];
    if (::read(STDIN_FILENO, request, sizeof request) <= 0)
        return 0;
    if (mode != nullptr && std::strcmp(mode, "crash") == 0)
        std::abort();
    for (;;)
        ::pause();
}
