#include "engine/content_pipeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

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

// One worker per processor: with the files cached the work is copying and
// searching bytes, and more workers than processors only add thread switches.
// Two at least, so that one file read from the disk does not stall the test.
unsigned DefaultWorkers() {
    return std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
}

// Files in flight: enough that a large file at the head of the queue, which
// holds back the rows behind it, does not leave the other workers idle; that
// the walk, once the queue is full, sleeps until half of it is done rather
// than waking for every file; and that read-ahead advice reaches far enough
// ahead to keep a cold disk busy (with the data of 4,500 files out of the
// page cache, a search took 0.62 s with 8 files in flight and 0.48 s with 32;
// in another session 0.36 s with 32, 0.45 s with 64 and 0.55 s with 128). A
// queued file holds a descriptor and its row's texts, never a block.
std::size_t DefaultMaxInFlight(unsigned workers) {
    return std::min<std::size_t>(16 * std::size_t{workers}, 64);
}

// Files in flight while the workers open them: a queued file then holds only
// its name and a share of its folder's descriptor, and a longer queue wakes
// the walk less often and lets a large file hold back fewer others (with the
// same 4,500 files cached, 63 ms with 32 files in flight, 58 ms with 64 and
// 56 ms with 128).
constexpr std::size_t kQueuedPerOpened = 4;

}  // namespace

ContentPipeline::ContentPipeline(const ContentMatcher& matcher, SearchSink& sink, RowMaker makeRow,
                                 ContentPipelineSetup setup)
    : m_matcher(matcher),
      m_sink(sink),
      m_makeRow(std::move(makeRow)),
      m_beforeTest(std::move(setup.beforeTest)),
      m_openOnWorkers(setup.openOnWorkers),
      m_workerCount(setup.workers != 0 ? setup.workers : DefaultWorkers()),
      m_openedBound(setup.maxInFlight != 0 ? setup.maxInFlight : DefaultMaxInFlight(m_workerCount)),
      m_capacity(setup.maxInFlight != 0 ? setup.maxInFlight : kQueuedPerOpened * m_openedBound),
      m_slots(std::make_unique<Slot[]>(m_capacity)) {}

ContentPipeline::~ContentPipeline() {
    Shutdown();
}

void ContentPipeline::Start() {
    m_workers.reserve(m_workerCount);
    for (unsigned i = 0; i < m_workerCount; ++i)
        m_workers.emplace_back([this] { WorkerLoop(); });
}

ContentPipeline::Folder::Folder(int descriptor, std::atomic<std::size_t>& alive)
    : fd(descriptor), alive(alive) {
    alive.fetch_add(1, std::memory_order_relaxed);
}

ContentPipeline::Folder::~Folder() {
    ::close(fd);
    alive.fetch_sub(1, std::memory_order_relaxed);
}

bool ContentPipeline::ShareFolder(int dirFd, const std::string& directory) {
    // The descriptor's number alone does not name the folder: the number of
    // a folder the walk has closed is given to the next one it opens. With
    // the path it does, as a walk lists each folder once, holding it open
    // while it submits the files listed there.
    if (m_folder && m_folderWalkFd == dirFd && m_folderPath == directory)
        return true;
    m_folder.reset();
    if (m_sharedFolders.load(std::memory_order_relaxed) >= m_openedBound)
        return false;  // many folders of one file each: the walk opens the files
    const int copy = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    m_folder = std::make_shared<Folder>(copy, m_sharedFolders);
    m_folderWalkFd = dirFd;
    m_folderPath = directory;
    return true;
}

