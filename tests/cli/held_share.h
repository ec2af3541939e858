#pragma once
// Mounts held_share, the stand-in for a share whose server stops answering
// (held_share.cpp), for the life of the object, and tells the test when it
// holds a request.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace sorvane::testing::find {

class HeldShare {
public:
    // Mounts the share at `mountPoint`, an empty folder, holding the
    // requests that `what` names ("listing" or "read").
    HeldShare(const std::string& mountPoint, const char* what) : m_mountPoint(mountPoint) {
#ifdef SORVANE_HELD_SHARE_PATH
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_problem = "/dev/fuse cannot be opened here";
            return;
        }
        int toShare[2], fromShare[2];
        // Only the share holds its ends: the command the test starts next must
        // not keep its input open.
        if (::pipe2(toShare, O_CLOEXEC) != 0 || ::pipe2(fromShare, O_CLOEXEC) != 0) {
            m_problem = "no pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toShare[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromShare[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, toShare[1]);
        posix_spawn_file_actions_addclose(&actions, fromShare[0]);
        std::string program = SORVANE_HELD_SHARE_PATH;
        std::string mount = mountPoint;
        std::string mode = what;
        char* argv[] = {program.data(), mount.data(), mode.data(), nullptr};
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toShare[0]);
        ::close(fromShare[1]);
        m_toShare = toShare[1];
        m_fromShare = fromShare[0];
        const std::string first = ReadLine();
        if (first != "ready")
            m_problem = "held_share could not mount a FUSE file system (" + first + ")";
#else
        (void)what;
        m_problem = "held_share was not built: fuse3's development files were missing";
#endif
    }
    ~HeldShare() {
        // At the end of its input the share answers what it holds and unmounts.
        if (m_toShare >= 0)
            ::close(m_toShare);
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_fromShare >= 0)
            ::close(m_fromShare);
        ::umount2(m_mountPoint.c_str(), MNT_DETACH);  // in case the share ended without
    }
    HeldShare(const HeldShare&) = delete;
    HeldShare& operator=(const HeldShare&) = delete;

    // Empty when mounted; else why not.
    const std::string& Problem() const {
        return m_problem;
    }

    // Waits until the share holds a request; false if it ended first, or
    // held none for ten seconds.
    bool WaitUntilHeld() {
        pollfd watched{m_fromShare, POLLIN, 0};
        return ::poll(&watched, 1, 10000) == 1 && ReadLine() == "held";
    }

    // Answers what the share holds, as a server that answers again.
    void LetGo() {
        if (m_toShare >= 0)
            ::close(m_toShare);
        m_toShare = -1;
    }

private:
    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (m_fromShare >= 0 && ::read(m_fromShare, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }

    std::string m_mountPoint;
    std::string m_problem;
    pid_t m_pid = -1;
    int m_toShare = -1;
    int m_fromShare = -1;
};

}  // namespace sorvane::testing::find
