#pragma once

#include <chrono>
#include <functional>

#include "search_run/worker_keeper.h"

namespace sorvane {

// How long the program's end waits for the workers its searches let go of.
// A walk honours a stop within milliseconds; one that has not returned a
// second after the window closed waits for a server that no longer answers.
// Nothing is on the screen meanwhile.
inline constexpr std::chrono::milliseconds kEndWaitForKept{1000};

// Ends the process at once with the given status, running no destructors and
// no exit handlers.
using EndProcessNow = std::function<void(int status)>;
[[noreturn]] void EndProcessAtOnce(int status);

// The program's last step, once everything of the user's is written and the
// window is gone: joins the threads `keeper` holds that return within `bound`
// and gives `status` back for main to return. A thread still blocked then (in
// a request to a share that no longer answers) can be neither joined nor left
// to run while main returns and static objects are destroyed, so the standard
// streams are flushed and the process ends with `status` through `endNow`.
int EndProgram(WorkerKeeper& keeper, int status, std::chrono::milliseconds bound = kEndWaitForKept,
               const EndProcessNow& endNow = EndProcessAtOnce);

}  // namespace sorvane
