#include "engine/walk/helper_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace sorvane {
namespace {

// Work of a count of items, claimed one at a time; a helper is worth waking
// once `batch` items wait.
class CountingClient : public HelperPool::Client {
public:
    CountingClient(HelperPool& pool, std::size_t batch) : m_pool(pool), m_batch(batch) {}

    void Add(std::size_t items) {
        m_added.fetch_add(items, std::memory_order_seq_cst);
        if (WorthWaking())
            m_pool.Offer();
    }
    std::size_t Done() const { return m_done.load(std::memory_order_acquire); }
    std::size_t Helpers() const {
        const std::lock_guard lock(m_mutex);
        return m_helpers.size();
    }

    bool WorthWaking() const override {
        return m_added.load(std::memory_order_seq_cst) - m_taken.load(std::memory_order_seq_cst) >=
               m_batch;
    }
    bool Run(std::size_t helper) override {
        bool ran = false;
        for (std::size_t taken = m_taken.load(); taken < m_added.load();) {
            if (!m_taken.compare_exchange_weak(taken, taken + 1))
                continue;
            ran = true;
            {
                const std::lock_guard lock(m_mutex);
                m_helpers.insert(helper);
            }
            m_done.fetch_add(1, std::memory_order_release);
            taken = m_taken.load();
        }
        return ran;
    }

private:
    HelperPool& m_pool;
    const std::size_t m_batch;
    std::atomic<std::size_t> m_added{0};
    std::atomic<std::size_t> m_taken{0};
    std::atomic<std::size_t> m_done{0};
    mutable std::mutex m_mutex;
    std::set<std::size_t> m_helpers;
};

// Waits until every helper of `pool` counts itself idle: an event the pool
// counts. A helper counts itself idle just before it looks for work one
// last time and sleeps.
void UntilAllIdle(const HelperPool& pool) {
    while (pool.Idle() < pool.Threads())
        std::this_thread::yield();
}

TEST(HelperPool, StartsTheHelpersItMayHave) {
    struct Case {
        const char* name;
        std::size_t maxThreads;
        std::size_t reserve;
        unsigned threadsToBeHad;
        std::size_t threads;
    };
    const Case cases[] = {
        {"as many as asked", 8, 3, 100, 3},   {"no more than the pool's most", 2, 5, 100, 2},
        {"the system has fewer", 8, 5, 2, 2}, {"the system has none", 8, 5, 0, 0},
        {"none asked", 8, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned asked = 0;
        WalkSeams seams;
        seams.mayStartThread = [&] { return asked++ < c.threadsToBeHad; };
        HelperPool pool(c.maxThreads, seams);
        EXPECT_EQ(pool.Reserve(c.reserve), c.threads);
        EXPECT_EQ(pool.Threads(), c.threads);
        // Once a start failed, none is tried again.
        EXPECT_FALSE(c.threads < c.reserve && pool.Grow(c.maxThreads));
        EXPECT_LE(pool.Threads(), c.maxThreads);
    }
}

TEST(HelperPool, IdleHelpersAreWokenOnlyForABatch) {
    struct Case {
        const char* name;
        std::size_t helpers;
        std::size_t batch;
        std::size_t items;  // added one at a time
        std::uint64_t wakeUps;
    };
    const Case cases[] = {
        {"fewer than a batch wake none", 4, 16, 15, 0},
        {"a batch wakes one helper", 4, 16, 16, 1},
        {"items one at a time, each a batch", 1, 1, 1, 1},
        {"a batch for a single helper", 1, 8, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WalkSeams seams;
        HelperPool pool(c.helpers, seams);
        CountingClient client(pool, c.batch);
        pool.Attach(client);
        ASSERT_EQ(pool.Reserve(c.helpers), c.helpers);
        UntilAllIdle(pool);
        for (std::size_t i = 0; i < c.items; ++i)
            client.Add(1);
        if (c.wakeUps > 0) {
            while (client.Done() < c.items)
                std::this_thread::yield();
            EXPECT_EQ(client.Helpers(), 1u);
        }
        UntilAllIdle(pool);
        // A helper that was about to sleep as the batch came takes it awake.
        EXPECT_LE(pool.WakeUps(), c.wakeUps);
        EXPECT_EQ(client.Done(), c.wakeUps > 0 ? c.items : 0);
        pool.Detach(client);
    }
}

// Work that holds the helper running it until the test lets it go: a helper
// busy with a request that waits.
class HoldingClient : public HelperPool::Client {
public:
    explicit HoldingClient(HelperPool& pool) : m_pool(pool) {}

    void Add() {
        {
            const std::lock_guard lock(m_mutex);
            ++m_added;
        }
        m_pool.Offer();
    }
    void WaitUntilHeld() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_inside > 0; });
    }
    void Release() {
        {
            const std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    // Whether a helper is inside Run now.
    bool Inside() const {
        const std::lock_guard lock(m_mutex);
        return m_inside > 0;
    }

    bool WorthWaking() const override {
        const std::lock_guard lock(m_mutex);
        return m_taken < m_added;
    }
    bool Run(std::size_t) override {
        std::unique_lock lock(m_mutex);
        if (m_taken == m_added)
            return false;
        ++m_taken;
        ++m_inside;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        --m_inside;
        return true;
    }

private:
    HelperPool& m_pool;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_added = 0;
    std::size_t m_taken = 0;
    std::size_t m_inside = 0;
    bool m_released = false;
};

// One more helper is started only while none is idle, and never beyond the
// most asked for or the pool's own most.
TEST(HelperPool, GrowsOnlyWhileNoHelperIsIdle) {
    const struct {
        const char* name;
        std::size_t maxThreads;
        std::size_t reserve;
        bool busy;  // the helpers reserved are held in work
        std::size_t most;
        bool grows;
    } cases[] = {
        {"none yet", 4, 0, false, 2, true},
        {"one idle", 4, 1, false, 4, false},
        {"one busy", 4, 1, true, 4, true},
        {"as many as asked run", 4, 1, true, 1, false},
        {"as many as the pool may have run", 1, 1, true, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WalkSeams seams;
        HelperPool pool(c.maxThreads, seams);
        HoldingClient client(pool);
        pool.Attach(client);
        ASSERT_EQ(pool.Reserve(c.reserve), c.reserve);
        if (c.busy) {
            client.Add();
            client.WaitUntilHeld();
        }
        if (!c.busy)
            UntilAllIdle(pool);
        EXPECT_EQ(pool.Grow(c.most), c.grows);
        EXPECT_EQ(pool.Threads(), c.reserve + (c.grows ? 1 : 0));
        client.Release();
        pool.Detach(client);
    }
}

// Detach returns only once no helper runs the client's work: the client
// may be destroyed right after.
TEST(HelperPool, DetachWaitsForTheHelperInsideTheClientsWork) {
    const WalkSeams seams;
    HelperPool pool(2, seams);
    HoldingClient client(pool);
    pool.Attach(client);
    ASSERT_EQ(pool.Reserve(1), 1u);
    client.Add();
    client.WaitUntilHeld();
    std::atomic<bool> detaching{false};
    std::thread releaser([&] {
        while (!detaching.load())
            std::this_thread::yield();
        client.Release();
    });
    detaching = true;
    pool.Detach(client);
    EXPECT_FALSE(client.Inside());
    releaser.join();
}

TEST(HelperPool, AHelperLeftWithWorkWakesTheNext) {
    // Items that each wait for the last: one helper alone could not finish
    // them, so the one woken must wake the others while work is left.
    class WaitingClient : public HelperPool::Client {
    public:
        explicit WaitingClient(HelperPool& pool) : m_pool(pool) {}
        void Add() {
            m_added.store(3, std::memory_order_seq_cst);
            m_pool.Offer();
        }
        bool WorthWaking() const override {
            return m_taken.load(std::memory_order_seq_cst) <
                   m_added.load(std::memory_order_seq_cst);
        }
        bool Run(std::size_t) override {
            bool ran = false;
            for (std::size_t taken = m_taken.load(); taken < m_added.load();) {
                if (!m_taken.compare_exchange_weak(taken, taken + 1))
                    continue;
                ran = true;
                if (WorthWaking())
                    m_pool.Offer();
                m_begun.fetch_add(1);
                while (m_begun.load() < 3)
                    std::this_thread::yield();
                taken = m_taken.load();
            }
            return ran;
        }
        std::size_t Begun() const { return m_begun.load(); }

    private:
        HelperPool& m_pool;
        std::atomic<std::size_t> m_added{0};
        std::atomic<std::size_t> m_taken{0};
        std::atomic<std::size_t> m_begun{0};
    };
    const WalkSeams seams;
    HelperPool pool(3, seams);
    WaitingClient client(pool);
    pool.Attach(client);
    ASSERT_EQ(pool.Reserve(3), 3u);
    UntilAllIdle(pool);
    client.Add();
    // Hangs if the first helper woken did not wake the others.
    while (client.Begun() < 3)
        std::this_thread::yield();
    UntilAllIdle(pool);
    EXPECT_LE(pool.WakeUps(), 3u);
    pool.Detach(client);
}

}  // namespace
}  // namespace sorvane
