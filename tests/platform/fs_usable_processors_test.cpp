/*
 * Checks the number of processors the program may use, from cgroup quotas and from the affinity
 * mask. The quota cases write their proc and sys files below a temporary root and pass that root
 * in, so no real cgroup is involved. The mask belongs to the running process, so that test forks
 * and reads the result from the child's exit code.
 */
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>

#include "platform/fs/usable_processors.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::TempTree;

struct QuotaCase {
    const char* what;
    std::string cgroupFile;                     // proc/self/cgroup
    std::map<std::string, std::string> cpuMax;  // cgroup path -> cpu.max
    // Quota divided by period, rounded up: 150000 over 100000 is 1.5 and gives 2. With
    // 800000/100000 = 8 above and 200000/50000 = 4 below, the smaller 4 counts. 0 means no quota
    // applies.
    std::size_t processors;
};

TEST(CgroupQuota, TheSmallestQuotaOnTheWayToTheRootCounts) {
    const QuotaCase cases[] = {
        {"no unified hierarchy", "4:memory:/a\n1:cpu:/\n", {{"/a", "100000 100000"}}, 0},
        {"no quota set", "0::/a/b\n", {{"/a/b", "max 100000"}}, 0},
        {"a whole processor", "0::/a\n", {{"/a", "100000 100000"}}, 1},
        {"a part is rounded up", "0::/a\n", {{"/a", "150000 100000"}}, 2},
        {"less than one", "0::/a\n", {{"/a", "20000 100000"}}, 1},
        {"a slice above bounds its cgroup",
         "1:cpu:/\n0::/slice/unit\n",
         {{"/slice", "300000 100000"}, {"/slice/unit", "max 100000"}},
         3},
        {"the cgroup's own is smaller",
         "0::/slice/unit\n",
         {{"/slice", "800000 100000"}, {"/slice/unit", "200000 50000"}},
         4},
        {"the process at the root", "0::/\n", {}, 0},
        {"a damaged file is no quota", "0::/a\n", {{"/a", "lots 100000"}}, 0},
        {"a zero period is no quota", "0::/a\n", {{"/a", "100000 0"}}, 0},
    };
    for (const QuotaCase& c : cases) {
        TempTree tree;
        tree.File("proc/self/cgroup", c.cgroupFile);
        // Made even when cpuMax is empty, so that case has the hierarchy's folder but no cpu.max
        // in it.
        tree.Folder("sys/fs/cgroup");
        for (const auto& [path, text] : c.cpuMax)
            tree.File("sys/fs/cgroup" + path + "/cpu.max", text + "\n");
        EXPECT_EQ(CgroupQuotaProcessors(tree.Root()), c.processors) << c.what;
    }
}

TEST(CgroupQuota, NoFilesMeanNoQuota) {
    TempTree tree;
    EXPECT_EQ(CgroupQuotaProcessors(tree.Root()), 0u);
}

// The affinity mask is narrowed in a child process, so that the test
// program keeps its own.
TEST(UsableProcessors, FollowsANarrowedAffinityMask) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) != 0)
            ::_exit(2);
        // Processor 0 may already be outside the mask, so the first one allowed is taken. The
        // search ends because a running process has at least one.
        int first = 0;
        while (!CPU_ISSET(first, &set))
            ++first;
        CPU_ZERO(&set);
        CPU_SET(first, &set);
        if (::sched_setaffinity(0, sizeof set, &set) != 0)
            ::_exit(2);
        ::_exit(UsableProcessors() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit code 2 means the mask could not be read or set, 1 a wrong count.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(UsableProcessors(), 1u);
}

}  // namespace
}  // namespace sorvane
