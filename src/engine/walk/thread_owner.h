#pragma once

#include <atomic>
#include <thread>

namespace sorvane {

// The thread that state meant for one thread alone belongs to, for assert()s
// that check it ("walk thread only"): the first thread that asks becomes the
// owner. One atomic load and a compare a check; builds with NDEBUG drop the
// checks, and this costs them nothing else.
class ThreadOwner {
public:
    // Whether the calling thread is the owner, claiming it when there is none yet.
    bool IsCurrent() noexcept {
        const std::thread::id self = std::this_thread::get_id();
        std::thread::id owner = m_owner.load(std::memory_order_relaxed);
        if (owner == std::thread::id() &&
            m_owner.compare_exchange_strong(owner, self, std::memory_order_relaxed))
            return true;
        return owner == self;
    }

private:
    std::atomic<std::thread::id> m_owner{};
};

}  // namespace sorvane
