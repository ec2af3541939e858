#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/result_row.h"

namespace sorvane {

// Hands found rows from the worker to the UI thread in walk order. The worker
// pushes one row at a time; the UI thread takes everything waiting in O(1) by
// swapping vectors. At most `capacity` rows wait: a walk that finds rows
// faster than the UI takes them waits, so memory stays bounded.
class RowChannel {
public:
    explicit RowChannel(std::size_t capacity) : m_capacity(capacity) {}

    // Worker: appends a row, first waiting while the channel is full unless
    // `stop` is set (a stopping walk never blocks here).
    void Push(ResultRow&& row, const std::atomic<bool>& stop);
    // UI: moves every waiting row into `out`, which should be empty (its
    // capacity is handed back to the worker for reuse). Returns the count.
    std::size_t TakeAll(std::vector<ResultRow>& out);
    // UI: gives back rows whose texts the list has copied. The worker frees
    // them at its next Push: memory goes back to the thread that allocated
    // it, where the next rows reuse it while it is still in that processor's
    // cache, instead of being freed across threads on the UI thread.
    void Recycle(std::vector<ResultRow>& spent);
    // UI: wakes a worker waiting in Push, after `stop` has been set.
    void Wake();
    // Rows waiting now.
    std::size_t Pending() const;

private:
    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_notFull;
    std::vector<ResultRow> m_pending;
    std::vector<ResultRow> m_spent;
};

}  // namespace sorvane
