#pragma once

#include <sys/resource.h>
#include <time.h>

#include <cstdint>

namespace sorvane {

// Tells whether a thread waited during a piece of its work (for a disk, a
// server, or a processor to run on) rather than ran: the wall time of the
// piece less the processor time the thread spent in it. A piece may be made
// of several stretches, so that what lies between them is not counted. Only
// a thread that gave up the processor itself (slept on a request) waited: on
// a busy machine a thread put aside for others waits in line too, which more
// threads would not shorten.
//
// The thread's processor clock costs a system call, the wall clock none: the
// processor clock is read only while pieces may wait. A piece shorter in
// wall time than the suspect threshold is taken not to have waited (with
// the default thresholds, it cannot have waited longer); a longer one
// measured by the wall clock alone cannot be judged, and makes the meter
// read every clock until a piece is found not to have waited. Files read
// from the page cache thus cost no system call (but after a piece a busy
// machine kept waiting), files behind a server four per stretch.
class WaitMeter {
public:
    enum class Verdict : unsigned char { kRan, kWaited, kUnknown };

    // Waiting longer than this counts: a request to a server or a device that
    // has to fetch the data takes longer, a read from the page cache far less.
    static constexpr std::int64_t kWaitedNs = 200'000;
    // A folder listed from the page cache reads no block; one whose block
    // comes from a fast disk waits for it ten or twenty microseconds, and
    // the kernel spends longer than that on the request. Such listings pay
    // being spread over the processors however short each wait is, so a
    // listing that read a block counts from kListingWaitedNs on. (A large
    // folder of a warm tree may sleep briefly too, on a lock, without
    // reading a block: that is no wait that more listers would shorten.) A
    // small folder from the page cache is listed in well under the suspect
    // time, one from a disk in more: the clocks that cost a system call are
    // read only for the few large folders of a warm tree.
    static constexpr std::int64_t kListingWaitedNs = 5'000;
    static constexpr std::int64_t kListingSuspectNs = 40'000;

    WaitMeter() = default;

    // For the listings of folders.
    static WaitMeter ForListings() { return WaitMeter(kListingWaitedNs, kListingSuspectNs); }

    // Starts a stretch of the piece under way.
    void Resume() {
        m_wallStart = Now(CLOCK_MONOTONIC);
        if (m_armed) {
            m_cpuStart = Now(CLOCK_THREAD_CPUTIME_ID);
            m_countsStart = Counts();
        }
    }

    // Ends the stretch.
    void Pause() {
        const std::int64_t wall = Now(CLOCK_MONOTONIC) - m_wallStart;
        if (m_armed) {
            const std::int64_t cpu = Now(CLOCK_THREAD_CPUTIME_ID) - m_cpuStart;
            const ThreadCounts counts = Counts();
            if (counts.sleeps != m_countsStart.sleeps) {
                const std::int64_t wait = wall > cpu ? wall - cpu : 0;
                m_waitNs += wait;
                if (counts.blocksRead != m_countsStart.blocksRead)
                    m_readWaitNs += wait;
            }
        } else {
            m_waitNs += wall;  // at most
            m_bounded = true;
        }
    }

    // The verdict on the stretches since the last one, which ends the piece.
    Verdict Judge() {
        Verdict verdict = Verdict::kRan;
        if (m_bounded ? m_waitNs > m_suspectNs
                      : m_waitNs > kWaitedNs || m_readWaitNs > m_readWaitedNs)
            verdict = m_bounded ? Verdict::kUnknown : Verdict::kWaited;
        m_judgedWaitNs = verdict == Verdict::kWaited ? m_waitNs : 0;
        m_armed = verdict != Verdict::kRan;
        m_waitNs = 0;
        m_readWaitNs = 0;
        m_bounded = false;
        return verdict;
    }

    // How long the piece last judged waited, where it did; 0 otherwise.
    std::int64_t JudgedWaitNs() const { return m_judgedWaitNs; }

    // Ends a piece of one stretch: whether it waited.
    bool EndWaited() {
        Pause();
        return Judge() == Verdict::kWaited;
    }

private:
    WaitMeter(std::int64_t readWaitedNs, std::int64_t suspectNs)
        : m_readWaitedNs(readWaitedNs), m_suspectNs(suspectNs) {}

    struct ThreadCounts {
        long sleeps = 0;      // times the thread gave up the processor of its own accord
        long blocksRead = 0;  // blocks it asked a device to read
    };
    static ThreadCounts Counts() {
        rusage usage{};
        ::getrusage(RUSAGE_THREAD, &usage);
        return {usage.ru_nvcsw, usage.ru_inblock};
    }

    static std::int64_t Now(clockid_t clock) {
        timespec now{};
        ::clock_gettime(clock, &now);
        return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    }

    // Besides any wait beyond kWaitedNs, one for a block read counts beyond this.
    std::int64_t m_readWaitedNs = kWaitedNs;
    // A piece timed by the wall clock alone may have waited beyond this.
    std::int64_t m_suspectNs = kWaitedNs;
    bool m_armed = true;     // reads the processor clock too
    bool m_bounded = false;  // a stretch of this piece had only the wall clock
    std::int64_t m_wallStart = 0;
    std::int64_t m_cpuStart = 0;
    ThreadCounts m_countsStart;
    std::int64_t m_waitNs = 0;
    std::int64_t m_readWaitNs = 0;  // of m_waitNs, in stretches that read a block
    std::int64_t m_judgedWaitNs = 0;
};

}  // namespace sorvane
