#include "search_run/row_channel.h"

#include <iterator>

namespace sorvane {

namespace {

// Moves every row of `from` to the end of `to` (in O(1) when `to` is empty)
// and leaves `from` empty.
void MoveAppend(std::vector<ResultRow>& to, std::vector<ResultRow>& from) {
    if (to.empty()) {
        to.swap(from);
    } else {
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
    }
    from.clear();
}

}  // namespace

void RowChannel::Push(ResultRow&& row, const std::atomic<bool>& stop) {
    std::vector<ResultRow> spent;
    {
        std::unique_lock lock(m_mutex);
        m_notFull.wait(lock, [&] { return m_pending.size() < m_capacity || stop.load(); });
        m_pending.push_back(std::move(row));
        if (!m_spent.empty())
            spent.swap(m_spent);
    }
    // `spent` is freed here, outside the lock.
}

void RowChannel::Recycle(std::vector<ResultRow>& spent) {
    std::lock_guard lock(m_mutex);
    MoveAppend(m_spent, spent);
}

std::size_t RowChannel::TakeAll(std::vector<ResultRow>& out) {
    std::size_t count = 0;
    {
        std::lock_guard lock(m_mutex);
        MoveAppend(out, m_pending);
        count = out.size();
    }
    m_notFull.notify_all();
    return count;
}

void RowChannel::Wake() {
    // Taking the mutex orders this wake-up after a worker's check of the stop
    // flag, so the worker cannot miss it and sleep on.
    { std::lock_guard lock(m_mutex); }
    m_notFull.notify_all();
}

std::size_t RowChannel::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

}  // namespace sorvane
