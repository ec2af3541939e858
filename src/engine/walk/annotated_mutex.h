#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Clang's thread-safety analysis (-Wthread-safety) checks these: a member
// GUARDED_BY(m) is touched only with `m` held, a function that REQUIRES(m)
// is called only with it held. Other compilers ignore them.
#if defined(__clang__)
#define SORVANE_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define SORVANE_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) SORVANE_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY SORVANE_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) SORVANE_THREAD_ANNOTATION(guarded_by(x))
#define REQUIRES(...) SORVANE_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) SORVANE_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) SORVANE_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) SORVANE_THREAD_ANNOTATION(release_capability(__VA_ARGS__))

namespace sorvane {

// A mutex that the analysis knows: libstdc++'s std::mutex carries no
// annotations. Held through a MutexLock.
class CAPABILITY("mutex") Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

private:
    friend class MutexLock;
    std::mutex m_mutex;
};

// Holds a Mutex for its scope; a condition variable is waited on through it,
// so that the wait releases and takes back the mutex the analysis sees held.
// Wait in a loop over the condition: a wait may end without a notification.
class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : m_lock(mutex.m_mutex) {}
    ~MutexLock() RELEASE() = default;
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    // Lets go of the mutex before the scope ends, or takes it back.
    void Unlock() RELEASE() { m_lock.unlock(); }
    void Lock() ACQUIRE() { m_lock.lock(); }

    // Waits for a notification of `condition`.
    void Wait(std::condition_variable& condition) { condition.wait(m_lock); }
    // Waits for a notification or `timeout`; false when the time ran out.
    template <typename Rep, typename Period>
    bool WaitFor(std::condition_variable& condition, std::chrono::duration<Rep, Period> timeout) {
        return condition.wait_for(m_lock, timeout) == std::cv_status::no_timeout;
    }

private:
    std::unique_lock<std::mutex> m_lock;
};

}  // namespace sorvane
