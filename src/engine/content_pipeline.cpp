#include "engine/content_pipeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>

#include "platform/fs/usable_processors.h"

namespace sorvane {

namespace {

// How often a waiting walk polls the sink's stop request: well inside the
// tenth of a second in which a stop must take effect.
constexpr std::chrono::milliseconds kStopPoll{10};

// Bytes of a queued file that the kernel is asked to read ahead. Bounded so
// that a queue of large files does not flood the page cache ahead of need;
// the kernel's own read-ahead goes on once a worker reads the file.
constexpr off_t kReadAheadBytes = 512 * 1024;

// Files in a row found in the page cache after which the walk stops asking
// for read-ahead, until a file has to wait for the disk again. Files that
// the advice itself brought in count as found, so a cold run drops the
// advice at most once in this many files.
constexpr unsigned kCachedToStopAdvice = 32;

// One worker per processor the process may use: with the files cached the
// work is copying and searching bytes, and more workers than processors only
// add thread switches. Two at least, so that one file read from the disk
// does not stall the test.
unsigned DefaultWorkers() {
    return static_cast<unsigned>(std::clamp<std::size_t>(UsableProcessors(), 2, 8));
}

// Files in flight: enough that a large file at the head of the queue, which
// holds back the rows behind it, does not leave the other workers idle; that
// the walk, once the queue is full, sleeps until half of it is done rather
// than waking for every file; and that read-ahead advice reaches far enough
// ahead to keep a cold disk busy (with the data of 4,500 files out of the
// page cache, a search took 0.62 s with 8 files in flight and 0.48 s with 32;
// in a second series of runs 0.36 s with 32, 0.45 s with 64 and 0.55 s with
// 128). A queued file holds a descriptor and its row's texts, never a block.
std::size_t DefaultMaxInFlight(unsigned workers) {
    return std::min<std::size_t>(16 * std::size_t{workers}, 64);
}

// Files in flight while the workers open them: a queued file then holds only
// its name and a share of its folder's descriptor, and a longer queue wakes
// the walk less often and lets a large file hold back fewer others (with the
// same 4,500 files cached, 63 ms with 32 files in flight, 58 ms with 64 and
// 56 ms with 128).
constexpr std::size_t kQueuedPerOpened = 4;

// Where every request waits for a server, the files go as fast as requests
// are waiting at once: each worker has one (an open, a status, a read) at a
// time. With a delay of 1 ms per request, 2,000 files of 30 KB took 9.3 s
// with the walk opening them and two workers, 0.6 s with up to 48 workers
// opening them. Each worker holds one file open, so the descriptors may
// allow fewer.
constexpr unsigned kMaxWorkers = 48;

// Up to this many workers open and read the files with plain system calls;
// more through rings of their own. Each open and close takes the lock of the
// process's one descriptor table: on the kernel's source, warm, 8 threads
// that only read every file took 0.66 times as long through rings, 4 threads
// 1.05 times and 2 threads 1.20 times (bench/readers, uring1 against syscalls).
constexpr unsigned kMostWorkersWithoutRings = 4;

// Workers from the start where the walk expects every request to wait.
constexpr unsigned kWorkersForLatency = 16;

// Files queued per worker while tests wait: a slow file at the head of the
// queue, which holds back the rows behind it, then leaves the other workers
// files enough to go on with.
constexpr std::size_t kQueuedPerWorker = 4;

// Tests judged at a time, and the share of them that must have waited for
// the workers to open the files and grow: a few tests that wait for another
// reason (a thread put aside for another program on a busy machine, a file
// not yet in the page cache) change nothing.
constexpr std::uint64_t kTestsJudged = 8;
constexpr std::uint64_t kWaitedPerFour = 3;

constexpr std::uint64_t kTallyWaited = std::uint64_t{1} << 32;

// Files from the page cache queued before an idle worker is woken, as a
// share of the queue: a file is tested in a few microseconds, a wake-up and
// the thread switches it brings cost as much, so a worker woken for a
// quarter of the queue spends a small part of its time waking (on Debian's
// kernel source, a wake-up per file made 57 % of the samples wake-ups and
// switches). Workers awake take every file queued, one at a time.
constexpr std::size_t kWakeBatchShare = 4;
constexpr std::size_t kMostWakeBatch = 64;

// Files from the page cache the walk queues before it lets the workers
// claim them: each count it publishes is a cache line that the workers,
// reading it at every claim, take from the walk's processor.
constexpr std::size_t kPublishEvery = 8;

// No descriptor to be had, in the process or in the system: the open may
// succeed once others are closed.
bool OutOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

// The errno of a failed open that is worth reporting: none for a file gone
// since it was listed, which has no content to search.
int UnopenedError(int error) {
    return error == ENOENT || error == ENOTDIR ? 0 : error;
}

}  // namespace

ContentPipeline::ContentPipeline(const ContentMatcher& matcher, SearchSink& sink, RowMaker makeRow,
                                 ContentPipelineSetup setup)
    : m_matcher(matcher),
      m_sink(sink),
      m_makeRow(std::move(makeRow)),
      m_beforeTest(std::move(setup.beforeTest)),
      m_freeDescriptor(std::move(setup.freeDescriptor)),
      m_seams(std::move(setup.seams)),
      m_openOnWorkers(setup.openOnWorkers),
      m_latency(setup.expectLatency) {
    const unsigned workers = setup.workers != 0 ? setup.workers : DefaultWorkers();
    const std::size_t inFlight =
        setup.maxInFlight != 0 ? setup.maxInFlight : DefaultMaxInFlight(workers);
    const std::size_t opened =
        setup.maxOpenedAhead != 0 ? std::min(setup.maxOpenedAhead, inFlight) : inFlight;
    const std::size_t descriptors = setup.maxDescriptors;
    // Without a descriptor to spare the walk opens and tests one file at a
    // time itself. Otherwise half the descriptors go to the files the walk
    // opens, the rest to the folders shared with the workers and the file
    // each worker opens in one of them.
    m_workerCount = descriptors == 0 ? 0 : workers;
    const std::size_t openedAtMost = std::clamp<std::size_t>(descriptors / 2, 1, inFlight);
    m_openedBound = std::min(openedAtMost, opened);
    m_capacity = setup.maxInFlight != 0 ? setup.maxInFlight : kQueuedPerOpened * openedAtMost;
    // Each worker beyond the first ones holds a file too: while tests wait,
    // up to half of what the first workers leave goes to more of them.
    const std::size_t rest = descriptors > m_openedBound ? descriptors - m_openedBound : 0;
    const std::size_t spare = rest > workers ? rest - workers : 0;
    const unsigned most = std::max(workers, setup.maxWorkers != 0 ? setup.maxWorkers : kMaxWorkers);
    const std::size_t more = std::min<std::size_t>(most - workers, spare / 2);
    m_workerCap = m_workerCount == 0 ? 0 : workers + static_cast<unsigned>(more);
    m_folderBound = std::min(inFlight, spare - more);
    m_useRings = setup.rings.value_or(workers > kMostWorkersWithoutRings) && !m_beforeTest &&
                 m_workerCap > 0;
    // Slots for the longest queue, so that a submission never allocates.
    m_slotCount = setup.maxInFlight != 0
                      ? m_capacity
                      : std::max(m_capacity, kQueuedPerWorker * std::size_t{m_workerCap});
    m_slots = std::make_unique<Slot[]>(m_slotCount);
    m_wakeBatch = std::clamp<std::size_t>(m_capacity / kWakeBatchShare, 1, kMostWakeBatch);
    m_helpers = setup.helpers;
    if (m_helpers == nullptr && m_workerCount > 0)
        m_helpers = &m_ownHelpers.emplace(m_workerCap, m_seams);
    if (m_helpers != nullptr)
        m_workerStates.resize(m_helpers->MaxThreads());
    if (setup.documents != nullptr) {
        const std::size_t processes = setup.documents->processes != 0
                                          ? setup.documents->processes
                                          : DefaultDocumentHelpers(std::size_t{m_workerCap} + 1);
        m_walkReader.SearchDocuments(m_documents.emplace(*setup.documents, processes));
    }
    m_canMatch = m_documents ? m_documents->CanMatch(m_matcher) : m_matcher.CanMatch();
}

ContentPipeline::~ContentPipeline() {
    Shutdown();
}

void ContentPipeline::Start() {
    m_started = true;
    if (m_workerCount == 0)
        return;  // the walk tests every file
    // As many workers as can be had; with none the walk tests the files.
    const unsigned first = m_latency
                               ? std::min(std::max(m_workerCount, kWorkersForLatency), m_workerCap)
                               : m_workerCount;
    if (m_helpers->Reserve(first) == 0)
        return;
    m_useHelpers = true;
    m_helpers->Attach(*this);
    m_attached = true;
}

void ContentPipeline::Tally(WaitMeter::Verdict verdict) {
    if (verdict != WaitMeter::Verdict::kUnknown)
        m_tally.fetch_add(verdict == WaitMeter::Verdict::kWaited ? kTallyWaited + 1 : 1,
                          std::memory_order_relaxed);
}

void ContentPipeline::Adapt() {
    const std::uint64_t tally = m_tally.load(std::memory_order_relaxed);
    const auto ended = static_cast<std::uint32_t>(tally - m_tallyJudged);
    if (ended < kTestsJudged)
        return;
    const auto waited = static_cast<std::uint32_t>((tally - m_tallyJudged) >> 32);
    m_tallyJudged = tally;
    if (std::uint64_t{waited} * 4 < std::uint64_t{ended} * kWaitedPerFour)
        return;
    m_latency = true;
    // One more worker only if the ones there are have more than they can
    // take: files wait in the queue and none of them is free.
    if (!m_useHelpers || m_stopped ||
        m_taken.load(std::memory_order_relaxed) >= m_published.load(std::memory_order_relaxed))
        return;
    m_helpers->Grow(m_workerCap);
}

ContentPipeline::Folder::Folder(UniqueFd descriptor, std::atomic<std::size_t>& alive)
    : fd(std::move(descriptor)), alive(alive) {
    alive.fetch_add(1, std::memory_order_relaxed);
}

ContentPipeline::Folder::~Folder() {
    fd.reset();  // closed before it stops counting
    alive.fetch_sub(1, std::memory_order_relaxed);
}

bool ContentPipeline::ShareFolder(int dirFd, const FolderPath::Ref& folder) {
    // The descriptor's number alone does not name the folder: the number of
    // a folder the walk has closed is given to the next one it opens. With
    // the folder's FolderPath it does, as a walk makes one for each folder
    // it enters and submits the files listed there while it holds the folder
    // open; m_folderOf keeps it alive, so that its address is not reused.
    if (m_folder && m_folderWalkFd == dirFd && m_folderOf == folder)
        return true;
    // The files of the folder before are all queued.
    Publish();
    m_folder.reset();
    if (m_sharedFolders.load(std::memory_order_relaxed) >= m_folderBound)
        return false;  // many folders of one file each: the walk opens the files
    UniqueFd copy(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
    if (!copy)
        return false;
    m_folder = std::make_shared<Folder>(std::move(copy), m_sharedFolders);
    m_folderWalkFd = dirFd;
    m_folderOf = folder;
    return true;
}

std::optional<OwnedContentFile> ContentPipeline::OpenOnWalk(int dirFd, const char* name,
                                                            bool reportDue, int& error) {
    const auto attempt = [&] {
        m_walkMeter.Resume();
        m_seams.BeforeOpen(OpenPurpose::TestFile, name);
        std::optional<OwnedContentFile> opened = OpenContentFile(dirFd, name, error);
        m_walkMeter.Pause();
        return opened;
    };
    std::optional<OwnedContentFile> file = attempt();
    // Short of descriptors: the files in flight give theirs back as their
    // tests end.
    while (!file && OutOfDescriptors(error)) {
        if (reportDue) {
            Drain();
            if (m_reported == m_submitted)
                break;
            if (!WaitFor(m_reported + 1)) {
                error = 0;
                return std::nullopt;
            }
        } else {
            if (AllTested())
                break;
            if (!WaitFor(m_submitted)) {
                error = 0;
                return std::nullopt;
            }
        }
        file = attempt();
    }
    if (!file && OutOfDescriptors(error)) {
        // Then the folder kept for the workers, then what the walk can free.
        m_folder.reset();
        file = attempt();
        while (!file && OutOfDescriptors(error) && m_freeDescriptor && m_freeDescriptor())
            file = attempt();
    }
    error = UnopenedError(error);
    return file;
}

void ContentPipeline::ReportUnopened(const ContentCandidate& candidate, int error) {
    if (candidate.unsearched != DocumentFailure::kNone)
        m_sink.OnDocumentUnsearched(candidate.Directory(), candidate.name, candidate.unsearched);
    else
        m_sink.OnFileUnopened(candidate.Directory(), candidate.name, error);
}

void ContentPipeline::NoteDocument(ContentReader& reader, bool found, ContentCandidate& candidate) {
    if (found)
        candidate.inside = reader.TakeInside();
    else
        candidate.unsearched = reader.DocumentFailed();
}

void ContentPipeline::TestOnWalk(std::optional<OwnedContentFile> opened, int error,
                                 ContentCandidate&& candidate) {
    if (!opened) {
        if (error != 0 && !CheckStop())
            ReportUnopened(candidate, error);
        return;
    }
    const ContentFile file = opened->Get();
    if (m_beforeTest)
        m_beforeTest(candidate, file.fd);
    const bool found = m_walkReader.FileContainsText(file, m_matcher, m_sink);
    NoteDocument(m_walkReader, found, candidate);
    if (CheckStop())
        return;
    if (found)
        m_sink.OnRowFound(m_makeRow(std::move(candidate)));
    else if (candidate.unsearched != DocumentFailure::kNone)
        ReportUnopened(candidate, 0);
}

void ContentPipeline::Submit(int dirFd, const char* name, const FolderPath::Ref& folder,
                             const std::optional<EntryInfo>& info, bool plainFile) {
    assert(m_walkThread.IsCurrent());
    if (m_stopped || !m_canMatch)
        return;
    if (!m_started)
        Start();
    Adapt();
    if (!m_useHelpers) {
        // Nothing to hand the file to: the walk tests it now, in its turn.
        int error = 0;
        std::optional<OwnedContentFile> opened = OpenOnWalk(dirFd, name, false, error);
        m_walkMeter.Judge();  // nothing to grow
        if (opened || error != 0)
            TestOnWalk(std::move(opened), error, ContentCandidate{folder, name, info, {}, {}});
        return;
    }
    // With the files in the page cache, the walk leaves the opening to the
    // workers: its own share of the processors is then little more than
    // listing folders. Otherwise it opens the file and asks the kernel to
    // start reading it now, so that the disk works on the files queued ahead
    // while the workers test the current ones (with everything cached the
    // advice would only cost a system call per file). While the tests wait
    // for their requests the workers open the files too, so that as many
    // opens wait at once as there are workers, and the queue is longer.
    const bool cached =
        m_openOnWorkers || m_cachedInARow.load(std::memory_order_relaxed) >= kCachedToStopAdvice;
    const bool workerOpens = (cached || m_latency) && ShareFolder(dirFd, folder);
    if (!workerOpens)
        m_folder.reset();
    // Room for one more: every slot from m_reported on is in flight. A file
    // the walk opens waits for the shorter queue before it is opened, which
    // bounds descriptors.
    const std::size_t bound = !workerOpens ? m_openedBound : m_latency ? m_slotCount : m_capacity;
    while (m_submitted - m_reported >= bound) {
        Drain();
        if (m_submitted - m_reported < bound)
            break;
        ++m_waitsForRoom;
        // Waiting for half the queue rather than one file lets the walk
        // refill it in a burst instead of waking for every file.
        if (!WaitFor(m_reported + std::max<std::size_t>(1, bound / 2)))
            return;
    }
    OwnedContentFile file;
    int error = 0;
    WaitMeter::Verdict walkOpen = WaitMeter::Verdict::kRan;
    if (!workerOpens) {
        std::optional<OwnedContentFile> opened = OpenOnWalk(dirFd, name, true, error);
        walkOpen = m_walkMeter.Judge();
        if (opened) {
            file = std::move(*opened);
            if (!cached)
                ::posix_fadvise(file.Get().fd, 0,
                                std::min(static_cast<off_t>(file.Get().length), kReadAheadBytes),
                                POSIX_FADV_WILLNEED);
        } else if (error == 0 || CheckStop()) {
            return;  // gone, without content, or the run was stopped
        } else if (m_reported == m_submitted) {
            m_sink.OnFileUnopened(folder->Path(), name, error);  // nothing ahead of it
            return;
        }
        // Otherwise queued to be reported unopened in its turn.
    }
    // The slot's last file has been reported, so no worker touches it; its
    // state changes under the lock so that a worker counting tested files
    // never sees the slot between its old file and its new one.
    Slot& slot = SlotOf(m_submitted);
    slot.file = std::move(file);
    if (workerOpens)
        slot.folder = m_folder;
    slot.candidate.folder = folder;
    slot.candidate.name = name;
    slot.candidate.info = info;
    slot.candidate.inside.clear();
    slot.candidate.unsearched = DocumentFailure::kNone;
    slot.error = error;
    slot.walkOpen = walkOpen;
    // Every file the walk submits is a regular file by its listing. While
    // they come from the page cache, the worker leaves out the status it
    // would read before the first read (a system call per file) where the
    // file system's files are plain; never on a share.
    slot.listed = plainFile && workerOpens && cached && !m_latency;
    slot.state.store(kQueued, std::memory_order_relaxed);
    ++m_submitted;
    // Files that wait for their requests are worth a worker each, and are
    // published at once; files from the page cache a few at a time.
    const std::size_t batch = workerOpens && cached && !m_latency ? m_wakeBatch : 1;
    if (m_batchNow.load(std::memory_order_relaxed) != batch)
        m_batchNow.store(batch, std::memory_order_relaxed);
    if (batch == 1 || m_submitted - m_publishedByWalk >= kPublishEvery)
        Publish();
    m_peakInFlight = std::max<std::size_t>(m_peakInFlight, m_submitted - m_reported);
}

void ContentPipeline::Publish() {
    if (m_publishedByWalk == m_submitted)
        return;
    // With the slots: a worker that sees the count sees the slots.
    // Sequentially consistent with the pool's count of idle workers, which
    // Offer reads: either a worker falling asleep sees the files, or Offer
    // sees the worker asleep.
    m_publishedByWalk = m_submitted;
    m_published.store(m_submitted, std::memory_order_seq_cst);
    if (m_submitted - m_taken.load(std::memory_order_relaxed) >=
        m_batchNow.load(std::memory_order_relaxed))
        m_helpers->Offer();
}

void ContentPipeline::Drain() {
    assert(m_walkThread.IsCurrent());
    Adapt();
    while (m_reported < m_submitted && !m_stopped) {
        Slot& slot = SlotOf(m_reported);
        const unsigned char state = slot.state.load(std::memory_order_acquire);
        if (state == kQueued)
            return;
        if (state == kMatch || state == kUnopened) {
            // The test of this file may have ended after a stop that the walk
            // has not seen yet: nothing is reported once the sink asked to stop.
            if (CheckStop())
                return;
            if (state == kMatch)
                m_sink.OnRowFound(m_makeRow(std::move(slot.candidate)));
            else
                ReportUnopened(slot.candidate, slot.error);
        } else if (state == kHandedBack) {
            // A worker found no descriptor to open the file with: the walk
            // opens it once the others are tested, and tests it itself.
            const std::shared_ptr<Folder> folder = std::move(slot.folder);
            int error = 0;
            std::optional<OwnedContentFile> opened =
                OpenOnWalk(folder->fd.get(), slot.candidate.name.c_str(), false, error);
            m_walkMeter.Judge();  // a file short of descriptors tells nothing of the requests
            TestOnWalk(std::move(opened), error, std::move(slot.candidate));
        }
        slot.candidate.folder.reset();
        slot.state.store(kFree, std::memory_order_relaxed);
        ++m_reported;
    }
}

void ContentPipeline::Finish() {
    assert(m_walkThread.IsCurrent());
    CheckStop();
    while (m_reported < m_submitted && !m_stopped) {
        Drain();
        if (m_reported < m_submitted && !WaitFor(m_submitted))
            break;
    }
    Shutdown();
}

bool ContentPipeline::CheckStop() {
    if (!m_stopped && m_sink.StopRequested()) {
        m_stopped = true;
        m_cancel.store(true, std::memory_order_relaxed);
    }
    return m_stopped;
}

bool ContentPipeline::WaitFor(std::uint64_t front) {
    Flush();
    {
        MutexLock lock(m_mutex);
        m_wakeAt = std::min(front, m_submitted);
        // Every file before m_reported has been tested and reported.
        m_testedFront = std::max(m_testedFront, m_reported);
        m_waitingForTests = true;
        // Sequentially consistent with the outcome a worker stores and the
        // flag it then reads: either the worker sees the flag, or the walk
        // sees the test's outcome below.
        m_walkWaiting.store(true, std::memory_order_seq_cst);
        AdvanceTested();
        if (m_testedFront < m_wakeAt) {
            lock.WaitFor(m_tested, kStopPoll);
            AdvanceTested();
        }
        m_waitingForTests = false;
        m_walkWaiting.store(false, std::memory_order_relaxed);
    }
    return !CheckStop();
}

void ContentPipeline::AdvanceTested() {
    const std::uint64_t submitted = m_published.load(std::memory_order_acquire);
    for (;;) {
        while (m_testedFront < submitted &&
               SlotOf(m_testedFront).state.load(std::memory_order_seq_cst) != kQueued)
            ++m_testedFront;
        m_frontNow.store(m_testedFront, std::memory_order_seq_cst);
        // A worker may have ended the test of the front as it was shown,
        // having seen it elsewhere: looked at again after the showing.
        if (m_testedFront >= submitted ||
            SlotOf(m_testedFront).state.load(std::memory_order_seq_cst) == kQueued)
            return;
    }
}

bool ContentPipeline::AllTested() {
    for (std::uint64_t sequence = m_reported; sequence < m_submitted; ++sequence)
        if (SlotOf(sequence).state.load(std::memory_order_acquire) == kQueued)
            return false;
    return true;
}

void ContentPipeline::Flush() {
    if (!m_useHelpers)
        return;
    Publish();
    if (m_taken.load(std::memory_order_relaxed) >= m_submitted)
        return;
    m_flushTo.store(m_submitted, std::memory_order_seq_cst);
    m_helpers->Offer();
}

bool ContentPipeline::WorthWaking() const {
    const std::uint64_t taken = m_taken.load(std::memory_order_seq_cst);
    const std::uint64_t submitted = m_published.load(std::memory_order_seq_cst);
    if (taken >= submitted || m_closing.load(std::memory_order_relaxed) ||
        m_running.load(std::memory_order_relaxed) >= m_workerCap)
        return false;
    return submitted - taken >= m_batchNow.load(std::memory_order_relaxed) ||
           taken < m_flushTo.load(std::memory_order_seq_cst);
}

bool ContentPipeline::Claim(std::uint64_t& sequence) {
    std::uint64_t taken = m_taken.load(std::memory_order_relaxed);
    for (;;) {
        // The count of files queued is read with acquire: the slot below it
        // is filled.
        if (m_closing.load(std::memory_order_relaxed) ||
            taken >= m_published.load(std::memory_order_acquire))
            return false;
        if (m_taken.compare_exchange_weak(taken, taken + 1, std::memory_order_relaxed)) {
            sequence = taken;
            return true;
        }
    }
}

bool ContentPipeline::Run(std::size_t helper) {
    // Each worker holds a file open: no more of them than the descriptors allow.
    if (m_running.fetch_add(1, std::memory_order_relaxed) >= m_workerCap) {
        m_running.fetch_sub(1, std::memory_order_relaxed);
        return false;
    }
    std::unique_ptr<WorkerState>& state = m_workerStates[helper];
    if (!state) {
        state = std::make_unique<WorkerState>();
        if (m_documents)
            state->reader.SearchDocuments(*m_documents);
    }
    bool ran = false;
    std::uint64_t sequence = 0;
    while (Claim(sequence)) {
        ran = true;
        // More files than this worker takes at once: the next idle one
        // wakes for them, before this one may be held up by a slow file.
        if (WorthWaking())
            m_helpers->Offer();
        TestSlot(sequence, *state);
    }
    m_running.fetch_sub(1, std::memory_order_relaxed);
    return ran;
}

RingReads* ContentPipeline::RingOf(WorkerState& state) const {
    if (!m_useRings)
        return nullptr;
    if (!state.ringTried) {
        state.ringTried = true;
        state.ring = RingReads::Create();
    }
    return state.ring.get();
}

void ContentPipeline::TestSlot(std::uint64_t sequence, WorkerState& state) {
    Slot& slot = SlotOf(sequence);
    bool measured = false;
    bool found = false;
    bool tested = false;
    std::size_t started = 0;  // bytes of the file read through the worker's ring
    if (slot.folder) {
        if (!m_cancel.load(std::memory_order_relaxed)) {
            measured = true;
            state.meter.Resume();
            m_seams.BeforeOpen(OpenPurpose::TestFile, slot.candidate.name);
            const int dirFd = slot.folder->fd.get();
            const char* name = slot.candidate.name.c_str();
            int error = 0;
            // A file the listing called a plain one, from the page cache:
            // through the worker's ring, its open and first read are one.
            using RingTest = ContentReader::RingTest;
            RingTest byRing = RingTest::kElsewhere;
            if (slot.listed && RingOf(state) != nullptr)
                byRing = state.reader.TestThroughRing(*state.ring, dirFd, name, m_matcher, error);
            if (byRing == RingTest::kStarted)
                started = ContentFirstRead;
            if (byRing == RingTest::kElsewhere || byRing == RingTest::kStarted) {
                const ContentOpen how = slot.listed ? ContentOpen::Listed : ContentOpen::Checked;
                if (std::optional<OwnedContentFile> opened =
                        OpenContentFile(dirFd, name, error, how))
                    slot.file = std::move(*opened);
            }
            state.meter.Pause();
            if (byRing == RingTest::kNoMatch || byRing == RingTest::kMatch) {
                tested = true;
                found = byRing == RingTest::kMatch;
                NoteDocument(state.reader, found, slot.candidate);
            }
            slot.error = UnopenedError(error);
        }
        // Short of descriptors, the file goes back to the walk with its
        // folder: the walk can wait for descriptors, or free some.
        if (!OutOfDescriptors(slot.error))
            slot.folder.reset();
    }
    if (slot.file.IsOpen() && !m_cancel.load(std::memory_order_relaxed)) {
        if (m_beforeTest)
            m_beforeTest(slot.candidate, slot.file.Get().fd);
        measured = true;
        tested = true;
        found = state.reader.FileContainsText(slot.file.Get(), m_matcher, m_cancel, &state.meter,
                                              started);
        NoteDocument(state.reader, found, slot.candidate);
    }
    if (measured) {
        // The walk's open of the file, if it opened it, counts too.
        const WaitMeter::Verdict verdict = state.meter.Judge();
        Tally(slot.walkOpen == WaitMeter::Verdict::kWaited ? slot.walkOpen : verdict);
        if (tested) {
            // Where the first read cannot tell whether it waited for the
            // disk (a file opened without its status, or a file system
            // that does not say), the meter tells. The count stops at what
            // turns the advice off, so that the workers do not write it
            // for every file.
            using DiskWait = ContentReader::DiskWait;
            const DiskWait disk = state.reader.WaitedForDisk();
            const bool fromDisk = disk == DiskWait::kUnknown
                                      ? verdict == WaitMeter::Verdict::kWaited
                                      : disk == DiskWait::kYes;
            if (fromDisk)
                m_cachedInARow.store(0, std::memory_order_relaxed);
            else if (m_cachedInARow.load(std::memory_order_relaxed) < kCachedToStopAdvice)
                m_cachedInARow.fetch_add(1, std::memory_order_relaxed);
        }
    }
    slot.file.Close();
    const SlotState outcome =
        found                                                                    ? kMatch
        : slot.folder                                                            ? kHandedBack
        : slot.error != 0 || slot.candidate.unsearched != DocumentFailure::kNone ? kUnopened
                                                                                 : kNoMatch;
    // Either the walk, setting the flag before it looks at the outcomes,
    // sees this one, or this sees the flag (see WaitFor); and either the
    // thread that moved the front to this file sees it tested as it looks
    // again, or this sees the front here (see AdvanceTested).
    slot.state.store(outcome, std::memory_order_seq_cst);
    if (!m_walkWaiting.load(std::memory_order_seq_cst) ||
        m_frontNow.load(std::memory_order_seq_cst) != sequence)
        return;
    bool wake = false;
    {
        const MutexLock lock(m_mutex);
        if (m_waitingForTests) {
            AdvanceTested();
            wake = m_testedFront >= m_wakeAt;
        }
    }
    if (wake)
        m_tested.notify_one();
}

void ContentPipeline::Shutdown() {
    m_folder.reset();
    m_folderOf.reset();
    if (m_attached) {
        m_cancel.store(true, std::memory_order_relaxed);
        m_closing.store(true, std::memory_order_relaxed);
        m_helpers->Detach(*this);
        m_attached = false;
    }
    // No worker reads a document any more: no helper process outlives the run.
    if (m_documents)
        m_documents->EndAll();
    // Files whose turn did not come (the run was stopped): their
    // descriptors and folders are let go now.
    for (std::uint64_t sequence = m_reported; sequence < m_submitted; ++sequence) {
        Slot& slot = SlotOf(sequence);
        slot.file.Close();
        slot.folder.reset();
        slot.candidate.folder.reset();
    }
}

}  // namespace sorvane
