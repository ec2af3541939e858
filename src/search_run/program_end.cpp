#include "search_run/program_end.h"

#include <cstdio>
#include <cstdlib>

namespace sorvane {

void EndProcessAtOnce(int status) {
    std::_Exit(status);
}

int EndProgram(WorkerKeeper& keeper, int status, std::chrono::milliseconds bound,
               const EndProcessNow& endNow) {
    if (keeper.JoinAllWithin(bound))
        return status;
    // Everything else of the user's (the settings store) was written and
    // flushed to the disk before; what the streams still buffer goes now.
    std::fflush(nullptr);
    endNow(status);
    return status;
}

}  // namespace sorvane
