#include "engine/walk/folder_stack.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>

namespace sorvane {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

// Opens `relative` (folder names each followed by "/") below the open folder
// `base`, in pieces shorter than PATH_MAX, so that no path handed to the
// kernel is too long. None, and errno, on failure.
UniqueFd OpenInPieces(int base, std::string_view relative) {
    UniqueFd fd;  // the folder reached so far, once below `base`
    std::size_t start = 0;
    while (start < relative.size()) {
        std::size_t end = relative.size();
        if (end - start >= PATH_MAX) {
            // Names are at most NAME_MAX bytes: a "/" lies within the last
            // NAME_MAX + 1 bytes of every piece of PATH_MAX - 1 bytes.
            end = relative.rfind('/', start + PATH_MAX - 2) + 1;
        }
        const std::string piece(relative.substr(start, end - start));
        UniqueFd next(::openat(fd ? fd.get() : base, piece.c_str(), kFolderFlags));
        if (!next)
            return UniqueFd();  // closing `fd` on the way out keeps errno
        fd = std::move(next);
        start = end;
    }
    if (fd)
        return fd;
    return UniqueFd(::openat(base, ".", kFolderFlags));
}

bool HasIdentity(int fd, const FileIdentity& identity) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && FileIdentity{st.st_dev, st.st_ino} == identity;
}

}  // namespace

FolderStack::FolderStack(std::size_t maxOpen) : m_maxOpen(std::max<std::size_t>(maxOpen, 3)) {}

const FolderPath::Ref& FolderStack::TopPlace() {
    return PlaceOf(m_levels.size() - 1);
}

const FolderPath::Ref& FolderStack::PlaceOf(std::size_t level) {
    // Made on demand, from the shallowest level missing one down, without
    // recursion: a tree may be thousands of levels deep.
    std::size_t first = level;
    while (first > 0 && !m_levels[first - 1].place)
        --first;
    for (std::size_t i = first; i <= level; ++i) {
        FolderLevel& at = m_levels[i];
        if (at.place)
            continue;
        if (i == 0) {
            at.place = FolderPath::Location(std::string_view(m_path).substr(0, at.pathLength));
        } else {
            const std::size_t start = m_levels[i - 1].pathLength;
            at.place = FolderPath::Child(
                m_levels[i - 1].place,
                std::string_view(m_path).substr(start, at.pathLength - 1 - start));
        }
    }
    return m_levels[level].place;
}

void FolderStack::PushLocation(UniqueFd fd, const FileIdentity& identity,
                               std::string_view location) {
    Clear();
    m_path = location;
    if (m_path.empty() || m_path.back() != '/')
        m_path.push_back('/');
    FolderLevel& level = m_levels.emplace_back();
    level.fd = std::move(fd);
    level.pathLength = m_path.size();
    level.identity = identity;
    m_open = 1;
    m_firstOpen = 1;
}

template <typename Open>
UniqueFd FolderStack::OpenFreeingDescriptors(Open open) {
    for (;;) {
        UniqueFd fd(open(m_levels.back().fd.get()));
        if (fd || (errno != EMFILE && errno != ENFILE) || !CloseShallowest())
            return fd;
    }
}

UniqueFd FolderStack::OpenChild(const char* name) {
    return OpenFreeingDescriptors([name](int top) { return ::openat(top, name, kFolderFlags); });
}

UniqueFd FolderStack::OpenChildOnMount(const char* name) {
    open_how how{};
    how.flags = kFolderFlags;
    how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS;
    return OpenFreeingDescriptors([name, &how](int top) {
        return static_cast<int>(::syscall(SYS_openat2, top, name, &how, sizeof how));
    });
}

void FolderStack::Push(UniqueFd fd, const FileIdentity& identity, std::string_view name) {
    FolderLevel level;
    level.fd = std::move(fd);
    level.pathLength = m_path.size() + name.size() + 1;
    level.identity = identity;
    level.resumeInParent = m_levels.back().entries.Position();
    Attach(std::move(level), name);
}

void FolderStack::Attach(FolderLevel level, std::string_view name) {
    assert(level.fd && m_levels.back().fd);
    if (m_open >= m_maxOpen)
        CloseShallowest();
    m_path.append(name);
    m_path.push_back('/');
    assert(m_path.size() == level.pathLength);
    m_levels.push_back(std::move(level));
    ++m_open;
}

FolderLevel FolderStack::Detach(std::string& name) {
    FolderLevel level = std::move(m_levels.back());
    m_levels.pop_back();
    const std::size_t parentLength = m_levels.back().pathLength;
    assert(level.fd && m_levels.back().fd);
    name.assign(m_path, parentLength, level.pathLength - 1 - parentLength);
    m_path.resize(parentLength);
    --m_open;
    m_firstOpen = std::min(m_firstOpen, m_levels.size());
    return level;
}

bool FolderStack::CloseShallowest() {
    // The location stays open (the path of last resort starts there), and so
    // does the top, whose entries are being examined.
    while (m_firstOpen + 1 < m_levels.size() && !m_levels[m_firstOpen].fd)
        ++m_firstOpen;
    if (m_firstOpen + 1 >= m_levels.size())
        return false;
    m_levels[m_firstOpen].fd.reset();
    --m_open;
    ++m_firstOpen;
    return true;
}

std::size_t FolderStack::DepthAfterPop() {
    std::size_t depth = m_levels.size() - 1;
    while (depth > 0 && m_levels[depth - 1].entries.AtEnd())
        --depth;
    return depth;
}

int FolderStack::PopTo(std::size_t depth) {
    // The deepest open folder left behind: the closed folder returned to is
    // `steps` levels above it.
    UniqueFd anchor;
    std::size_t steps = 0;
    do {
        FolderLevel& left = m_levels.back();
        if (left.fd) {
            anchor = std::move(left.fd);
            steps = 0;
            --m_open;
        }
        ++steps;
        m_levels.pop_back();
    } while (!m_levels.empty() &&
             (depth == kUnfinished ? m_levels.back().entries.AtEnd() : m_levels.size() > depth));

    int error = 0;
    if (!m_levels.empty()) {
        FolderLevel& level = m_levels.back();
        m_path.resize(level.pathLength);
        m_firstOpen = std::min(m_firstOpen, m_levels.size());
        if (!level.fd)
            error = Reopen(level, anchor.get(), steps);
    } else {
        m_path.clear();
    }
    return error;
}

int FolderStack::Reopen(FolderLevel& level, int anchor, std::size_t steps) {
    UniqueFd fd;
    // ".." leads back unless a link or a moved folder lies between.
    if (anchor >= 0 && steps * 3 < PATH_MAX) {
        std::string up;
        for (std::size_t i = 0; i < steps; ++i)
            up += "../";
        fd.reset(::openat(anchor, up.c_str(), kFolderFlags));
        if (fd && !HasIdentity(fd.get(), level.identity))
            fd.reset();
    }
    if (!fd) {
        const FolderLevel& location = m_levels.front();
        fd = OpenInPieces(location.fd.get(), std::string_view(m_path).substr(location.pathLength));
        if (!fd) {
            level.entries.Drop();
            return errno;
        }
        if (!HasIdentity(fd.get(), level.identity)) {
            // Another folder now stands at that path: this one is gone.
            level.entries.Drop();
            return ENOENT;
        }
    }
    level.fd = std::move(fd);
    ++m_open;
    m_firstOpen = m_levels.size() - 1;
    return 0;
}

void FolderStack::Clear() {
    m_levels.clear();
    m_path.clear();
    m_open = 0;
    m_firstOpen = 1;
}

}  // namespace sorvane
