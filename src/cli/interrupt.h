#pragma once

#include <atomic>
#include <chrono>
#include <functional>

namespace sorvane::cli {

// Ctrl+C for a search whose threads may be blocked in the kernel. The search
// runs on a thread of its own, with SIGINT blocked there and so in every
// helper it starts: the signal always reaches the main thread, which only
// waits for the search and is never inside a request to a share. SIGINT asks
// the search to stop. A search that has not returned soon after has a
// thread blocked in a request to a share whose server stopped answering,
// which no stop reaches: it is left to end with the process, as the window
// lets such a search go.
class Interrupt {
public:
    // How long a search asked to stop may take to return before it is left.
    static constexpr std::chrono::milliseconds kGrace{50};

    // Catches SIGINT from here on; one at a time in a process.
    Interrupt();
    // Gives SIGINT its default action back.
    ~Interrupt();
    Interrupt(const Interrupt&) = delete;
    Interrupt& operator=(const Interrupt&) = delete;

    // Set once SIGINT has come; the search polls it.
    const std::atomic<bool>& Requested() const;

    // Runs `search` on a thread of its own and waits for it. True once it
    // has returned (what it threw is thrown here). False when SIGINT came and
    // it had not returned `grace` later: it still runs, with everything it
    // uses, so the caller writes what was found and ends the process without
    // returning from main.
    bool Run(std::function<void()> search, std::chrono::milliseconds grace = kGrace);
};

}  // namespace sorvane::cli
