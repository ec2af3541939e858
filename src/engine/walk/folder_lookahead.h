#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/walk/annotated_mutex.h"
#include "engine/walk/helper_pool.h"
#include "engine/walk/prepared_entries.h"
#include "engine/walk/thread_owner.h"
#include "engine/walk/walk_seams.h"
#include "platform/fs/directory_listing.h"
#include "platform/fs/unique_fd.h"

namespace sorvane {

// A folder opened and listed ahead of the walk.
struct ListedFolder {
    UniqueFd fd;
    FileIdentity identity;
    FolderEntries entries;
    // What the hook set with OnListed made of it as its listing came in.
    std::shared_ptr<void> attached;
    // What a helper worked out for the entries right after listing them;
    // null where nothing was.
    std::unique_ptr<PreparedEntries> prepared;
};

// Lists folders on the run's helpers before the walk reaches them, so that
// the kernel's listing work, and the examining of the entries where the walk
// has it prepared, is spread over the processors while the walk goes on. The walk tells each folder
// it enters; the lookahead lists that folder's subfolders, and theirs, next-needed first in the
// depth-first order of the walk. The walk takes each listing as it enters the folder; if the one it
// needs is still being listed, it lists the next ones itself meanwhile. A folder not listed ahead
// (on another device, unreadable, replaced or removed since, no descriptor to spare) the walk reads
// itself, so it sees what it would have read alone.
//
// A lister opens a folder only by its name, relative to a descriptor of the
// folder above that was itself reached that way from a folder the walk
// entered, and never follows a link: what it lists is always the folder
// that the walk's own view of the tree led to, however the paths change.
class FolderLookahead : private HelperPool::Client {
public:
    class Folder;
    // A folder of the walk as the lookahead knows it; null where it knows none.
    using FolderRef = std::shared_ptr<Folder>;

    // Folders are listed on the helpers of `helpers`, which outlives the
    // lookahead: one at a time at first, one more at once (up to
    // `maxListers`) while listings wait for a disk or a server, or while the
    // walk, its entries prepared, comes to folders not listed yet. Listings
    // hold at most `maxDescriptors` descriptors between them (folders listed
    // and the folders above those still to list; kMaxDescriptorsWarm while
    // no listing waits), and none begins while those listed take more than
    // kMaxAheadBytes. `stopRequested` is asked on the walk's thread only,
    // while it waits or lists. `seams` outlives the lookahead. With
    // `expectWaits` (a location on a network file system) listing ahead pays
    // from the start, whatever the size of the folders.
    FolderLookahead(HelperPool& helpers, std::size_t maxListers, std::size_t maxDescriptors,
                    std::function<bool()> stopRequested, const WalkSeams& seams,
                    bool expectWaits = false);
    ~FolderLookahead() override;
    FolderLookahead(const FolderLookahead&) = delete;
    FolderLookahead& operator=(const FolderLookahead&) = delete;

    // Folders whose names `skip` accepts are never listed ahead (nor
    // opened): the walk reads them itself if it enters them. Set before Begin;
    // `skip` runs on the listers' threads.
    void SkipFolders(std::function<bool(std::string_view name)> skip) { m_skip = std::move(skip); }
    // Runs `hook` on every folder listed ahead as soon as its listing is in,
    // on the thread that listed it, with the open folder (not owned) and its
    // entries, which it may read but must leave at their position. What it
    // returns comes with the folder when the walk takes it, and is dropped
    // with the folder if the walk never does. Set before Begin.
    using ListedHook = std::function<std::shared_ptr<void>(int fd, FolderEntries& entries)>;
    void OnListed(ListedHook hook) { m_onListed = std::move(hook); }

    // Each folder listed ahead is handed to `prepare` right after its
    // listing, on the helper that listed it, with its open descriptor, its
    // path as the walk names it and its entries (to be left where they
    // stood); what it gives goes to the walk with the listing. Set before
    // Begin. `stop` says when to give up.
    using Prepare = std::function<std::unique_ptr<PreparedEntries>(
        int fd, const std::string& path, FolderEntries& entries,
        const std::function<bool()>& stop)>;
    void PrepareEntries(Prepare prepare) { m_prepare = std::move(prepare); }

