#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace sorvane::testing {

// Where deep trees are made quickly: a memory file system when there is one
// (thousands of folders made and removed on a busy disk take minutes).
inline std::filesystem::path MemoryFolder() {
    if (::access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// A chain of `depth` folders named "d" below `root` with the file "leaf.txt"
// at its bottom, and with `fileAtEveryLevel` the file "f.txt" in every folder
// of the chain. Its paths are far longer than PATH_MAX, so it is made and
// removed one level at a time through descriptors.
class DeepTree {
public:
    DeepTree(const std::string& root, std::size_t depth, bool fileAtEveryLevel = false)
        : m_root(root), m_depth(depth) {
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t i = 0; i < depth && fd >= 0; ++i) {
            ::mkdirat(fd, "d", 0755);
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
            if (fileAtEveryLevel && fd >= 0)
                AddFile(fd, "f.txt");
        }
        if (fd >= 0) {
            m_complete = AddFile(fd, "leaf.txt");
            ::close(fd);
        }
    }
    ~DeepTree() {
        int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::size_t reached = 0;
        for (; reached < m_depth && fd >= 0; ++reached) {
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (next < 0)
                break;
            ::close(fd);
            fd = next;
        }
        if (fd < 0)
            return;
        ::unlinkat(fd, "leaf.txt", 0);
        for (; reached > 0; --reached) {
            ::unlinkat(fd, "f.txt", 0);
            const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = parent;
            if (fd < 0)
                return;
            ::unlinkat(fd, "d", AT_REMOVEDIR);
        }
        ::close(fd);
    }
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;

    bool Complete() const { return m_complete; }
    // Opens the bottom folder of the chain, for the caller to close.
    int OpenBottom() const {
        int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t i = 0; i < m_depth && fd >= 0; ++i) {
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        return fd;
    }
    // The full path of the leaf file, below `root` as given.
    std::string LeafPath() const {
        std::string path = m_root;
        if (path.back() != '/')
            path.push_back('/');
        for (std::size_t i = 0; i < m_depth; ++i)
            path += "d/";
        return path + "leaf.txt";
    }

private:
    static bool AddFile(int dirFd, const char* name) {
        const int fd = ::openat(dirFd, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }

    std::string m_root;
    std::size_t m_depth;
    bool m_complete = false;
};

}  // namespace sorvane::testing
