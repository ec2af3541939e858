#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content_matcher.h"
#include "engine/content_search.h"
#include "engine/document_helpers.h"
#include "engine/result_row.h"
#include "engine/search_sink.h"
#include "engine/walk/annotated_mutex.h"
#include "engine/walk/folder_path.h"
#include "engine/walk/helper_pool.h"
#include "engine/walk/thread_owner.h"
#include "engine/walk/wait_meter.h"
#include "engine/walk/walk_seams.h"
#include "platform/fs/entry_info.h"
#include "platform/fs/unique_fd.h"

namespace sorvane {

// What makes the row of a file once it has passed the content test: its
// folder, its name, and what the walk already knew of it. The folder is
// shared with the walk and the other files queued from it, so a queue of
// files deep in a tree does not hold a copy of its path each.
struct ContentCandidate {
    FolderPath::Ref folder;
    std::string name;
    std::optional<EntryInfo> info;
    // A document's: where its text holds the text searched for, or why its
    // text could not be searched.
    std::string inside;
    DocumentFailure unsearched = DocumentFailure::kNone;

    // The folder's full path, ending with "/".
    std::string Directory() const { return folder->Path(); }
};

// How a pipeline is set up; the defaults suit a walk.
struct ContentPipelineSetup {
    unsigned workers = 0;  // 0: one per processor, at least 2 and at most 8
    // The most workers while tests wait for the files' data. 0: 48; the
    // descriptors may allow fewer, never fewer than `workers`.
    unsigned maxWorkers = 0;
    // The files lie where every request waits for a server (a network or
    // FUSE file system): the pipeline starts as it goes on once it has seen
    // the tests wait, with 16 workers that open the files themselves.
    bool expectLatency = false;
    // Files queued or being tested at once. 0: 16 per worker, 64 at most,
    // while the walk opens them, four times as many while the workers do (a
    // file queued unopened holds no descriptor of its own), and while tests
    // wait, four per worker that may be started, if that is more; a number
    // given here bounds them all.
    std::size_t maxInFlight = 0;
    // Only the files the walk opens ahead, each a request to the disk once
    // it is asked to read ahead, or 0: as maxInFlight. The names queued for
    // the workers to open are no requests, and their queue stays as long.
    std::size_t maxOpenedAhead = 0;
    // For tests: runs on a worker just before it reads the open file `fd`.
    std::function<void(const ContentCandidate&, int fd)> beforeTest;
    // For tests: the workers open every file, as they do while the files
    // come from the page cache.
    bool openOnWorkers = false;
    // Whether the workers may open and read small files from the page cache
    // through rings of their own (RingReads) where the system has them.
    // Unset: where more than 4 workers run at first, as fewer spend more
    // time in a ring's requests than waiting for the descriptor table's lock.
    std::optional<bool> rings;
    // The descriptors the pipeline may hold at once: files it opened and
    // folders it shares with the workers. It shrinks its queue to fit; with
    // 0 it opens one file at a time on the walk's thread.
    std::size_t maxDescriptors = SIZE_MAX;
    // Asked on the walk's thread when a file cannot be opened for want of a
    // descriptor (EMFILE, ENFILE) and the pipeline holds none it could give
    // back: frees one elsewhere (a shallower folder of the walk); false when
    // nothing is left to free. The file is then reported as unopened.
    std::function<bool()> freeDescriptor;
    // Test seams: the hook before each file is opened, and thread starts.
    WalkSeams seams;
    // The run's helpers, which the workers are; nullptr: the pipeline
    // starts a pool of its own. Must outlive the pipeline.
    HelperPool* helpers = nullptr;
    // Set when documents and archives are searched in their text; must
    // outlive the pipeline.
    const DocumentSetup* documents = nullptr;
};

// Tests files for a text on a few worker threads (helpers of the run's pool)
// while the walk goes on, and reports the rows of the files that hold it to
// the sink in the order the walk submitted them, each once.
//
// The walk queues each file in a slot of a ring and publishes it with one
// atomic store; a worker claims the next file with one atomic exchange, no
// lock. An idle worker is woken only once a batch of files waits (or the
// walk is about to wait for them): while the files come from the page cache
// a wake-up and a thread switch then serve a batch, not one file.
//
// Where every request waits for a server (a share, a FUSE file system), the
// files go fast only with many requests waiting at once. Each test measures
// how long its open and first read waited rather than ran; while most tests
// wait, the workers open every file (the walk's serial opens would set the
// pace) and the walk starts one more worker at a time while files are queued
// for them, up to maxWorkers and within the descriptors. With the files in
// the page cache nothing waits, and the pipeline keeps a worker per
// processor.
//
// The walk thread submits each file and calls Drain between entries and
// Finish at the end. While the files come from the disk, the walk opens each
// one as it submits it and asks the kernel to read it ahead; while they come
// from the page cache, the worker that tests a file opens it, in a duplicate
// of its folder's descriptor (the walk may close the folder long before), so
// that the opens too run on every processor. Every call to the sink
// (StopRequested, OnRowFound and OnFileUnopened) happens on that thread, in
// walk order, so the sinks need no locking. Workers learn of a stop through
// a flag of their own, polled between reads. At most MaxInFlight() files
// opened by the walk, or MaxQueued() files in all, are queued, being tested
// or waiting for their turn to be reported: the walk waits when the queue is
// full (a first file that takes long holds the rest back), which bounds
// descriptors and memory. Files opened and folders shared stay within the
// setup's maxDescriptors. Each worker holds one block. Without workers (none
// could be started, or no descriptor to spare) the walk tests each file
// itself as it submits it.
class ContentPipeline : private HelperPool::Client {
public:
    // Makes the row of a file that holds the text; runs on the walk thread.
    using RowMaker = std::function<ResultRow(ContentCandidate&&)>;

