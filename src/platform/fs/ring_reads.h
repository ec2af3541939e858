#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>

namespace sorvane {

// Opens a file, reads its start and closes it again through an io_uring of
// its own, in one request to the kernel. The file is held in one of the
// ring's descriptor slots, never in the process's descriptor table: that
// table has one lock, which every open and close of every thread takes, so
// that threads opening many small files at once spend much of their time
// waiting for it (on the kernel's source, 8 threads reading every file took
// 0.58 times as long this way).
//
// A ring is the thread's that made it: only that thread may use it, and the
// kernel lets it go once that thread has ended. Where the kernel or a sandbox (a
// seccomp filter, a container) refuses io_uring, Create gives nothing and
// the caller opens and reads the file itself; so it does once a request the
// ring cannot run has failed.
class RingReads {
public:
    // Nothing when io_uring cannot be had here.
    static std::unique_ptr<RingReads> Create();
    ~RingReads();
    RingReads(const RingReads&) = delete;
    RingReads& operator=(const RingReads&) = delete;

    // Opens `name` in the open folder `dirFd` (read-only, not waiting for a
    // FIFO's writer, never the controlling terminal), reads up to `size`
    // bytes from its start into `buffer` and closes it. False when the ring
    // could not run the requests (the caller then does it itself; the ring
    // is given up). Otherwise `openError` is the errno of a failed open (0
    // when opened) and `got` what the read gave: the bytes read, or minus
    // its errno.
    bool ReadStart(int dirFd, const char* name, void* buffer, std::size_t size, int& openError,
                   ssize_t& got);

private:
    struct Ring;
    explicit RingReads(std::unique_ptr<Ring> ring);

    std::unique_ptr<Ring> m_ring;
    bool m_failed = false;
};

}  // namespace sorvane
