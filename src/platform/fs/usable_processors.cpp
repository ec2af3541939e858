/*
 * Counts the processors that the calling thread's affinity allows.
 */
#include "platform/fs/usable_processors.h"

#include <sched.h>

#include <thread>

namespace sorvane {

std::size_t UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
    // May be 0 when the count is unknown.
    return std::thread::hardware_concurrency();
}

}  // namespace sorvane