    ContentPipeline(const ContentMatcher& matcher, SearchSink& sink, RowMaker makeRow,
                    ContentPipelineSetup setup = {});
    // Stops the workers and closes every descriptor still held.
    ~ContentPipeline() override;
    ContentPipeline(const ContentPipeline&) = delete;
    ContentPipeline& operator=(const ContentPipeline&) = delete;

    // Queues `name` inside the open folder `dirFd` (the folder `folder` of
    // the walk) for the test. A file that is not a regular file, is empty or
    // is gone gives no row; one that cannot be opened otherwise (no
    // permission, no descriptor to be had) is reported as unopened in its
    // turn. While the queue is full, reports what becomes due and waits; a
    // stop seen meanwhile drops the file.
    // `plainFile`: the file lies where regular files hold what their status
    // says (ListingTraits::plainFiles), so that while the files come from the
    // page cache a worker may open it without its status.
    void Submit(int dirFd, const char* name, const FolderPath::Ref& folder,
                const std::optional<EntryInfo>& info, bool plainFile);

    // Reports, without waiting, the rows of the files at the head of the
    // queue whose test has ended.
    void Drain();

    // The walk is about to do what may wait (read a folder, open a
    // location): the files queued so far go to the workers now, however few,
    // so that their rows are not held back meanwhile. Costs nothing when
    // none is queued or no worker is idle.
    void HandOver() { Flush(); }

    // Waits for every queued file and reports the remaining rows, then stops
    // the workers. After a stop nothing more is reported; the workers drop
    // what they hold within one read.
    void Finish();

    // The most files that were in flight at once in this pipeline.
    std::size_t PeakInFlight() const { return m_peakInFlight; }
    std::size_t MaxInFlight() const { return m_openedBound; }
    std::size_t MaxQueued() const { return m_capacity; }
    // The workers started so far, and whether the tests have been seen, or
    // were expected, to wait for their requests.
    std::size_t Workers() const { return m_useHelpers ? m_helpers->Threads() : 0; }
    bool RequestsWait() const { return m_latency; }
    // How often the walk has waited for room in the queue: the test, not
    // the walk, set the pace meanwhile.
    std::uint64_t WaitsForRoom() const { return m_waitsForRoom; }

private:
    // kUnopened: the file could not be opened (the slot's error says why);
    // kHandedBack: a worker found no descriptor to open it with, and the
    // walk opens and tests it when its turn comes.
    enum SlotState : unsigned char { kFree, kQueued, kNoMatch, kMatch, kUnopened, kHandedBack };
    // A folder whose files the workers open: a duplicate of the walk's
    // descriptor, closed once the last of its queued files is opened.
    struct Folder {
        Folder(UniqueFd descriptor, std::atomic<std::size_t>& alive);
        ~Folder();
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        UniqueFd fd;
        std::atomic<std::size_t>& alive;
    };
    struct Slot {
        OwnedContentFile file;  // not open yet: the worker opens it in folder
        std::shared_ptr<Folder> folder;
        ContentCandidate candidate;
        int error = 0;  // why the file could not be opened
        // Whether the walk's open of `file`, if the walk opened it, waited.
        WaitMeter::Verdict walkOpen = WaitMeter::Verdict::kRan;
        // The worker opens the file without its status (the files come from
        // the page cache of a local disk): see ContentOpen::Listed.
        bool listed = false;
        std::atomic<unsigned char> state{kFree};
    };

