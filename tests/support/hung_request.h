#pragma once

#include <condition_variable>
#include <mutex>

namespace sorvane::testing {

// A request that does not return until the test lets it: a listing, an open
// or a read on a share whose server stopped answering. The work blocked in it
// ignores the run's stop flag, as a thread blocked in the kernel cannot see
// it. Shared (std::shared_ptr) between the test and the work, which may
// outlive the test's run.
class HungRequest {
public:
    // Worker: blocks until Release.
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        m_waiting = false;
    }
    // Worker: the work has returned, after all it reported once released.
    void MarkReturned() {
        std::lock_guard lock(m_mutex);
        m_returned = true;
    }
    // Test: the server answers again.
    void Release() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    // Test: a worker is blocked in the request now.
    bool Waiting() const {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    bool Returned() const {
        std::lock_guard lock(m_mutex);
        return m_returned;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_waiting = false;
    bool m_released = false;
    bool m_returned = false;
};

}  // namespace sorvane::testing
