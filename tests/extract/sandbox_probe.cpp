// Stands in for sorvane-extract in the tests. "open-after-filter" installs
// the helper's own limits and system-call filter, then opens /etc/passwd:
// the filter must end the process. "allocate" installs the limits and asks
// for more memory than they allow: it exits with 0 if refused. Run by the
// engine (no arguments), it behaves as $SORVANE_PROBE says: "crash" aborts
// at the first request, "hang" reads it and never answers, "spin" keeps the
// processor busy under the request's limit of processor time.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/document_protocol.h"
#include "extract/sandbox.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "open-after-filter") == 0) {
        sorvane::extract::ApplyLimits();
        if (!sorvane::extract::InstallSandbox())
            return 3;
        const int fd = ::open("/etc/passwd", O_RDONLY | O_CLOEXEC);
        return fd >= 0 ? 0 : 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "allocate") == 0) {
        sorvane::extract::ApplyLimits();
        void* memory = std::malloc(std::size_t{3} << 29);  // 1.5 GiB
        const bool refused = memory == nullptr;
        std::free(memory);
        return refused ? 0 : 1;
    }
    const char* mode = std::getenv("SORVANE_PROBE");
    sorvane::DocumentRequest request;
    if (::read(STDIN_FILENO, &request, sizeof request) <= 0)
        return 0;
    if (mode != nullptr && std::strcmp(mode, "crash") == 0)
        std::abort();
    if (mode != nullptr && std::strcmp(mode, "spin") == 0) {
        sorvane::extract::LimitProcessorTime(request.processorSeconds);
        std::atomic<unsigned long> turns{0};
        for (;;)
            turns.fetch_add(1, std::memory_order_relaxed);
    }
    for (;;)
        ::pause();
}