    // What a worker keeps from one file to the next.
    struct WorkerState {
        ContentReader reader;
        WaitMeter meter;                  // the worker's open and first read of each file
        std::unique_ptr<RingReads> ring;  // made at the first file it serves
        bool ringTried = false;
    };

    void Start();
    // Judges the tests ended since the last judgment, once there are enough
    // of them: while most waited, the workers open the files and one more
    // worker is started if files are queued with no worker free for them.
    void Adapt();
    // HelperPool::Client: files are queued beyond the wake-up batch, or
    // queued before the walk waits for them; and the workers' loop.
    bool WorthWaking() const override;
    bool Run(std::size_t helper) override;
    // Claims the next queued file for a worker; false when none is queued.
    bool Claim(std::uint64_t& sequence);
    // Opens and tests the file `sequence` on a worker and sets its outcome.
    void TestSlot(std::uint64_t sequence, WorkerState& state);
    // The worker's ring, made at its first call; nothing where rings are not
    // used or cannot be had.
    RingReads* RingOf(WorkerState& state) const;
    // Lets the workers claim every file queued so far; wakes one if they
    // make a batch.
    void Publish();
    // Publishes the files queued so far and wakes a worker for them, however few.
    void Flush();
    // Moves m_testedFront over the files tested, while the walk waits, and
    // shows it in m_frontNow.
    void AdvanceTested() REQUIRES(m_mutex);
    // Counts a test ended on a worker, whose open and first read waited or not.
    void Tally(WaitMeter::Verdict verdict);
    // Makes m_folder the folder `dirFd` for the workers; false when no
    // descriptor can be spared for it.
    bool ShareFolder(int dirFd, const FolderPath::Ref& folder);
    // Opens `name` in `dirFd` on the walk thread. When no descriptor is to
    // be had, waits for the files in flight to be tested (reporting those
    // that become due when `reportDue`), then releases the shared folder and
    // asks the walk to free descriptors, trying again after each. `error`
    // as for OpenContentFile.
    std::optional<OwnedContentFile> OpenOnWalk(int dirFd, const char* name, bool reportDue,
                                               int& error);
    // Tests `candidate`'s file, open in `opened`, on the walk thread and
    // reports its row, or reports it unopened with `error`.
    void TestOnWalk(std::optional<OwnedContentFile> opened, int error,
                    ContentCandidate&& candidate);
    // Reports a file that could not be opened, or a document whose text
    // could not be searched.
    void ReportUnopened(const ContentCandidate& candidate, int error);
    // Keeps in `candidate` what the reader's last test learnt of a document.
    static void NoteDocument(ContentReader& reader, bool found, ContentCandidate& candidate);
    // Waits until the files up to `front` have been tested, a stop or a
    // short timeout; true unless the run was stopped.
    bool WaitFor(std::uint64_t front) EXCLUDES(m_mutex);
    bool AllTested();
    bool CheckStop();
    void Shutdown();
    Slot& SlotOf(std::uint64_t sequence) { return m_slots[sequence % m_slotCount]; }

