#pragma once
// A small file system of a test's own, to make a disk full or read-only
// under the code that writes to it.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "support/child_process.h"

namespace sorvane::testing {

// A tmpfs of `size` bytes mounted on the existing folder `folder` until it is
// destroyed. Mounting needs root, or a mount namespace of the process's own
// (RunWithOwnMounts); Mounted() tells whether it worked.
class ScratchTmpfs {
public:
    ScratchTmpfs(std::string folder, std::size_t size) : m_folder(std::move(folder)) {
        const std::string options = "size=" + std::to_string(size) + ",mode=0700";
        m_mounted = ::mount("sorvane-test", m_folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        m_error = m_mounted ? 0 : errno;
    }
    ~ScratchTmpfs() {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    ScratchTmpfs(const ScratchTmpfs&) = delete;
    ScratchTmpfs& operator=(const ScratchTmpfs&) = delete;

    bool Mounted() const { return m_mounted; }
    // Why it could not be mounted.
    std::string Reason() const { return std::strerror(m_error); }

    // Takes every free block with the file kFiller, so that the next write
    // of data fails with ENOSPC (an empty file can still be created).
    bool Fill() const {
        const std::string filler = m_folder + "/" + kFiller;
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    // Mounts it again read-only: every later write fails with EROFS.
    bool MakeReadOnly() const {
        return ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    static constexpr const char* kFiller = ".filler";

private:
    std::string m_folder;
    bool m_mounted = false;
    int m_error = 0;
};

// The answer of RunWithOwnMounts where no tmpfs can be mounted.
inline constexpr std::string_view kNoOwnMounts = "no mounts of its own: ";

// Runs `work`, which may mount, and gives back the text it returns: as root
// in this process, otherwise in a forked child that has a user and a mount
// namespace of its own (only for single-threaded test programs). Where
// neither is possible, the text starts with kNoOwnMounts and the reason.
inline std::string RunWithOwnMounts(const std::function<std::string()>& work) {
    if (::geteuid() == 0)
        return work();
    return RunInChild([&]() -> std::string {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string(kNoOwnMounts) + std::strerror(errno);
        const auto put = [](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
            const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) ==
                                                static_cast<ssize_t>(text.size());
            if (fd >= 0)
                ::close(fd);
            return written;
        };
        if (!put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return std::string(kNoOwnMounts) + "no identity in the new user namespace";
        return work();
    });
}

}  // namespace sorvane::testing
