/*
 * Reads and writes files through raw descriptors and hands failures back as errno values.
 * FileReplacement fills a temporary file beside the target through WriteAll, and Commit then sets
 * its mode, flushes, closes and renames it, in that order. The first failure stays in m_error and
 * turns later writes and the rename off, so checking Commit's result is enough. While m_temporary
 * is not empty, the destructor has a file to unlink.
 */
#include "platform/fs/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/fs/path_text.h"
#include "platform/fs/unique_fd.h"

namespace sorvane {

namespace {

// The process's umask, read without changing it (umask() would set it for a
// moment, under any other thread that creates files).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // For "Umask:" followed by a tab and 0022, strtoul skips the tab and reads octal 022.
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 077;  // unknown: the safe choice keeps the file private
}

// The file a write to `path` must replace: the target of a symbolic link
// when it resolves, else the path itself.
std::string ReplacedFile(const std::string& path) {
    struct stat st {};
    // A rename over a link would replace the link and leave the file it names untouched.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr)
            return resolved;
    }
    return path;
}

}  // namespace

int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Without this, a write that accepts nothing would repeat forever.
        if (written == 0)
            return EIO;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int ReadWholeFile(const std::string& path, std::string& content, std::size_t limit) {
    content.clear();
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging before fstat can refuse
    // it.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd)
        return errno;
    struct stat st {};
    int error = 0;
    if (::fstat(fd.get(), &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    char buffer[65536];
    while (error == 0) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno != EINTR)
                error = errno;
            continue;
        }
        content.append(buffer, static_cast<std::size_t>(got));
        // Checked after each append: with a limit of 100000, a first read of 65536 bytes passes
        // and a second full one gives EFBIG.
        if (content.size() > limit)
            error = EFBIG;
    }
    if (error != 0)
        content.clear();
    return error;
}

FileReplacement::FileReplacement(const std::string& path) : m_target(ReplacedFile(path)) {
    const std::string folder = FolderOfPath(m_target);
    m_temporary = folder + "/.";
    m_temporary.append(NameOfPath(m_target)).append(".XXXXXX");
    struct stat old {};
    // A new file under umask 022 gets 0644.
    m_mode = ::stat(m_target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    // mkostemp overwrites the X's in m_temporary, which then names the real file.
    m_fd.reset(::mkostemp(m_temporary.data(), O_CLOEXEC));
    if (!m_fd) {
        m_error = errno;
        // No file was made, so the destructor must have nothing to unlink.
        m_temporary.clear();
    }
}

FileReplacement::~FileReplacement() {
    m_fd.reset();
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

void FileReplacement::Write(std::string_view data) {
    if (m_error == 0)
        m_error = WriteAll(m_fd.get(), data);
}

int FileReplacement::Commit() {
    if (m_error == 0 && ::fchmod(m_fd.get(), static_cast<mode_t>(m_mode)) != 0)
        m_error = errno;
    // The data must be on disk before the rename, or a crash could leave the path naming an
    // incomplete file.
    if (m_error == 0 && ::fsync(m_fd.get()) != 0)
        m_error = errno;
    if (m_fd) {
        if (const int closeError = m_fd.close(); m_error == 0)
            m_error = closeError;
    }
    if (m_error == 0 && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        m_error = errno;
    if (m_error != 0)
        return m_error;
    m_temporary.clear();
    // The rename itself reaches the disk with the folder's entry.
    const std::string folder = FolderOfPath(m_target);
    // The new content is already in place, so a failure here is not reported.
    if (const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir)
        ::fsync(dir.get());
    return 0;
}

int ReplaceFileAtomically(const std::string& path, std::string_view data) {
    FileReplacement replacement(path);
    replacement.Write(data);
    return replacement.Commit();
}

int CreateFolders(const std::string& folder, unsigned mode) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    // For "/a/b/" the last other character is at 3 and the slash before it at 2, so the parent is
    // "/a". A slash at 0 means the root, which needs no creating.
    const std::size_t slash = folder.find_last_not_of('/');
    const std::size_t parentEnd =
        slash == std::string::npos ? std::string::npos : folder.rfind('/', slash);
    if (parentEnd != std::string::npos && parentEnd > 0) {
        if (const int error = CreateFolders(folder.substr(0, parentEnd), mode); error != 0)
            return error;
    }
    // EEXIST is accepted because another process may create the folder after the stat above.
    if (::mkdir(folder.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

}  // namespace sorvane
