#include "search_run/worker_keeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "support/hung_request.h"

namespace sorvane {
namespace {

// A kept thread is joined only once it has returned, and what it uses stays
// alive until then; JoinAll waits for the one still blocked.
TEST(WorkerKeeperTest, JoinsReturnedThreadsAndWaitsForBlockedOnesOnlyAtTheEnd) {
    WorkerKeeper keeper;
    auto hang = std::make_shared<testing::HungRequest>();
    auto used = std::make_shared<int>(7);  // stands for the worker's sink
    const std::weak_ptr<int> usedSeen = used;
    auto blockedReturned = std::make_shared<std::atomic<bool>>(false);
    auto quickReturned = std::make_shared<std::atomic<bool>>(false);

    keeper.Keep(std::thread([hang, used, blockedReturned] {
                    hang->Wait();
                    blockedReturned->store(*used == 7);
                }),
                [blockedReturned, used] { return blockedReturned->load(); });
    used.reset();
    keeper.Keep(std::thread([quickReturned] { quickReturned->store(true); }),
                [quickReturned] { return quickReturned->load(); });
    ASSERT_EQ(keeper.Count(), 2u);

    while (!quickReturned->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    keeper.JoinReturned();
    EXPECT_EQ(keeper.Count(), 1u) << "only the thread that returned is joined";
    EXPECT_FALSE(usedSeen.expired()) << "what the blocked thread uses stays alive";

    hang->Release();
    keeper.JoinAll();
    EXPECT_EQ(keeper.Count(), 0u);
    EXPECT_TRUE(blockedReturned->load());
    EXPECT_TRUE(usedSeen.expired()) << "let go of once its thread is joined";
}

}  // namespace
}  // namespace sorvane
