#include "search_run/worker_keeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "search_run/program_end.h"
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

// A kept worker and whether it has returned.
struct KeptWorker {
    std::shared_ptr<testing::HungRequest> hang = std::make_shared<testing::HungRequest>();
    std::shared_ptr<std::atomic<bool>> returned = std::make_shared<std::atomic<bool>>(false);
};

KeptWorker KeepBlockedWorker(WorkerKeeper& keeper, bool releasedOnFirstLook = false) {
    KeptWorker worker;
    keeper.Keep(std::thread([hang = worker.hang, returned = worker.returned] {
                    hang->Wait();
                    returned->store(true);
                }),
                [hang = worker.hang, returned = worker.returned, releasedOnFirstLook] {
                    // The server answers again as soon as the keeper first
                    // looks: the worker has not returned then, and returns
                    // while the keeper waits.
                    if (releasedOnFirstLook)
                        hang->Release();
                    return returned->load();
                });
    return worker;
}

// The program's end joins the workers that return while it waits and
// returns the status for main to return; one still blocked at the end of the
// wait is left alone and the process ends at once with the status.
TEST(ProgramEndTest, JoinsWorkersThatReturnInTimeAndEndsAtOnceOtherwise) {
    struct Case {
        const char* name;
        bool returnsInTime;
        std::chrono::milliseconds bound;
    };
    // A bound far beyond any machine's delay for a worker that returns, and
    // a short one for a worker that never does while the program ends.
    for (const Case c : {Case{"returns while waited for", true, std::chrono::minutes(5)},
                         Case{"blocked", false, std::chrono::milliseconds(20)}}) {
        SCOPED_TRACE(c.name);
        WorkerKeeper keeper;
        const KeptWorker quick = KeepBlockedWorker(keeper);
        quick.hang->Release();
        while (!quick.returned->load())
            std::this_thread::yield();
        const KeptWorker worker = KeepBlockedWorker(keeper, c.returnsInTime);
        std::optional<int> endedWith;
        EXPECT_EQ(EndProgram(keeper, 3, c.bound, [&](int status) { endedWith = status; }), 3);
        EXPECT_TRUE(quick.returned->load());
        EXPECT_EQ(worker.returned->load(), c.returnsInTime);
        EXPECT_EQ(keeper.Count(), c.returnsInTime ? 0u : 1u) << "the returned ones are joined";
        EXPECT_EQ(endedWith, c.returnsInTime ? std::nullopt : std::optional<int>(3));

        worker.hang->Release();
        keeper.JoinAll();
    }
}

// The real end: what the standard streams still buffer is written, and the
// process ends with the status although a kept worker is still blocked.
TEST(ProgramEndDeathTest, EndsTheProcessWithItsStatusAfterFlushingTheStreams) {
    // The child runs the test program afresh, alone in its process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto endWithBlockedWorker = [] {
        static char buffer[256];
        std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
        std::fputs("written before the end\n", stderr);
        WorkerKeeper keeper;
        const KeptWorker worker = KeepBlockedWorker(keeper);
        EndProgram(keeper, 3, std::chrono::milliseconds(0));
        // Not reached when the process ends; otherwise the child returns.
        worker.hang->Release();
    };
    EXPECT_EXIT(endWithBlockedWorker(), ::testing::ExitedWithCode(3), "written before the end");
}

}  // namespace
}  // namespace sorvane