    const ContentMatcher& m_matcher;
    SearchSink& m_sink;
    RowMaker m_makeRow;
    std::function<void(const ContentCandidate&, int)> m_beforeTest;
    std::function<bool()> m_freeDescriptor;
    WalkSeams m_seams;
    // The helper processes that read documents, shared by the walk and the
    // workers; set when documents are searched. Declared before the readers
    // that use it.
    std::optional<DocumentHelpers> m_documents;
    bool m_canMatch = false;  // some file's bytes or a document's text may match
    bool m_openOnWorkers;
    unsigned m_workerCount;     // workers to start; 0: the walk tests every file
    std::size_t m_openedBound;  // files in flight while the walk opens them
    std::size_t m_capacity;     // files in flight while the workers open them
    std::size_t m_folderBound;  // folders shared with the workers at once
    unsigned m_workerCap;       // workers while tests wait
    bool m_useRings = false;    // workers read small files through rings of their own
    std::size_t m_slotCount;    // slots: files in flight while tests wait
    // Folder objects alive; declared before the slots and m_folder, which
    // hold them, so that it outlives them.
    std::atomic<std::size_t> m_sharedFolders{0};
    std::unique_ptr<Slot[]> m_slots;
    // The pool the workers come from: the run's, or m_ownHelpers.
    std::optional<HelperPool> m_ownHelpers;
    HelperPool* m_helpers = nullptr;
    // Each worker's state, by its number in the pool; made by the worker.
    std::vector<std::unique_ptr<WorkerState>> m_workerStates;
    // Files queued beyond which an idle worker is woken while the workers
    // open files from the page cache, where one is tested in microseconds.
    std::size_t m_wakeBatch = 1;

    // Walk thread only: the thread of the first Submit, Drain or Finish,
    // which checks it is that thread.
    ThreadOwner m_walkThread;
    bool m_started = false;            // Start has run
    std::uint64_t m_reported = 0;      // the next file whose row is due
    std::shared_ptr<Folder> m_folder;  // the folder of the last file queued unopened
    int m_folderWalkFd = -1;           // the walk's descriptor of that folder, and the folder
    FolderPath::Ref m_folderOf;
    ContentReader m_walkReader;  // tests the files the walk tests itself
    std::size_t m_peakInFlight = 0;
    std::uint64_t m_waitsForRoom = 0;
    bool m_stopped = false;
    bool m_latency;             // tests wait for their requests: the workers open the files
    bool m_useHelpers = false;  // the pipeline hands files to workers
    bool m_attached = false;    // to m_helpers
    // Files queued so far, and those of them published to the workers: while
    // the files come from the page cache the walk publishes a few at a time,
    // as the workers read the count at every file they claim.
    std::uint64_t m_submitted = 0;
    std::uint64_t m_publishedByWalk = 0;
    WaitMeter m_walkMeter;            // the walk's opens
    std::uint64_t m_tallyJudged = 0;  // m_tally at the last judgment

    std::atomic<bool> m_cancel{false};  // the workers' stop flag, set by the walk thread
    // Files in a row whose start was in the page cache, counted as far as
    // kCachedToStopAdvice.
    std::atomic<unsigned> m_cachedInARow{0};
    // Tests ended (low half) and those of them that waited (high half).
    std::atomic<std::uint64_t> m_tally{0};

    // The queue: files queued so far that the workers may claim (written by
    // the walk thread alone, once the files' slots are filled), files claimed
    // by a worker, and the files queued before the walk last waited, which a
    // worker is woken for however few they are.
    std::atomic<std::uint64_t> m_published{0};
    std::atomic<std::uint64_t> m_taken{0};
    std::atomic<std::uint64_t> m_flushTo{0};
    // The wake-up batch in force: m_wakeBatch, or 1 where each file waits.
    std::atomic<std::size_t> m_batchNow{1};
    std::atomic<unsigned> m_running{0};  // workers in Run, at most m_workerCap
    std::atomic<bool> m_closing{false};  // no file is claimed any more
    // Set while the walk waits for tests: a worker that ends one then looks
    // whether the walk's wait is over.
    std::atomic<bool> m_walkWaiting{false};

    Mutex m_mutex;
    std::condition_variable m_tested;  // the walk waits here for results
    // Files m_reported .. m_testedFront - 1 are all tested; the walk waits
    // for m_testedFront to reach m_wakeAt.
    std::uint64_t m_testedFront GUARDED_BY(m_mutex) = 0;
    std::uint64_t m_wakeAt GUARDED_BY(m_mutex) = 0;
    bool m_waitingForTests GUARDED_BY(m_mutex) = false;
    // m_testedFront as last moved: while the walk waits, only the worker
    // that ends the test of this file takes the lock, to move the front
    // past it and the files tested behind it.
    std::atomic<std::uint64_t> m_frontNow{0};
};

}  // namespace sorvane
