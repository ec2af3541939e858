#include "search_run/row_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace sorvane {
namespace {

ResultRow Numbered(std::size_t number) {
    ResultRow row;
    row.directory = "/d/";
    row.file = std::to_string(number);
    return row;
}

// A worker pushes rows while the UI side takes them: each row arrives once,
// in the order pushed, and no more than the capacity ever wait, whatever
// the capacity and whether rows are handed back for reuse.
TEST(RowChannel, RowsArriveInOrderOnceAndNeverMoreThanTheCapacityWait) {
    const struct {
        std::size_t capacity;
        std::size_t rows;
        bool recycle;
    } cases[] = {{1, 300, false}, {3, 300, true}, {64, 1000, true}, {4096, 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        RowChannel channel(c.capacity);
        const std::atomic<bool> stop{false};
        std::thread worker([&] {
            for (std::size_t i = 0; i < c.rows; ++i)
                channel.Push(Numbered(i), stop);
        });
        std::vector<ResultRow> taken;
        std::vector<std::string> files;
        while (files.size() < c.rows) {
            const std::size_t count = channel.TakeAll(taken);
            // Expected, not asserted: the worker must be joined whatever happens.
            EXPECT_EQ(count, taken.size());
            EXPECT_LE(count, c.capacity);
            for (const ResultRow& row : taken)
                files.push_back(row.file);
            if (c.recycle)
                channel.Recycle(taken);
            EXPECT_TRUE(taken.empty() || !c.recycle);
            taken.clear();
            if (count == 0)
                std::this_thread::yield();
        }
        worker.join();
        EXPECT_EQ(channel.Pending(), 0u);
        ASSERT_EQ(files.size(), c.rows);
        for (std::size_t i = 0; i < c.rows; ++i)
            ASSERT_EQ(files[i], std::to_string(i));
    }
}

// A worker that finds the channel full waits until rows are taken, or until
// the stop flag is set and it is woken; with the flag set before, it never
// waits. A stopped worker's row still goes in: the rows it found before the
// stop took hold are delivered.
TEST(RowChannel, AFullChannelHoldsTheWorkerUntilRowsAreTakenOrTheRunStops) {
    enum class Release { kTake, kStopAndWake, kStoppedBefore };
    const struct {
        const char* name;
        Release release;
        std::size_t pendingAfter;
    } cases[] = {
        {"rows taken", Release::kTake, 1},
        {"stopped and woken", Release::kStopAndWake, 3},
        {"stopped before", Release::kStoppedBefore, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowChannel channel(2);
        std::atomic<bool> stop{c.release == Release::kStoppedBefore};
        channel.Push(Numbered(0), stop);
        channel.Push(Numbered(1), stop);
        std::atomic<bool> pushed{false};
        std::thread worker([&] {
            channel.Push(Numbered(2), stop);
            pushed = true;
        });
        if (c.release != Release::kStoppedBefore) {
            // The push cannot end while the channel stays full.
            EXPECT_FALSE(pushed.load());
            std::vector<ResultRow> taken;
            if (c.release == Release::kTake) {
                // Rows taken before the worker got to its push leave it room at once.
                EXPECT_EQ(channel.TakeAll(taken), 2u);
            } else {
                stop = true;
                channel.Wake();
            }
        }
        worker.join();
        EXPECT_TRUE(pushed.load());
        EXPECT_EQ(channel.Pending(), c.pendingAfter);
    }
}

}  // namespace
}  // namespace sorvane
