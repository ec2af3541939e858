#include "search_run/row_channel.h"

#include <iterator>

namespace sorvane {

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
    {
        std::lock_guard lock(m_mutex);
        if (m_spent.empty()) {
            m_spent.swap(spent);
        } else {
            m_spent.insert(m_spent.end(), std::make_move_iterator(spent.begin()),
                           std::make_move_iterator(spent.end()));
        }
    }
    spent.clear();
}

std::size_t RowChannel::TakeAll(std::vector<ResultRow>& out) {
    std::size_t count = 0;
    {
        std::lock_guard lock(m_mutex);
        if (out.empty()) {
            out.swap(m_pending);
        } else {
            out.insert(out.end(), std::make_move_iterator(m_pending.begin()),
                       std::make_move_iterator(m_pending.end()));
        }
        m_pending.clear();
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
