#pragma once

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <utility>

namespace sorvane {

// The one owner of a file descriptor: closes it once, when dropped, reset or
// closed; a move hands it on and leaves -1 behind. -1 owns nothing.
//
// close() is never retried on EINTR: Linux releases the descriptor before it
// reports the interruption, so by the time a retry ran, another thread could
// have been given the same number, and the retry would close that one.
class UniqueFd {
public:
    UniqueFd() noexcept = default;
    // Takes `fd`, or nothing when it is negative (a failed open's -1).
    explicit UniqueFd(int fd) noexcept : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    // The descriptor, still owned here; -1 when none.
    int get() const noexcept { return m_fd; }
    explicit operator bool() const noexcept { return m_fd >= 0; }

    // Hands the descriptor to the caller, who closes it from now on.
    [[nodiscard]] int release() noexcept { return std::exchange(m_fd, -1); }

    // Closes the descriptor held, if any, and takes `fd`. errno is kept as it
    // was, so that a failure read after a close on an error path is still the
    // failure's own.
    void reset(int fd = -1) noexcept {
        // Taking the descriptor held again would close it under its new owner.
        assert(fd < 0 || fd != m_fd);
        const int old = std::exchange(m_fd, fd);
        if (old >= 0) {
            const int saved = errno;
            ::close(old);
            errno = saved;
        }
    }

    // Closes the descriptor now; 0, or close()'s errno. For a file written:
    // a write the kernel accepted may still fail to reach the file, and the
    // close is the last chance to hear of it (NFS reports it there). The
    // descriptor is gone either way.
    [[nodiscard]] int close() noexcept {
        const int old = release();
        if (old < 0)
            return 0;
        return ::close(old) == 0 ? 0 : errno;
    }

private:
    int m_fd = -1;
};

}  // namespace sorvane
