/*
 * Reads a whole file into a string, replaces a file in one step and creates folders with their
 * parents. ReplaceFileAtomically fills a temporary file through WriteAll, sets its mode, syncs it
 * and only then renames it over the target, so a reader opening the path finds the old content or
 * the new, not a part. The public functions return 0 or an errno value.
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
    // The number is octal: "0022" is read as 18, which is 022.
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 077;  // unknown: the safe choice keeps the file private
}

// The file a write to `path` must replace: the target of a symbolic link
// when it resolves, else the path itself.
std::string ReplacedFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        // A dangling link does not resolve, so its own path is returned and the rename replaces
        // the link.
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
        // Data is left here, so retrying after a write of 0 bytes could loop forever.
        if (written == 0)
            return EIO;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int ReadWholeFile(const std::string& path, std::string& content, std::size_t limit) {
    content.clear();
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the regular file check
    // below then refuses it with EINVAL.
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
        // A file of exactly `limit` bytes passes. The check follows the append, so `content` can
        // exceed the limit by up to one buffer before it is cleared.
        if (content.size() > limit)
            error = EFBIG;
    }
    if (error != 0)
        content.clear();
    return error;
}

int ReplaceFileAtomically(const std::string& path, std::string_view data) {
    const std::string target = ReplacedFile(path);
    const std::string folder = FolderOfPath(target);
    // The temporary file lies in the target's folder because rename cannot move a file across file
    // systems.
    std::string temporary = folder + "/.";
    temporary.append(NameOfPath(target)).append(".XXXXXX");

    struct stat old {};
    // An existing file keeps its permission bits; a new one gets 0666 less the umask, so 0644 for
    // 022. fchmod ignores the umask, hence the subtraction here.
    const mode_t mode =
        ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());

    UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd)
        return errno;
    int error = WriteAll(fd.get(), data);
    if (error == 0 && ::fchmod(fd.get(), mode) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    // The close runs even after an earlier failure, but its error counts only if there was none
    // before.
    if (const int closeError = fd.close(); error == 0)
        error = closeError;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename itself reaches the disk with the folder's entry.
    if (const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir)
        ::fsync(dir.get());
    return 0;
}

int CreateFolders(const std::string& folder, unsigned mode) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    // For "/a/b//" the last character that is no slash is at 3 and the slash before it at 2, so
    // the parent is "/a".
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
