#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/walk/folder_path.h"
#include "platform/fs/directory_listing.h"
#include "platform/fs/file_system_kind.h"
#include "platform/fs/unique_fd.h"

namespace sorvane {

// One folder on the way down from a location: its entries, read whole, and
// where the walk stands in them.
struct FolderLevel {
    FolderEntries entries;
    UniqueFd fd;                 // none while closed to keep the open descriptors bounded
    std::size_t pathLength = 0;  // length of the folder's path, the final "/" included
    FileIdentity identity;
    FolderPath::Ref place;  // made when first asked for, by TopPlace()
    // Where the parent's entries stood when this folder was entered: just
    // after its own entry.
    std::size_t resumeInParent = 0;
    // The caller's mark of when the folder was entered.
    std::uint64_t enteredAt = 0;
    // What its file system's listings tell, as set by the caller.
    ListingTraits listing;
};

// The folders from a location down to the one being searched, for a walk
// that keeps its own stack: depth is bounded by memory alone. At most
// MaxOpen() descriptors are held: the location's and those of the deepest
// levels. A level whose descriptor was closed is opened again when
// the walk returns to it, through ".." from the level below or through its
// path from the location in pieces shorter than PATH_MAX, and only if it is
// still the same folder.
class FolderStack {
public:
    // Enough for the depth of nearly every real tree, far below any sane
    // limit of open files.
    static constexpr std::size_t kMaxOpenFolders = 64;

    // Holds at most `maxOpen` descriptors (3 at least: the location, the
    // folder being searched and the one being entered).
    explicit FolderStack(std::size_t maxOpen = kMaxOpenFolders);
    ~FolderStack() { Clear(); }
    FolderStack(const FolderStack&) = delete;
    FolderStack& operator=(const FolderStack&) = delete;

    bool Empty() const { return m_levels.empty(); }
    std::size_t Depth() const { return m_levels.size(); }
    FolderLevel& Top() { return m_levels.back(); }
    // The level at `index` (0: the location).
    const FolderLevel& At(std::size_t index) const { return m_levels[index]; }
    // The path of the top folder, ending with "/".
    const std::string& Path() const { return m_path; }
    // The top folder as a name below its parent's, shared with whatever
    // keeps it beyond the walk's stay there.
    const FolderPath::Ref& TopPlace();
    std::size_t MaxOpen() const { return m_maxOpen; }

    // Starts the stack with the open folder `fd` at `location`.
    void PushLocation(UniqueFd fd, const FileIdentity& identity, std::string_view location);
    // Opens the top folder's entry `name` as a folder; when descriptors run
    // out, closes one of a shallower level and tries again. None, and errno,
    // on failure.
    UniqueFd OpenChild(const char* name);
    // The same, but only for a folder on the top's own mount that `name`
    // names directly (not through a link). None, and errno, otherwise:
    // EXDEV at a mount, ELOOP for a link, ENOSYS where the kernel cannot
    // tell.
    UniqueFd OpenChildOnMount(const char* name);
    // Makes the open folder `fd`, the top's entry `name`, the new top.
    void Push(UniqueFd fd, const FileIdentity& identity, std::string_view name);
    // Takes the top folder off the stack whole, its descriptor and entries
    // with it, to be put back as it was by Attach; `name` is set to its name.
    // The folder below, which becomes the top, must be open.
    FolderLevel Detach(std::string& name);
    // Puts back on top a folder that Detach took off, the top's entry `name`.
    void Attach(FolderLevel level, std::string_view name);
    // Leaves the top folder and every folder above it whose entries are all
    // handed out. Returns 0, or the reason the folder returned to could not
    // be opened again; its remaining entries are then dropped.
    int Pop() { return PopTo(kUnfinished); }
    // Leaves folders until `depth` are left (fewer than Depth()), whether
    // their entries are all handed out or not; returns as Pop().
    int PopTo(std::size_t depth);
    // The depth that Pop() leaves.
    std::size_t DepthAfterPop();
    // Closes everything.
    void Clear();
    // Closes the descriptor of one shallower level, to be opened again when
    // the walk returns there; false when only the location and the top are open.
    bool CloseShallowest();

private:
    static constexpr std::size_t kUnfinished = static_cast<std::size_t>(-1);

    const FolderPath::Ref& PlaceOf(std::size_t level);
    // Opens with `open(top folder's descriptor)`; when descriptors run out,
    // closes one of a shallower level and tries again.
    template <typename Open>
    UniqueFd OpenFreeingDescriptors(Open open);
    int Reopen(FolderLevel& level, int anchor, std::size_t steps);

    const std::size_t m_maxOpen;
    std::vector<FolderLevel> m_levels;
    std::string m_path;
    std::size_t m_open = 0;       // descriptors held
    std::size_t m_firstOpen = 1;  // levels 1 to m_firstOpen - 1 are closed, the rest open
};

}  // namespace sorvane
