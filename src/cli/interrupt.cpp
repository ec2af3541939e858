#include "cli/interrupt.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>

#include <cerrno>
#include <ctime>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace sorvane::cli {

namespace {

// What the signal handler touches: a handler is given nothing but the
// signal's number, so these live here, set up by Interrupt. A lock-free
// atomic and sem_post are safe to use in a handler.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// Posted by SIGINT and by the end of a search: what Run waits on. Made once
// for the process and never destroyed: a search left running posts it when
// it returns, which may be after a later Interrupt has been made. A post
// left over from an earlier search only makes Run look again.
struct Wake {
    Wake() { ::sem_init(&semaphore, 0, 0); }
    sem_t semaphore;
};
Wake g_wake;

void OnInterrupt(int) {
    g_requested.store(true, std::memory_order_relaxed);
    ::sem_post(&g_wake.semaphore);
}

// Shared by Run and the search's thread, which may outlive Run.
struct SearchThread {
    std::function<void()> search;
    std::exception_ptr error;
    std::atomic<bool> returned{false};
};

timespec MonotonicAfter(std::chrono::milliseconds wait) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const auto nanoseconds =
        std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) + wait;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(nanoseconds);
    timespec at{};
    at.tv_sec = static_cast<time_t>(seconds.count());
    at.tv_nsec = static_cast<long>((nanoseconds - seconds).count());
    return at;
}

}  // namespace

Interrupt::Interrupt() {
    g_requested.store(false, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESTART;  // a write blocked on a full pipe resumes: no result is lost
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
}

Interrupt::~Interrupt() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
}

const std::atomic<bool>& Interrupt::Requested() const {
    return g_requested;
}

bool Interrupt::Run(std::function<void()> search, std::chrono::milliseconds grace) {
    auto shared = std::make_shared<SearchThread>();
    shared->search = std::move(search);
    // The search's thread, and every helper it starts, inherit the blocked
    // signal: none of them is ever chosen to take it.
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::thread thread;
    try {
        thread = std::thread([shared] {
            try {
                shared->search();
            } catch (...) {
                shared->error = std::current_exception();
            }
            shared->returned.store(true, std::memory_order_release);
            ::sem_post(&g_wake.semaphore);
        });
    } catch (const std::system_error&) {
        // No thread to spare: the search runs here, where the stop still
        // reaches it, and the end waits for its helpers as they return.
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        shared->search();
        return true;
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    const auto returned = [&shared] { return shared->returned.load(std::memory_order_acquire); };
    while (!returned() && !g_requested.load(std::memory_order_relaxed))
        ::sem_wait(&g_wake.semaphore);  // woken by either, or by a signal: look again
    if (!returned()) {
        const timespec deadline = MonotonicAfter(grace);
        while (!returned()) {
            if (::sem_clockwait(&g_wake.semaphore, CLOCK_MONOTONIC, &deadline) != 0 &&
                errno == ETIMEDOUT)
                break;
        }
    }
    if (!returned()) {
        thread.detach();
        return false;
    }
    thread.join();
    if (shared->error)
        std::rethrow_exception(shared->error);
    return true;
}

}  // namespace sorvane::cli