    // The walk starts at the open folder `fd` (not owned), whose entries it
    // has read, and which it names `path` (ending with "/": needed only for
    // PrepareEntries).
    FolderRef Begin(int fd, const FileIdentity& identity, const FolderEntries& entries,
                    const std::string& path = {});
    // The walk is about to enter `name`, an entry that the listing of
    // `parent` gives as a folder, in listing order. True when the folder was
    // listed ahead: `folder` holds it and `child` its handle; the walk still
    // checks that its own view of `name` is that folder before it uses it.
    // Otherwise the walk reads it itself and then calls Entered with `child`,
    // which may be null.
    bool Take(const FolderRef& parent, std::string_view name, ListedFolder& folder,
              FolderRef& child);
    // The walk read the folder `name` of `parent` itself, at the open `fd`
    // (not owned; `child` from Take, or null), which it names `path`: its
    // subfolders are listed ahead from now on. Returns its handle.
    FolderRef Entered(const FolderRef& parent, FolderRef child, std::string_view name, int fd,
                      const FileIdentity& identity, const FolderEntries& entries,
                      const std::string& path = {});
    // The walk is done with `folder`, or will not enter it after all: what
    // of it is still listed ahead is given up.
    void Leave(const FolderRef& folder);
    // While paused, no listing ahead begins (those under way end as usual),
    // so the walk reads the folders it reaches itself. For a walk held back
    // by other work on the processors, listing ahead only takes time from it.
    // Cheap when nothing changes: the walk may tell it at every folder.
    void Pause(bool paused);
    // The walk read a folder itself in `took`, opening and listing it.
    void NoteReadAlone(std::chrono::nanoseconds took);
    // The walk timed a listing of its own, which `waited` for a disk or a
    // server or not: where listings wait, listing ahead pays, however small
    // the folders are.
    void NoteListing(bool waited);

private:
    struct Descriptor;
    using DescriptorRef = std::shared_ptr<Descriptor>;

    // The memory that listings ahead may take before no more are begun: a
    // few folders of hundreds of thousands of entries.
    static constexpr std::size_t kMaxAheadBytes = std::size_t{64} << 20;
    // Listing ahead pays where folders are large or come from the disk; for
    // a tree of small cached folders the hand-over costs more than the
    // listing. It is judged once this many folders were seen, on their mean
    // listing size, and again as the walk goes on.
    static constexpr std::size_t kJudgeAfterFolders = 64;
    static constexpr std::size_t kMinMeanBytes = 2048;
    // The descriptors that listings ahead may hold while none waits.
    static constexpr std::size_t kMaxDescriptorsWarm = 64;
    // A helper asleep is woken once this many folders more than the listers
    // at work take may be listed: one woken for every folder taken would
    // cost more than the listing.
    static constexpr std::size_t kFoldersToWakeFor = 8;
    // A listing from the page cache that has not ended after this long has
    // a lister held off by other work: the walk reads the folder itself.
    static constexpr std::chrono::microseconds kListingHeldOff{1000};
    // Whether the listers keep ahead of a walk whose entries they prepare is
    // judged on this many folders the walk comes to; where they do not, the
    // walk reads this many folders alone before listing ahead is tried again.
    static constexpr std::size_t kTakesJudged = 64;
    static constexpr std::size_t kReadAloneBeforeRetry = 256;
    static constexpr std::size_t kMostReadAlone = std::size_t{1} << 16;
    // The folders the walk read itself before their mean is judged by.
    static constexpr std::size_t kAloneToJudge = 8;

    // Counts a listed folder for the judgement.
    void Note(const FolderEntries& entries);
    // The walk's thread: counts a folder the walk came to, `listed` ahead or
    // not yet, for the judgement whether the listers keep ahead.
    void JudgeTake(bool listed, std::chrono::nanoseconds took = {});
    bool PaysAhead() const;

    // HelperPool::Client: folders wait to be listed, listers may be added
    // and there is room ahead; a helper lists them until none is left.
    bool WorthWaking() const override;
    bool Run(std::size_t helper) override;

