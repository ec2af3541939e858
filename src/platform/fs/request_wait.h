#pragma once

#include <sys/resource.h>
#include <time.h>

#include <cstdint>

namespace sorvane {

// Whether the calling thread waited during a piece of work for a disk or a
// server: it gave up the processor of its own accord (a voluntary switch, as
// a read that goes to a device or over a network does) and the wall time it
// took exceeds the processor time it spent by more than kWaitedNs. A thread
// that was only preempted by others on a busy machine does not count.
class RequestWait {
public:
    // Above this a request waited for a device or a server: a folder listed
    // or a file opened from the caches takes microseconds.
    static constexpr std::int64_t kWaitedNs = 200'000;

    RequestWait() : m_wall(WallNow()) { ::getrusage(RUSAGE_THREAD, &m_usage); }

    bool Waited() const {
        struct rusage now {};
        ::getrusage(RUSAGE_THREAD, &now);
        if (now.ru_nvcsw == m_usage.ru_nvcsw)
            return false;
        const std::int64_t processor = Micros(now.ru_utime) + Micros(now.ru_stime) -
                                       Micros(m_usage.ru_utime) - Micros(m_usage.ru_stime);
        return WallNow() - m_wall - processor * 1000 > kWaitedNs;
    }

private:
    static std::int64_t WallNow() {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    }
    static std::int64_t Micros(const timeval& time) {
        return std::int64_t{time.tv_sec} * 1'000'000 + time.tv_usec;
    }

    std::int64_t m_wall;
    struct rusage m_usage {};
};

}  // namespace sorvane
