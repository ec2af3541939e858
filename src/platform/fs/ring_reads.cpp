#include "platform/fs/ring_reads.h"

#include <fcntl.h>
#include <liburing.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace sorvane {

namespace {

// The ring's one descriptor slot, which the three requests of a file share.
constexpr unsigned kSlot = 0;

enum Request : std::uint64_t { kOpen = 1, kRead = 2, kClose = 3 };

}  // namespace

struct RingReads::Ring {
    io_uring ring{};
};

std::unique_ptr<RingReads> RingReads::Create() {
    auto ring = std::make_unique<Ring>();
    if (io_uring_queue_init(4, &ring->ring, 0) < 0)
        return nullptr;  // no io_uring here (ENOSYS), or refused (EPERM)
    // The ring is entered through the calling thread's own table of rings,
    // and its descriptor closed: it holds none of the process's descriptors,
    // whose budget the ring then does not touch.
    if (io_uring_register_files_sparse(&ring->ring, 1) < 0 ||
        io_uring_register_ring_fd(&ring->ring) < 0) {
        io_uring_queue_exit(&ring->ring);
        return nullptr;  // a kernel without slots or rings of a thread's own
    }
    ::close(ring->ring.ring_fd);
    ring->ring.ring_fd = -1;  // io_uring_queue_exit then closes nothing
    return std::unique_ptr<RingReads>(new RingReads(std::move(ring)));
}

RingReads::RingReads(std::unique_ptr<Ring> ring) : m_ring(std::move(ring)) {}

RingReads::~RingReads() {
    io_uring_queue_exit(&m_ring->ring);
}

bool RingReads::ReadStart(int dirFd, const char* name, void* buffer, std::size_t size,
                          int& openError, ssize_t& got) {
    if (m_failed)
        return false;
    io_uring* ring = &m_ring->ring;
    // Hard links: the read follows the open and the close the read whatever
    // they gave, so that a short read (the end of the file) does not cancel
    // the close, and a failed open leaves nothing to close.
    io_uring_sqe* open = io_uring_get_sqe(ring);
    io_uring_prep_openat_direct(open, dirFd, name, O_RDONLY | O_NOCTTY | O_NONBLOCK, 0, kSlot);
    open->flags |= IOSQE_IO_HARDLINK;
    open->user_data = kOpen;
    io_uring_sqe* read = io_uring_get_sqe(ring);
    io_uring_prep_read(read, static_cast<int>(kSlot), buffer, static_cast<unsigned>(size), 0);
    read->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
    read->user_data = kRead;
    io_uring_sqe* close = io_uring_get_sqe(ring);
    io_uring_prep_close_direct(close, kSlot);
    close->user_data = kClose;

    int openResult = 0;
    int readResult = 0;
    int closeResult = 0;
    int pending = 3;
    int submitted = io_uring_submit_and_wait(ring, 3);
    while (submitted == -EINTR)
        submitted = io_uring_submit_and_wait(ring, 3);
    if (submitted < 0) {
        m_failed = true;
        return false;
    }
    while (pending > 0) {
        io_uring_cqe* cqe = nullptr;
        int waited = io_uring_wait_cqe(ring, &cqe);
        if (waited == -EINTR)
            continue;
        if (waited < 0) {
            m_failed = true;
            return false;
        }
        switch (cqe->user_data) {
            case kOpen:
                openResult = cqe->res;
                break;
            case kRead:
                readResult = cqe->res;
                break;
            default:
                closeResult = cqe->res;
                break;
        }
        io_uring_cqe_seen(ring, cqe);
        --pending;
    }
    // The open takes no flag it could refuse: EINVAL is a kernel that cannot
    // open into a slot, and a close that failed after an open leaves the slot
    // taken; either way the ring is given up.
    if (openResult == -EINVAL || (openResult >= 0 && closeResult < 0)) {
        m_failed = true;
        return false;
    }
    openError = openResult < 0 ? -openResult : 0;
    got = readResult;
    return true;
}

}  // namespace sorvane
