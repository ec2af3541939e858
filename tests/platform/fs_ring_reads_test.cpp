/*
 * Checks that RingReads opens a file by name below a directory descriptor, reads its first bytes
 * and leaves no descriptor behind. The one test builds a small tree, counts the open descriptors,
 * then reads five names twice through the same ring. The count is compared after creation, after
 * each read and once the ring is gone, so a leak shows at the step that caused it.
 */
#include "platform/fs/ring_reads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "support/open_descriptors.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::OpenDescriptors;

TEST(RingReads, ReadsTheStartOfEachFileAndHoldsNoDescriptor) {
    testing::TempTree tree;
    tree.File("d/short", "needle");
    tree.File("d/empty");
    tree.File("d/long", std::string(100, 'x'));
    ASSERT_EQ(::mkfifo((tree.Path("d") + "/fifo").c_str(), 0600), 0);
    const std::size_t before = OpenDescriptors();
    std::unique_ptr<RingReads> ring = RingReads::Create();
    if (!ring)
        GTEST_SKIP() << "no io_uring here";
    EXPECT_EQ(OpenDescriptors(), before);  // its own descriptor is closed
    const int dirFd = ::open(tree.Path("d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    struct Case {
        const char* name;
        int openError;
        // Bytes read: "long" has 100 bytes but the buffer takes 64, so 64 is expected.
        ssize_t got;
        std::string start;
    };
    // Each twice: the slot of the file read before is free again.
    for (int round = 0; round < 2; ++round)
        for (const Case& c :
             {Case{"short", 0, 6, "needle"}, Case{"empty", 0, 0, ""},
              Case{"long", 0, 64, std::string(64, 'x')}, Case{"missing", ENOENT, -EBADF, ""},
              // A FIFO without a writer: the open does not wait.
              Case{"fifo", 0, 0, ""}}) {
            SCOPED_TRACE(c.name);
            std::vector<char> buffer(64);
            // Neither -1 is expected of an opened file, so a result left unset fails the case.
            int openError = -1;
            ssize_t got = -1;
            ASSERT_TRUE(
                ring->ReadStart(dirFd, c.name, buffer.data(), buffer.size(), openError, got));
            EXPECT_EQ(openError, c.openError);
            if (c.openError == 0) {
                EXPECT_EQ(got, c.got);
                EXPECT_EQ(std::string(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0),
                          c.start);
            }
            EXPECT_EQ(OpenDescriptors(), before + 1);  // dirFd only
        }
    ::close(dirFd);
    // The ring goes before the last count, which therefore covers what it held itself.
    ring.reset();
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace sorvane
