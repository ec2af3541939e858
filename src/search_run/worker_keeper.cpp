/*
 * Holds threads whose owners stopped waiting for them and joins them later; one mutex guards the
 * list. Finished entries are moved out under the lock and joined after it is released, so a slow
 * join does not hold up Keep or Count on another thread. Whether a thread has finished is learnt
 * by asking its predicate.
 */
#include "search_run/worker_keeper.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace sorvane {

WorkerKeeper::~WorkerKeeper() {
    JoinAll();
}

WorkerKeeper& WorkerKeeper::Process() {
    static WorkerKeeper keeper;
    return keeper;
}

void WorkerKeeper::Keep(std::thread worker, std::function<bool()> returned) {
    JoinReturned();
    std::lock_guard lock(m_mutex);
    m_kept.push_back({std::move(worker), std::move(returned)});
}

void WorkerKeeper::JoinReturned() {
    std::vector<Kept> done;
    {
        std::lock_guard lock(m_mutex);
        // Predicates run under the mutex, so they must not call back into this keeper. With A and
        // C running and B returned, the list becomes A, C and B goes to `done`.
        const auto firstDone = std::stable_partition(
            m_kept.begin(), m_kept.end(), [](const Kept& kept) { return !kept.returned(); });
        done.assign(std::make_move_iterator(firstDone), std::make_move_iterator(m_kept.end()));
        m_kept.erase(firstDone, m_kept.end());
    }
    // A thread whose work has returned only has its own end left: the join
    // is short.
    Join(done);
}

void WorkerKeeper::JoinAll() {
    // Keep may add a thread while the joins wait, so the list is looked at again until it is
    // empty.
    for (;;) {
        std::vector<Kept> all;
        {
            std::lock_guard lock(m_mutex);
            if (m_kept.empty())
                return;
            all.swap(m_kept);
        }
        Join(all);
    }
}

bool WorkerKeeper::JoinAllWithin(std::chrono::milliseconds bound) {
    // A kept thread tells that it has returned only through its predicate,
    // which is looked at again every few milliseconds.
    constexpr std::chrono::milliseconds kLookAgain{5};
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        JoinReturned();
        if (Count() == 0)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // A bound of 12 ms sleeps about 5, 5 and 2 ms.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kLookAgain, deadline - now));
    }
}

std::size_t WorkerKeeper::Count() const {
    std::lock_guard lock(m_mutex);
    return m_kept.size();
}

void WorkerKeeper::Join(std::vector<Kept>& kept) {
    for (Kept& k : kept) {
        if (k.thread.joinable())
            k.thread.join();
    }
    // Only after the join may the predicates go, with what they hold for their threads.
    kept.clear();
}

}  // namespace sorvane