    DescriptorRef Duplicate(int fd);
    std::vector<FolderRef> SubfoldersOf(const DescriptorRef& descriptor, dev_t device,
                                        const std::string& path, const FolderEntries& entries);
    void Publish(const FolderRef& folder, int fd, const FileIdentity& identity,
                 const FolderEntries& entries);
    void Offer(Folder& folder, std::vector<FolderRef> subfolders) REQUIRES(m_mutex);
    void Unqueue(Folder& folder) REQUIRES(m_mutex);
    // Whether `folders` more may be listed ahead now.
    bool RoomAhead(std::size_t folders = 1) const;
    FolderRef NextToList() REQUIRES(m_mutex);
    // A folder that NextToList gave is listed without the mutex, opened in
    // `parent` (moved out of the folder under it), and what came of it is
    // settled with the mutex held again. Settle returns whether the listing
    // waited for a disk or a server.
    struct Listing;
    Listing ListOutside(const Folder& folder, DescriptorRef parent, bool byWalk) EXCLUDES(m_mutex);
    bool Settle(const FolderRef& folder, Listing& listing) REQUIRES(m_mutex);
    void Abandon(Folder& folder) REQUIRES(m_mutex);
    // One lister more may work at once, up to `most`; true when one was added.
    bool AddLister(std::size_t most);
    // The walk's thread: starts helpers for the listers allowed, and wakes
    // one for the folders waiting.
    void CallHelpers() EXCLUDES(m_mutex);
    // The walk's thread: starts helpers until one runs for every lister allowed.
    void StartListers();
    // Wakes a helper if one is worth waking (any thread, m_mutex not held).
    void CallHelper() EXCLUDES(m_mutex);

    HelperPool& m_helpers;
    const std::size_t m_maxListers;
    const std::size_t m_maxDescriptors;
    const std::function<bool()> m_stopRequested;
    const WalkSeams& m_seams;
    const std::size_t m_warmListers;               // the most listers while no listing waits
    std::function<bool(std::string_view)> m_skip;  // folders not listed ahead
    ListedHook m_onListed;
    Prepare m_prepare;
    bool m_attached = false;  // walk thread only
    // Guards the folders' states, their subfolders and the list to list.
    Mutex m_mutex;
    std::condition_variable m_listed;  // the listing the walk waits for finished
    const Folder* m_walkWaitsFor GUARDED_BY(m_mutex) = nullptr;
    // The folders still to list, in the order the walk will enter them: a
    // folder being listed keeps its place until its subfolders take it, so
    // that listers working at once never put a later subtree before an
    // earlier one.
    using ToList = std::list<std::weak_ptr<Folder>>;
    ToList m_toList GUARDED_BY(m_mutex);
    // Those of them waiting for a lister, written under m_mutex and read
    // without it by WorthWaking: sequentially consistent with the pool's
    // count of idle helpers.
    std::atomic<std::size_t> m_waitingFolders{0};
    // Listers at work, and how many may work at once.
    std::size_t m_listers GUARDED_BY(m_mutex) = 0;
    std::atomic<std::size_t> m_busyListers{0};
    std::atomic<std::size_t> m_listerLimit{1};
    // The entries of those listed, not yet taken, and what was prepared of them.
    std::atomic<std::size_t> m_heldBytes{0};
    std::atomic<bool> m_ending{false};  // written under m_mutex
    // Descriptors held: being opened, listed and not taken, or kept for the
    // subfolders still to list. Released by whichever thread drops the last
    // reference, so it is read outside the mutex as well.
    std::atomic<std::size_t> m_descriptors{0};
    std::atomic<bool> m_paused{false};  // written by the walk, under m_mutex
    std::atomic<std::size_t> m_seenFolders{0};
    // The judgement whether the listers keep ahead: the folders the walk
    // came to and those of them listed (walk thread only), and since when
    // it reads alone.
    std::size_t m_judgedTakes = 0;
    std::size_t m_listedTakes = 0;
    std::size_t m_readAlone = 0;
    std::size_t m_retryAfter = kReadAloneBeforeRetry / 2;
    // What taking the folders listed ahead cost the walk since the last
    // judgement, and what reading folders itself costs it.
    std::chrono::nanoseconds m_takenNs{};
    std::chrono::nanoseconds m_aloneNs{};
    std::size_t m_aloneCount = 0;
    std::atomic<bool> m_outrun{false};
    std::atomic<std::size_t> m_seenBytes{0};
    // Listings timed, and those that waited for a disk or a server. The walk
    // is one that waits once a few did and they are not rare: on a warm tree
    // a busy machine makes the odd listing wait too.
    static constexpr std::size_t kWaitsToSee = 3;
    static constexpr std::size_t kTimedPerWait = 8;
    void CountListing(bool waited);
    bool SawWaits() const {
        if (m_expectWaits)
            return true;
        const std::size_t waits = m_waits.load(std::memory_order_relaxed);
        return waits >= kWaitsToSee &&
               waits * kTimedPerWait >= m_timed.load(std::memory_order_relaxed);
    }
    const bool m_expectWaits;
    std::atomic<std::size_t> m_timed{0};
    std::atomic<std::size_t> m_waits{0};
    std::atomic<bool> m_stop{false};  // read between the reads of a large folder
    ThreadOwner m_walkThread;         // the thread that takes folders and pauses listing
};

}  // namespace sorvane
