// Ctrl+C while a share stops answering: the command writes what it found and
// exits with 130 at once, its threads blocked in requests to the share ending
// with the process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/interrupt.h"
#include "held_share.h"
#include "run_find.h"
#include "support/hung_request.h"
#include "support/temp_tree.h"

namespace {

using namespace sorvane::testing::find;
using sorvane::testing::TempTree;
using std::chrono::steady_clock;

// Reads `fd` into `text` until its end, which comes once the command and
// every thread of it have ended; false if it has not come by `deadline`.
bool ReadToEndBy(int fd, steady_clock::time_point deadline, std::string& text) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
        pollfd watched{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) != 1)
            return false;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// The share lists a.txt, hang, held.txt and b.txt, in that order. The local
// location, searched first, is found whole; of the share, what comes before
// the held request at most.
TEST(SorvaneFindInterrupt, WhileAShareHangsWritesWhatWasFoundAndExitsAtOnce) {
    struct Case {
        const char* held;  // what the share holds: a folder's opening, or a file's read
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"listing", {}},
        {"listing", {"--jobs", "1"}},  // the walk itself waits
        {"listing", {"--sort", "0", "--reverse"}},
        {"read", {"--content", "needle"}},  // a content worker waits
        {"read", {"--content", "needle", "--jobs", "1"}},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.held) + (c.args.empty() ? "" : " " + c.args[0]) +
                                  (c.args.size() > 1 ? " " + c.args[1] : "");
        TempTree tree;
        std::vector<std::string> local;
        for (const char* name : {"l1.txt", "l2.txt", "l3.txt"})
            local.push_back(tree.File("local/" + std::string(name), "needle"));
        const std::string mountPoint = tree.Folder("share");
        HeldShare share(mountPoint, c.held);
        if (!share.Problem().empty())
            GTEST_SKIP() << share.Problem();
        std::vector<std::string> args = {"--in", tree.Path("local") + ";" + mountPoint, "--stats"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Child child = Start(args);
        ASSERT_TRUE(share.WaitUntilHeld()) << label;

        const auto asked = steady_clock::now();
        ::kill(child.pid, SIGINT);
        std::string out;
        const bool ended = ReadToEndBy(child.out, asked + std::chrono::seconds(5), out);
        const auto took = steady_clock::now() - asked;
        if (!ended)
            share.LetGo();  // the command waited for the share: let it end
        Outcome outcome = Finish(child);
        outcome.out = out + outcome.out;
        if (!ended) {
            ADD_FAILURE() << label << ": still running while the share hangs";
            continue;
        }
        // At once: 50 ms on an idle machine; the bound leaves room for a loaded one.
        EXPECT_LT(took, std::chrono::seconds(1)) << label;
        EXPECT_EQ(outcome.status, 130) << label;

        const std::vector<std::string> lines = Split(outcome.out, '\n');
        EXPECT_EQ(outcome.out.empty() ? '\n' : outcome.out.back(), '\n') << label;
        for (const std::string& path : local)
            EXPECT_THAT(lines, ::testing::Contains(path)) << label;
        std::vector<std::string> possible = local;
        possible.push_back(mountPoint + "/a.txt");
        for (const std::string& line : lines)
            EXPECT_THAT(possible, ::testing::Contains(line)) << label;
        if (c.args.size() > 1 && c.args[0] == "--sort") {
            EXPECT_TRUE(std::is_sorted(lines.rbegin(), lines.rend(),
                                       [](const std::string& a, const std::string& b) {
                                           return a.substr(a.rfind('/')) < b.substr(b.rfind('/'));
                                       }))
                << outcome.out;
        }
        EXPECT_EQ(outcome.err.rfind("found " + std::to_string(lines.size()) + " searched ", 0), 0u)
            << label << ": " << outcome.err;
    }
}

// In the process: a search that throws, one that stops when asked, and one
// blocked where no stop reaches it, which is left running.
TEST(Interrupt, RunWaitsForTheSearchUntilItIsAskedToStopAndAGraceHasPassed) {
    sorvane::cli::Interrupt interrupt;
    EXPECT_THROW(interrupt.Run([] { throw std::runtime_error("no memory"); }), std::runtime_error);
    EXPECT_FALSE(interrupt.Requested().load());
    // The signal reaches the waiting thread, whichever thread sends it.
    EXPECT_TRUE(interrupt.Run([&interrupt] {
        ::kill(::getpid(), SIGINT);
        while (!interrupt.Requested().load())
            std::this_thread::yield();
    }));
    const auto hung = std::make_shared<sorvane::testing::HungRequest>();
    EXPECT_FALSE(interrupt.Run(
        [hung] {
            ::kill(::getpid(), SIGINT);
            hung->Wait();
            hung->MarkReturned();
        },
        std::chrono::milliseconds(1)));
    hung->Release();
}

}  // namespace
