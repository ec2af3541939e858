#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/fs/directory_listing.h"

namespace sorvane {

// A folder opened and listed ahead of the walk.
struct ListedFolder {
    int fd = -1;  // owned by the taker
    FileIdentity identity;
    FolderEntries entries;
};

// Lists folders on other threads before the walk reaches them, so that the
// kernel's listing work is spread over the processors while the walk examines
// entries. The walk tells each folder it enters; the lookahead lists that
// folder's subfolders, and theirs, next-needed first in the depth-first
// order of the walk. The walk takes each listing as it enters the folder; if
// the one it needs is still being listed, it lists the next ones itself
// meanwhile. A folder not listed ahead (reached through a link, on another
// device, unreadable, removed since, no descriptor to spare, or its path too
// long) the walk reads itself, so it sees what it would have read alone.
class FolderLookahead {
public:
    class Folder;
    // A folder of the walk as the lookahead knows it; null where it knows none.
    using FolderRef = std::shared_ptr<Folder>;

    // Listers start when there is first something to list: one, and up to
    // `maxListers` while listings wait for the disk. They hold at most
    // `maxAhead` folders open between them, and begin no listing while those
    // listed take more than kMaxAheadBytes. `stopRequested` is asked on the
    // walk's thread only, while it waits or lists.
    FolderLookahead(std::size_t maxListers, std::size_t maxAhead,
                    std::function<bool()> stopRequested);
    ~FolderLookahead();
    FolderLookahead(const FolderLookahead&) = delete;
    FolderLookahead& operator=(const FolderLookahead&) = delete;

    // The walk starts at the open folder `fd` (not owned), whose entries it has read.
    FolderRef Begin(int fd, const FileIdentity& identity, const FolderEntries& entries);
    // The walk is about to enter `name`, an entry that the listing of
    // `parent` gives as a folder, in listing order. True when the folder was listed ahead: `folder`
    // holds it and `child` its handle. Otherwise the walk reads it itself and then calls Entered
    // with `child`, which may be null.
    bool Take(const FolderRef& parent, std::string_view name, ListedFolder& folder,
              FolderRef& child);
    // The walk read the folder `name` of `parent` itself (`child` from Take):
    // its subfolders are listed ahead from now on. Returns its handle.
    FolderRef Entered(const FolderRef& parent, FolderRef child, std::string_view name,
                      const FileIdentity& identity, const FolderEntries& entries);
    // The walk is done with `folder`, or will not enter it after all: what
    // of it is still listed ahead is given up.
    void Leave(const FolderRef& folder);
    // While paused, no listing ahead begins (those under way end as usual),
    // so the walk reads the folders it reaches itself. For a walk held back
    // by other work on the processors, listing ahead only takes time from it.
    // Cheap when nothing changes: the walk may tell it at every folder.
    void Pause(bool paused);

private:
    struct Location;

    // The memory that listings ahead may take before no more are begun: a
    // few folders of hundreds of thousands of entries.
    static constexpr std::size_t kMaxAheadBytes = std::size_t{64} << 20;
    // Listing ahead pays where folders are large or come from the disk; for
    // a tree of small cached folders the hand-over costs more than the
    // listing. It is judged once this many folders were seen, on their mean
    // listing size, and again as the walk goes on.
    static constexpr std::size_t kJudgeAfterFolders = 64;
    static constexpr std::size_t kMinMeanBytes = 2048;

    // Counts a listed folder for the judgement.
    void Note(const FolderEntries& entries);
    bool PaysAhead() const;

    void Publish(const FolderRef& folder, const FileIdentity& identity,
                 const FolderEntries& entries);
    void Offer(Folder& folder, std::vector<FolderRef> subfolders);
    bool RoomAhead() const { return m_held < m_maxAhead && m_heldBytes < kMaxAheadBytes; }
    FolderRef NextToList();
    bool ListUnlocked(const FolderRef& folder, std::unique_lock<std::mutex>& lock, bool byWalk);
    void Abandon(Folder& folder);
    void Work();

    const std::size_t m_maxListers;
    const std::size_t m_maxAhead;
    const std::function<bool()> m_stopRequested;
    std::mutex m_mutex;
    std::condition_variable m_work;               // something to list, or a descriptor came free
    std::condition_variable m_listed;             // a listing finished
    std::vector<std::weak_ptr<Folder>> m_toList;  // the next to list on top
    std::size_t m_held = 0;       // folders being listed or listed and not yet taken
    std::size_t m_heldBytes = 0;  // the entries of those listed
    bool m_ending = false;
    std::atomic<bool> m_paused{false};  // written by the walk, under m_mutex
    std::atomic<std::size_t> m_seenFolders{0};
    std::atomic<std::size_t> m_seenBytes{0};
    std::atomic<bool> m_sawDisk{false};  // a listing waited for the disk
    std::atomic<bool> m_stop{false};     // read between the reads of a large folder
    std::vector<std::thread> m_threads;
};

}  // namespace sorvane
