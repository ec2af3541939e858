#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/walk/annotated_mutex.h"
#include "engine/walk/thread_owner.h"
#include "engine/walk/walk_seams.h"

namespace sorvane {

// The helper threads of a run, which its parts (the content test first)
// hand their work to. Threads are started, stopped and joined here only,
// each through the seams' start. A client publishes work in its own
// structures (a queue of files, claimed by helpers without a lock) and says
// when a helper is worth waking for it; an idle helper sleeps until then,
// so that a helper is woken for a batch of work rather than for every item,
// and never when there is nothing to do. At most one wake-up is on its way
// at a time: the helper it reaches wakes the next if work is still left.
class HelperPool {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // Whether enough work waits for this client to wake an idle helper
        // for it. Called with the pool's lock held, on any thread.
        virtual bool WorthWaking() const = 0;
        // Takes this client's work and runs it on the calling helper until
        // none is left; false when there was none. `helper` numbers the
        // helper, below MaxThreads(), for state a client keeps per helper.
        virtual bool Run(std::size_t helper) = 0;

    private:
        friend class HelperPool;
        std::size_t m_users = 0;  // helpers inside Run, behind the pool's lock
    };

    // At most `maxThreads` helpers, each started through `seams`, which
    // must outlive the pool.
    HelperPool(std::size_t maxThreads, const WalkSeams& seams);
    // Stops and joins the helpers.
    ~HelperPool();
    HelperPool(const HelperPool&) = delete;
    HelperPool& operator=(const HelperPool&) = delete;

    // Attach, Detach and Reserve are the walk thread's (the thread that
    // first calls one of them), Grow and Offer any thread's.
    //
    // Makes `client` one whose work the helpers take, until Detach.
    void Attach(Client& client) EXCLUDES(m_mutex);
    // Takes `client` off; returns once no helper runs its work.
    void Detach(Client& client) EXCLUDES(m_mutex);

    // Starts helpers until `count` (within MaxThreads()) run; the number
    // that run then, fewer when the system has no thread to spare.
    std::size_t Reserve(std::size_t count) EXCLUDES(m_mutex);
    // Starts one more helper if fewer than `most` run and none is idle;
    // false when none was started.
    bool Grow(std::size_t most) EXCLUDES(m_mutex);
    // A client's work became worth a helper (WorthWaking would say so):
    // wakes an idle one unless one is already on its way. Costs two atomic
    // loads when no helper is idle or one is being woken.
    void Offer() EXCLUDES(m_mutex);

    std::size_t Threads() const { return m_threadCount.load(std::memory_order_relaxed); }
    std::size_t MaxThreads() const { return m_maxThreads; }
    std::size_t Idle() const { return m_idle.load(std::memory_order_seq_cst); }
    // Times an idle helper woke, for tests that check none is woken for nothing.
    std::uint64_t WakeUps() const { return m_wakeUps.load(std::memory_order_relaxed); }

private:
    bool StartOne() REQUIRES(m_mutex);
    void Work(std::size_t helper) EXCLUDES(m_mutex);
    bool AnyWorthWaking() const REQUIRES(m_mutex);

    const std::size_t m_maxThreads;
    const WalkSeams& m_seams;
    ThreadOwner m_walkThread;
    mutable Mutex m_mutex;
    std::condition_variable m_wake;  // work worth a helper, or the end
    std::condition_variable m_left;  // a helper left a client's Run
    std::vector<Client*> m_clients GUARDED_BY(m_mutex);
    std::vector<std::thread> m_threads GUARDED_BY(m_mutex);
    bool m_stopping GUARDED_BY(m_mutex) = false;
    bool m_noThreads GUARDED_BY(m_mutex) = false;  // a start failed: none is tried again
    std::atomic<std::size_t> m_threadCount{0};
    // Helpers asleep, and whether a wake-up is on its way to one of them:
    // set by Offer, cleared by a helper as it wakes or falls asleep.
    std::atomic<std::size_t> m_idle{0};
    std::atomic<bool> m_waking{false};
    std::atomic<std::uint64_t> m_wakeUps{0};
};

}  // namespace sorvane