void ContentPipeline::Submit(int dirFd, const char* name, const FolderPath::Ref& folder,
                             const std::optional<EntryInfo>& info) {
    const std::string directory = folder->Path();
    if (m_stopped || !m_matcher.CanMatch())
        return;
    // With the files in the page cache, the walk leaves the opening to the
    // workers: its own share of the processors is then little more than
    // listing folders. Otherwise it opens the file and asks the kernel to
    // start reading it now, so that the disk works on the files queued ahead
    // while the workers test the current ones (with everything cached the
    // advice would only cost a system call per file).
    const bool cached =
        m_openOnWorkers || m_cachedInARow.load(std::memory_order_relaxed) >= kCachedToStopAdvice;
    const bool workerOpens = cached && ShareFolder(dirFd, directory);
    ContentFile file;
    if (!workerOpens) {
        m_folder.reset();
        const std::optional<ContentFile> opened = OpenContentFile(dirFd, name);
        if (!opened)
            return;
        file = *opened;
        if (!cached)
            ::posix_fadvise(file.fd, 0, std::min(static_cast<off_t>(file.length), kReadAheadBytes),
                            POSIX_FADV_WILLNEED);
    }
    if (m_workers.empty()) {
        try {
            Start();
        } catch (...) {
            if (file.fd >= 0)
                ::close(file.fd);
            throw;
        }
    }
    // Room for one more: every slot from m_reported on is in flight. A file
    // the walk opened waits for the shorter queue, which bounds descriptors.
    const std::size_t bound = workerOpens ? m_capacity : m_openedBound;
    while (m_submitted - m_reported >= bound) {
        Drain();
        if (m_submitted - m_reported < bound)
            break;
        ++m_waitsForRoom;
        // Waiting for half the queue rather than one file lets the walk
        // refill it in a burst instead of waking for every file.
        if (!WaitFor(m_reported + std::max<std::size_t>(1, bound / 2))) {
            if (file.fd >= 0)
                ::close(file.fd);
            return;
        }
    }
    // The slot's last file has been reported, so no worker touches it; its
    // state changes under the lock so that a worker counting tested files
    // never sees the slot between its old file and its new one.
    Slot& slot = SlotOf(m_submitted);
    slot.file = file;
    if (workerOpens)
        slot.folder = m_folder;
    slot.candidate.folder = folder;
    slot.candidate.name = name;
    slot.candidate.info = info;
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        slot.state.store(kQueued, std::memory_order_relaxed);
        ++m_submitted;
        wake = m_idleWorkers > 0;
    }
    if (wake)
        m_workReady.notify_one();
    m_peakInFlight = std::max<std::size_t>(m_peakInFlight, m_submitted - m_reported);
}

void ContentPipeline::Drain() {
    while (m_reported < m_submitted && !m_stopped) {
        Slot& slot = SlotOf(m_reported);
        const unsigned char state = slot.state.load(std::memory_order_acquire);
        if (state == kQueued)
            return;
        if (state == kMatch) {
            // The test of this file may have ended after a stop that the walk
            // has not seen yet: no row is reported once the sink asked to stop.
            if (CheckStop())
                return;
            m_sink.OnRowFound(m_makeRow(std::move(slot.candidate)));
        }
        slot.state.store(kFree, std::memory_order_relaxed);
        ++m_reported;
    }
}

void ContentPipeline::Finish() {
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
    {
        std::unique_lock lock(m_mutex);
        m_wakeAt = std::min(front, m_submitted);
        m_walkWaiting = true;
        m_tested.wait_for(lock, kStopPoll, [&] { return m_testedFront >= m_wakeAt; });
        m_walkWaiting = false;
    }
    return !CheckStop();
}

void ContentPipeline::WorkerLoop() {
    ContentReader reader;
    for (;;) {
        std::uint64_t sequence = 0;
        {
            std::unique_lock lock(m_mutex);
            ++m_idleWorkers;
            m_workReady.wait(lock, [&] { return m_closing || m_taken < m_submitted; });
            --m_idleWorkers;
            if (m_closing)
                return;  // files still queued are closed by Shutdown
            sequence = m_taken++;
        }
        Slot& slot = SlotOf(sequence);
        if (slot.folder) {
            if (!m_cancel.load(std::memory_order_relaxed))
                if (const std::optional<ContentFile> opened =
                        OpenContentFile(slot.folder->fd, slot.candidate.name.c_str()))
                    slot.file = *opened;
            slot.folder.reset();
        }
        bool found = false;
        if (slot.file.fd >= 0 && !m_cancel.load(std::memory_order_relaxed)) {
            if (m_beforeTest)
                m_beforeTest(slot.candidate, slot.file.fd);
            found = reader.FileContainsText(slot.file, m_matcher, m_cancel);
            if (reader.WaitedForDisk())
                m_cachedInARow.store(0, std::memory_order_relaxed);
            else
                m_cachedInARow.fetch_add(1, std::memory_order_relaxed);
        }
        if (slot.file.fd >= 0)
            ::close(slot.file.fd);
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            slot.state.store(found ? kMatch : kNoMatch, std::memory_order_release);
            while (m_testedFront < m_submitted &&
                   SlotOf(m_testedFront).state.load(std::memory_order_relaxed) != kQueued)
                ++m_testedFront;
            wake = m_walkWaiting && m_testedFront >= m_wakeAt;
        }
        if (wake)
            m_tested.notify_one();
    }
}

void ContentPipeline::Shutdown() {
    m_folder.reset();
    if (m_workers.empty())
        return;
    m_cancel.store(true, std::memory_order_relaxed);
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_workReady.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
    // Files no worker took: the walk was stopped before their turn came.
    for (; m_taken < m_submitted; ++m_taken) {
        Slot& slot = SlotOf(m_taken);
        if (slot.file.fd >= 0)
            ::close(slot.file.fd);
        slot.folder.reset();
    }
}

}  // namespace sorvane
