#include "engine/walk/descriptor_budget.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>

namespace sorvane {

namespace {

// The descriptors the process holds now (the count's own not included).
std::size_t OpenDescriptorsNow() {
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) {
        // No /proc: count the numbers in use among the first ones.
        std::size_t count = 0;
        for (int fd = 0; fd < 1024; ++fd)
            if (::fcntl(fd, F_GETFD) != -1)
                ++count;
        return count;
    }
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(folder);
    return count > 0 ? count - 1 : 0;
}

}  // namespace

DescriptorShares ShareDescriptors(std::size_t limit, std::size_t openNow,
                                  const DescriptorUses& uses) {
    // The walk's folders and the content queue reach their full speed with
    // these; more descriptors would only be held, not used.
    constexpr std::size_t kMaxFolderStack = 64;
    const std::size_t maxContent = uses.manyInFlight ? 256 : 128;
    // Where every request waits for a server, each folder listed ahead and
    // not yet taken holds one: on a share of 10 ms per request the walk
    // keeps up with the listers only with about a thousand of them.
    const std::size_t maxLookahead = uses.manyInFlight ? 1024 : 256;
    // The folders listed ahead whose links are looked up at once: enough to
    // keep a cold disk busy with the links of the folders the lookahead holds.
    constexpr std::size_t kMaxLinks = 128;
    // Below these the lookahead would hold up the walk's own folders more
    // than it lists ahead, and the links of one folder at a time would
    // rarely be looked up before the walk reaches them.
    constexpr std::size_t kMinLookahead = 4;
    constexpr std::size_t kMinLinks = 2;

    const std::size_t free = limit > openNow ? limit - openNow : 0;
    // Room for what the rest of the process opens while the run goes on.
    const std::size_t reserve = std::min<std::size_t>(64, free / 8);
    const std::size_t available = free - reserve;

    DescriptorShares shares;
    shares.folderStack = std::clamp<std::size_t>(available / 4, 3, kMaxFolderStack);
    std::size_t rest = available > shares.folderStack ? available - shares.folderStack : 0;
    if (uses.looksUpLinks) {
        shares.links = std::min(rest / 8, kMaxLinks);
        if (shares.links < kMinLinks)
            shares.links = 0;
        rest -= shares.links;
    }
    if (uses.testsContent)
        shares.content = std::min(uses.listsAhead ? rest * 2 / 3 : rest, maxContent);
    if (uses.listsAhead) {
        shares.lookahead = std::min(rest - shares.content, maxLookahead);
        if (shares.lookahead < kMinLookahead) {
            shares.lookahead = 0;
            if (uses.testsContent)
                shares.content = std::min(rest, maxContent);
        }
    }
    return shares;
}

DescriptorShares ShareDescriptors(const DescriptorUses& uses) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        limit.rlim_cur = 1024;
    const std::size_t current = limit.rlim_cur == RLIM_INFINITY
                                    ? std::size_t{1} << 20
                                    : static_cast<std::size_t>(limit.rlim_cur);
    return ShareDescriptors(current, OpenDescriptorsNow(), uses);
}

}  // namespace sorvane
