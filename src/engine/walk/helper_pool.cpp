#include "engine/walk/helper_pool.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace sorvane {

HelperPool::HelperPool(std::size_t maxThreads, const WalkSeams& seams)
    : m_maxThreads(maxThreads), m_seams(seams) {}

HelperPool::~HelperPool() {
    std::vector<std::thread> threads;
    {
        const MutexLock lock(m_mutex);
        m_stopping = true;
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    // No helper is started once m_stopping is set, so the list taken is whole.
    for (std::thread& thread : threads)
        thread.join();
}

void HelperPool::Attach(Client& client) {
    assert(m_walkThread.IsCurrent());
    const MutexLock lock(m_mutex);
    m_clients.push_back(&client);
}

void HelperPool::Detach(Client& client) {
    assert(m_walkThread.IsCurrent());
    MutexLock lock(m_mutex);
    std::erase(m_clients, &client);
    while (client.m_users > 0)
        lock.Wait(m_left);
}

bool HelperPool::StartOne() {
    if (m_stopping || m_noThreads || m_threads.size() >= m_maxThreads)
        return false;
    const std::size_t helper = m_threads.size();
    std::optional<std::thread> thread =
        StartHelperThread(m_seams, [this, helper] { Work(helper); });
    if (!thread) {
        m_noThreads = true;  // the system has no thread to spare: do with those there are
        return false;
    }
    m_threads.push_back(std::move(*thread));
    m_threadCount.store(m_threads.size(), std::memory_order_relaxed);
    return true;
}

std::size_t HelperPool::Reserve(std::size_t count) {
    assert(m_walkThread.IsCurrent());
    const MutexLock lock(m_mutex);
    while (m_threads.size() < count && StartOne()) {
    }
    return m_threads.size();
}

bool HelperPool::Grow(std::size_t most) {
    if (Threads() >= std::min(most, m_maxThreads) || Idle() > 0)
        return false;
    const MutexLock lock(m_mutex);
    return m_threads.size() < most && StartOne();
}

void HelperPool::Offer() {
    // Sequentially consistent with the helper's count as it falls asleep:
    // either it sees the client's work, or this sees it asleep.
    if (m_idle.load(std::memory_order_seq_cst) == 0 || m_waking.load(std::memory_order_relaxed))
        return;
    if (m_waking.exchange(true, std::memory_order_acq_rel))
        return;
    {
        // Taken once, so that a helper between counting itself idle and
        // waiting is waiting by the time of the notification.
        const MutexLock lock(m_mutex);
    }
    m_wake.notify_one();
}

bool HelperPool::AnyWorthWaking() const {
    return std::any_of(m_clients.begin(), m_clients.end(),
                       [](const Client* client) { return client->WorthWaking(); });
}

void HelperPool::Work(std::size_t helper) {
    std::vector<Client*> clients;
    MutexLock lock(m_mutex);
    while (!m_stopping) {
        clients = m_clients;
        for (Client* client : clients)
            ++client->m_users;
        lock.Unlock();
        bool ran = false;
        for (Client* client : clients)
            ran = client->Run(helper) || ran;
        lock.Lock();
        bool left = false;
        for (Client* client : clients)
            left = --client->m_users == 0 || left;
        if (left)
            m_left.notify_all();
        if (ran)
            continue;  // more may have come meanwhile
        m_idle.fetch_add(1, std::memory_order_seq_cst);
        m_waking.store(false, std::memory_order_relaxed);
        while (!m_stopping && !AnyWorthWaking()) {
            lock.Wait(m_wake);
            m_waking.store(false, std::memory_order_relaxed);
            m_wakeUps.fetch_add(1, std::memory_order_relaxed);
        }
        m_idle.fetch_sub(1, std::memory_order_seq_cst);
    }
}

}  // namespace sorvane
