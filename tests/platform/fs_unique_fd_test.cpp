#include "platform/fs/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

namespace sorvane {
namespace {

bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(UniqueFd, ClosesWhatItOwnsOnceAndNothingElse) {
    // Each case acts on an owner of `fd` (with `other`, a second descriptor,
    // to hand around); the owner is dropped afterwards. A descriptor closed
    // twice would close whatever the system gave its number to meanwhile:
    // the sentinel opened after each case takes the lowest free number.
    struct Case {
        const char* name;
        std::function<void(UniqueFd& owner, int fd, int other)> act;
        int heldAfter;  // what the owner holds after `act`: 0 fd, 1 other, -1 nothing
        bool fdOpenAfter;
        bool otherOpenAfter;
    };
    const Case cases[] = {
        {"dropped", [](UniqueFd&, int, int) {}, 0, true, true},
        {"released",
         [](UniqueFd& owner, int fd, int) {
             EXPECT_EQ(owner.release(), fd);
             EXPECT_EQ(owner.release(), -1);
         },
         -1, true, true},
        {"reset to nothing", [](UniqueFd& owner, int, int) { owner.reset(); }, -1, false, true},
        {"reset to another", [](UniqueFd& owner, int, int other) { owner.reset(other); }, 1, false,
         true},
        {"moved out and dropped",
         [](UniqueFd& owner, int, int) { const UniqueFd taker(std::move(owner)); }, -1, false,
         true},
        {"moved over an owner of another",
         [](UniqueFd& owner, int fd, int other) {
             UniqueFd target(other);
             target = std::move(owner);
             EXPECT_EQ(target.get(), fd);
             EXPECT_FALSE(IsOpen(other));
             owner = std::move(target);
         },
         0, true, false},
        {"moved onto itself",
         [](UniqueFd& owner, int, int) {
             UniqueFd& same = owner;
             owner = std::move(same);
         },
         0, true, true},
        {"closed",
         [](UniqueFd& owner, int, int) {
             EXPECT_EQ(owner.close(), 0);
             EXPECT_EQ(owner.close(), 0);
         },
         -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = OpenNull();
        const int other = OpenNull();
        ASSERT_GE(fd, 0);
        ASSERT_GE(other, 0);
        int sentinel = -1;
        {
            UniqueFd owner(fd);
            c.act(owner, fd, other);
            EXPECT_EQ(owner.get(), c.heldAfter == 0 ? fd : c.heldAfter == 1 ? other : -1);
            EXPECT_EQ(static_cast<bool>(owner), c.heldAfter >= 0);
            EXPECT_EQ(IsOpen(fd), c.fdOpenAfter);
            EXPECT_EQ(IsOpen(other), c.otherOpenAfter);
            sentinel = OpenNull();
        }
        EXPECT_TRUE(IsOpen(sentinel)) << "closed twice";
        // The owner's end closes what it held, and only that.
        if (fd != sentinel) {
            EXPECT_EQ(IsOpen(fd), c.heldAfter != 0 && c.fdOpenAfter);
        }
        if (other != sentinel) {
            EXPECT_EQ(IsOpen(other), c.heldAfter != 1 && c.otherOpenAfter);
        }
        // What the owner did not hold at its end is the case's to close.
        for (const int left : {fd, other})
            if (left != sentinel && IsOpen(left))
                ::close(left);
        ::close(sentinel);
    }
}

TEST(UniqueFd, OwnsNothingFromAFailedOpen) {
    const UniqueFd failed(::open("/nonexistent/file", O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.get(), -1);
}

}  // namespace
}  // namespace sorvane
