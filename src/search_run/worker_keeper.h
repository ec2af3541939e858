#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sorvane {

// Keeps the worker threads that search runs let go of. A worker blocked in a
// system call on a share whose server stopped answering (a listing, an open,
// a read) cannot be cancelled; its run ends without it and hands it here with
// what it still uses until it returns (its sink), so the window stays free.
// A kept thread is joined once it has returned. At its end the program waits
// a bounded time for the kept threads (see EndProgram), after the window is
// gone and the settings are written, so that no thread still runs while main
// returns and static objects are destroyed; one that never returns ends with
// the process.
class WorkerKeeper {
public:
    WorkerKeeper() = default;
    WorkerKeeper(const WorkerKeeper&) = delete;
    WorkerKeeper& operator=(const WorkerKeeper&) = delete;
    // Waits for and joins what is still kept: a last resort, as the
    // application joins them itself before it returns from main.
    ~WorkerKeeper();

    // The process's keeper, which the search runs hand their workers to.
    static WorkerKeeper& Process();

    // Takes `worker`; `returned` says (on any thread) whether its work has
    // returned, and holds what the thread uses until it has been joined.
    // Joins the kept threads that have returned first.
    void Keep(std::thread worker, std::function<bool()> returned);
    // Joins the kept threads that have returned; waits for no other.
    void JoinReturned();
    // Waits until every kept thread has returned and joins it.
    void JoinAll();
    // Joins the kept threads that return within `bound`; true when none is
    // kept any more.
    bool JoinAllWithin(std::chrono::milliseconds bound);
    // Threads kept and not yet joined.
    std::size_t Count() const;

private:
    struct Kept {
        std::thread thread;
        std::function<bool()> returned;
    };

    // Joins `kept` outside the lock (a join may wait) and lets go of what
    // each thread used.
    static void Join(std::vector<Kept>& kept);

    mutable std::mutex m_mutex;
    std::vector<Kept> m_kept;
};

}  // namespace sorvane
