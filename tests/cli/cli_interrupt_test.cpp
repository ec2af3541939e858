// Ctrl+C while a share stops answering: the command writes what it found and
// exits with 130 at once, its threads blocked in requests to the share ending
// with the process.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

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

enum class Read { kSome, kEnd, kTimedOut };

// Reads what `fd` holds, waiting for it until `deadline`, onto `text`. The
// end comes once the command and every thread of it have ended (a terminal
// whose other end is closed answers EIO then).
Read ReadSomeBy(int fd, steady_clock::time_point deadline, std::string& text) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
    pollfd watched{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) != 1)
        return Read::kTimedOut;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0)
        return Read::kEnd;
    text.append(buffer, static_cast<std::size_t>(got));
    return Read::kSome;
}

// Reads `fd` into `text` until its end; false if it has not come by `deadline`.
bool ReadToEndBy(int fd, steady_clock::time_point deadline, std::string& text) {
    Read read = Read::kSome;
    while (read == Read::kSome)
        read = ReadSomeBy(fd, deadline, text);
    return read == Read::kEnd;
}

// Reads `fd` into `text` until it holds each of `lines`; false if it does
// not by `deadline`, or `fd` ends first.
bool ReadLinesBy(int fd, steady_clock::time_point deadline, std::string& text,
                 const std::vector<std::string>& lines) {
    const auto holdsAll = [&] {
        const std::vector<std::string> got = Split(text, '\n');
        return std::all_of(lines.begin(), lines.end(), [&got](const std::string& line) {
            return std::find(got.begin(), got.end(), line) != got.end();
        });
    };
    while (!holdsAll()) {
        if (ReadSomeBy(fd, deadline, text) != Read::kSome)
            return false;
    }
    return true;
}

// A pseudo-terminal in raw mode, for a command's standard output: the
// command writes each row to a terminal as it is found.
class Terminal {
public:
    Terminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[64];
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
            ::ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_other = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios mode{};
        if (m_other >= 0 && ::tcgetattr(m_other, &mode) == 0) {
            ::cfmakeraw(&mode);  // the rows as written: no "\r" before each "\n"
            ::tcsetattr(m_other, TCSANOW, &mode);
        }
    }
    ~Terminal() {
        CloseOtherEnd();
        if (m_master >= 0)
            ::close(m_master);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool Opened() const { return m_master >= 0 && m_other >= 0; }
    // What this test reads the command's output from.
    int Reading() const { return m_master; }
    // The command's end, which this test closes once the command has it:
    // reading then ends when the command has ended.
    int OtherEnd() const { return m_other; }
    void CloseOtherEnd() {
        if (m_other >= 0)
            ::close(m_other);
        m_other = -1;
    }

private:
    int m_master = -1;
    int m_other = -1;
};

// The share lists a.txt, hang, held.txt and b.txt, in that order. The local
// location, searched first, is found whole; of the share, what comes before
// the held request at most.
TEST(SorvaneFindInterrupt, WhileAShareHangsWritesWhatWasFoundAndExitsAtOnce) {
    struct Case {
        const char* held;  // what the share holds: a folder's opening, or a file's read
        std::vector<std::string> args;
        // The local rows may still be in the content test when the share
        // holds the read: the workers test files side by side, and a row
        // that is not reported when the stop comes never is. The command
        // writes to a terminal then, which shows each row at once, and the
        // signal is sent once the local rows are out.
        bool localRowsFirst = false;
    };
    const Case cases[] = {
        {"listing", {}},
        {"listing", {"--jobs", "1"}},  // the walk itself waits
        {"listing", {"--sort", "0", "--reverse"}},
        {"read", {"--content", "needle"}, true},  // a content worker waits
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
        Terminal terminal;
        if (c.localRowsFirst) {
            ASSERT_TRUE(terminal.Opened()) << label;
        }
        const Child child = StartWithOutput(args, c.localRowsFirst ? terminal.OtherEnd() : -1);
        terminal.CloseOtherEnd();
        ASSERT_GT(child.pid, 0) << label;
        const int output = c.localRowsFirst ? terminal.Reading() : child.out;
        ASSERT_TRUE(share.WaitUntilHeld()) << label;
        std::string out;
        if (c.localRowsFirst) {
            ASSERT_TRUE(
                ReadLinesBy(output, steady_clock::now() + std::chrono::seconds(10), out, local))
                << label << ": " << out;
        }

        const auto asked = steady_clock::now();
        ::kill(child.pid, SIGINT);
        const bool ended = ReadToEndBy(output, asked + std::chrono::seconds(5), out);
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
// Each case catches SIGINT anew, with nothing asked yet: Run then waits until
// the signal its search sends has been taken, so none is left to come once
// the default action is back.
TEST(Interrupt, RunWaitsForTheSearchUntilItIsAskedToStopAndAGraceHasPassed) {
    {
        sorvane::cli::Interrupt interrupt;
        EXPECT_THROW(interrupt.Run([] { throw std::runtime_error("no memory"); }),
                     std::runtime_error);
        EXPECT_FALSE(interrupt.Requested().load());
    }
    {
        // The signal reaches the waiting thread, whichever thread sends it.
        sorvane::cli::Interrupt interrupt;
        EXPECT_TRUE(interrupt.Run([&interrupt] {
            ::kill(::getpid(), SIGINT);
            while (!interrupt.Requested().load())
                std::this_thread::yield();
        }));
        EXPECT_TRUE(interrupt.Requested().load());
    }
    {
        sorvane::cli::Interrupt interrupt;
        const auto hung = std::make_shared<sorvane::testing::HungRequest>();
        EXPECT_FALSE(interrupt.Run(
            [hung] {
                ::kill(::getpid(), SIGINT);
                hung->Wait();
                hung->MarkReturned();
            },
            std::chrono::milliseconds(1)));
        EXPECT_TRUE(interrupt.Requested().load());
        hung->Release();
    }
}

}  // namespace
