#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/walk/annotated_mutex.h"
#include "engine/walk/helper_pool.h"
#include "engine/walk/wait_meter.h"
#include "engine/walk/walk_seams.h"
#include "platform/fs/directory_listing.h"
#include "platform/fs/entry_info.h"
#include "platform/fs/unique_fd.h"

namespace sorvane {

// Looks up on helper threads what the links of a folder lead to, as soon as
// the folder's listing is in (the walk's own, or one listed ahead of it):
// each look-up follows the link through the file system, which on a cold
// disk reads the folders and the inode of its target, and a walk that made
// them one after another would wait once for every link. The walk takes the
// answers in its own order; a link it reaches before any helper did it
// looks up itself, so it never waits for a helper longer than the look-up
// would take it. The helpers are the run's pool's, one more started for a
// folder's links while none is idle: on a cold disk each waits for its
// request, and more requests wait at once.
//
// From a warm cache a look-up costs less than waking a helper for it: links
// are handed to helpers only while look-ups are seen to wait (a cold disk, a
// server), timed one in kTimeEveryNth by whichever thread makes them. Each
// wait seen is counted for the waits of the look-ups not timed, and buys the
// hand-over of as many links as that time would pay for: where a look-up
// waits only now and then (most find what they read already read by those
// before them), links keep going to helpers, and soon after the waits end,
// to the walk again.
class LinkChecks : private HelperPool::Client {
public:
    // What looking up a link's target gave: as StatEntry gives it.
    struct Answer {
        std::optional<EntryInfo> info;
        int error = 0;
    };

    // The links of one folder handed to the helpers.
    class Batch;
    using BatchRef = std::shared_ptr<Batch>;

    // Looks up on at most `maxThreads` helpers of `helpers`, which outlives
    // the checks, with at most `maxFolders` folders' descriptors held at once;
    // `seams` outlives them too. `expectWaits`: every look-up waits for a
    // server, so links go to helpers from the first.
    LinkChecks(HelperPool& helpers, std::size_t maxThreads, std::size_t maxFolders,
               const WalkSeams& seams, bool expectWaits);
    ~LinkChecks() override;
    LinkChecks(const LinkChecks&) = delete;
    LinkChecks& operator=(const LinkChecks&) = delete;

    // Hands the links among `entries`, the listing of the open folder `fd`,
    // to the helpers; nullptr when it holds none, or no helper or descriptor
    // is to be had. `entries` are left where they stood. `ahead`: a folder
    // listed ahead of the walk, on any thread; its links are looked up after
    // those of the folders the walk is in, and such folders hold at most
    // three quarters of the descriptors, the rest left to the walk's. A
    // batch holds its descriptor until the helpers are done with its links,
    // and its links are given up once the last copy of it is dropped.
    BatchRef Submit(int fd, FolderEntries& entries, bool ahead = false);
    // Looks up the link `name` of the batch's folder `dirFd`, the entry that
    // its listing handed out just before `position`: a helper's answer, else
    // looked up now, as StatEntry does.
    Answer Take(Batch& batch, std::size_t position, int dirFd, const char* name);
    // Whether the walk has taken every link of the batch.
    static bool AllTaken(const Batch& batch);
    // The walk is done with the batch: the links it holds that no helper took
    // yet are looked up by none.
    void Leave(const BatchRef& batch);
    // The walk has entered the folder of `batch`, which was listed ahead:
    // its links are looked up before those of the folders still ahead.
    void Reached(const BatchRef& batch);

    // Looks up the link `name` of `dirFd` on the walk's thread, without a batch.
    Answer LookUpHere(int dirFd, const char* name);
    // Looks up the link `name` of `dirFd` on the calling thread.
    static Answer LookUp(int dirFd, const char* name);

    // Whether links are handed to helpers now.
    bool HandsOver() const { return m_expectWaits || m_credit.load(std::memory_order_relaxed) > 0; }

private:
    // HelperPool::Client: a batch waits; a helper takes the links of the
    // first one until none is left.
    bool WorthWaking() const override;
    bool Run(std::size_t helper) override;
    void Unqueue(const std::shared_ptr<Batch>& batch);
    // Claims one of the descriptors the batches may hold: false when
    // `most` are held.
    bool ClaimFolder(std::size_t most);
    // A look-up through the seams, timed one in kTimeEveryNth by `meter`,
    // which `made` counts the look-ups of: Begin before the link is claimed,
    // whether it is timed; Finish looks it up and judges the time.
    bool Begin(const char* name, WaitMeter& meter, std::uint64_t& made);
    Answer Finish(bool timed, int dirFd, const char* name, WaitMeter& meter, bool onHelper);

    // One in this many look-ups is timed. A link handed over costs about
    // kHandOverNs (its share of a helper's wake-up, the folder's copy, the
    // answer's way back); the waits seen buy at most kMostCreditNs of
    // hand-overs ahead, so that a walk that has come to cached folders soon
    // makes its look-ups itself again.
    static constexpr std::uint64_t kTimeEveryNth = 8;
    static constexpr std::int64_t kHandOverNs = 2'000;
    static constexpr std::int64_t kMostCreditNs = 20'000'000;
    struct HelperMeter {
        WaitMeter meter = WaitMeter::ForListings();
        std::uint64_t made = 0;
    };

    HelperPool& m_helpers;
    const std::size_t m_maxThreads;
    const std::size_t m_maxFolders;
    const WalkSeams& m_seams;
    bool m_attached = false;  // set at the start, before any helper runs
    mutable Mutex m_mutex;
    std::deque<BatchRef> m_batches GUARDED_BY(m_mutex);
    std::atomic<std::size_t> m_waiting{0};  // m_batches' size, read without the lock
    // Batches alive, each holding a copy of its folder's descriptor.
    std::shared_ptr<std::atomic<std::size_t>> m_folders;
    // Every look-up waits for a server: links go to helpers throughout.
    const bool m_expectWaits;
    // The time of the waits seen, less what the links handed over since cost.
    std::atomic<std::int64_t> m_credit{0};
    WaitMeter m_walkMeter = WaitMeter::ForListings();  // walk thread only
    std::uint64_t m_walkMade = 0;
    std::unique_ptr<HelperMeter[]> m_helperMeters;  // by helper, each its own
};

}  // namespace sorvane
