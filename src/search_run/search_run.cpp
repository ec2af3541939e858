#include "search_run/search_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

#include "search_run/worker_keeper.h"

namespace sorvane {

namespace {

// About 30 refreshes a second: fast enough that the counters seem to grow
// continuously and rows show up without a visible lag, slow enough that the
// hand-over (one vector swap), the model insertion and the repaint that follow
// each tick take only a small share of the UI thread.
constexpr int kRefreshIntervalMs = 33;

// Rows handed to the list in one go. Appending costs about a microsecond a
// row on the UI thread (packing the texts, the view's bookkeeping), so a
// slice of this size keeps each step to a few milliseconds.
constexpr std::size_t kMaxRowsPerDelivery = 4096;

// How long one turn of the event loop may spend handing over a backlog,
// slice after slice, before input and painting get their turn. Every turn
// ends in a repaint of the list, which costs as much as several slices, so
// a turn that hands over only one slice would spend most of the UI thread
// on painting rows that scroll past unseen; this budget keeps the repaints
// to a few dozen a second and the longest wait for input well under a
// frame or two.
constexpr qint64 kDeliveryBudgetMs = 16;

}  // namespace

// The worker's side of a run: its stop flag, its counters, the entry being
// examined and its row channel. Everything the worker touches is atomic or
// behind a mutex of the sink's own. One exists per run, shared by the run and
// its worker, so a later run never sees what an earlier one left, and a
// worker that was let go of writes only into its own sink until it returns.
class SearchRun::Sink : public SearchSink {
public:
    Sink() : m_channel(SearchRun::kMaxPendingRows) {}

    bool StopRequested() const noexcept override { return m_stop.load(); }

    void OnEntrySearched(std::string_view directory, std::string_view name) override {
        // Only this thread writes the counter while the run lasts, so a plain
        // load and store suffice (no locked read-modify-write per entry).
        Increment(m_searched);
        // Kept for every entry (an uncontended lock and a copy into a reused
        // buffer), so that a walk that dwells on one large file shows that file.
        std::lock_guard lock(m_pathMutex);
        m_currentPath.assign(directory).append(name);
    }

    void OnRowFound(ResultRow&& row) override {
        // The run no longer reads a worker it let go of: what it brings back
        // is dropped here, which also keeps its memory from growing.
        if (m_letGo.load(std::memory_order_relaxed))
            return;
        Increment(m_found);
        m_channel.Push(std::move(row), m_stop);
    }

    // What could not be searched counts once per folder or file; a location
    // that cannot be read and an entry gone meanwhile do not.
    void OnReport(const WalkReport& report) override {
        if (report.kind == WalkReport::Kind::kFolderUnreadable ||
            report.kind == WalkReport::Kind::kFileUnopened ||
            report.kind == WalkReport::Kind::kDocumentUnsearched)
            Increment(m_notSearched);
    }

    // UI thread: asks the walk to stop and wakes it if it waits for room.
    void RequestStop() {
        m_stop.store(true);
        m_channel.Wake();
    }
    // UI thread: the run lets go of this worker; rows it finds from now on are dropped.
    void LetGo() { m_letGo.store(true, std::memory_order_relaxed); }
    // UI thread: the newest counts and entry.
    RunCounts Read() const {
        RunCounts counts{m_found.load(), m_searched.load(), m_notSearched.load(), {}};
        std::lock_guard lock(m_pathMutex);
        counts.currentPath = m_currentPath;
        return counts;
    }

    // Worker, last: notes whether the walk was asked to stop, then marks the end.
    void Finish() {
        m_stopped.store(m_stop.load());
        {
            std::lock_guard lock(m_doneMutex);
            m_done.store(true, std::memory_order_release);
        }
        m_doneChanged.notify_all();
    }
    bool Done() const { return m_done.load(std::memory_order_acquire); }
    // Waits at most `timeout` for Finish; true when it came.
    bool WaitDone(std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_doneMutex);
        return m_doneChanged.wait_for(lock, timeout, [this] { return Done(); });
    }
    bool Stopped() const { return m_stopped.load(); }
    RowChannel& Channel() { return m_channel; }

private:
    static void Increment(std::atomic<std::int64_t>& counter) {
        counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }

    RowChannel m_channel;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_letGo{false};
    std::atomic<std::int64_t> m_found{0};
    std::atomic<std::int64_t> m_searched{0};
    std::atomic<std::int64_t> m_notSearched{0};
    mutable std::mutex m_pathMutex;
    std::string m_currentPath;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_done{false};
    std::mutex m_doneMutex;
    std::condition_variable m_doneChanged;
};

SearchRun::SearchRun(QObject* parent) : QObject(parent), m_timer(this), m_letGoTimer(this) {
    m_timer.setInterval(kRefreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SearchRun::OnTick);
    // Precise: a coarse timer may fire a little early, and the next chance
    // would then be a whole refresh later.
    m_letGoTimer.setSingleShot(true);
    m_letGoTimer.setTimerType(Qt::PreciseTimer);
    m_letGoTimer.setInterval(kLetGoAfterMs);
    connect(&m_letGoTimer, &QTimer::timeout, this, [this] {
        m_stopOverdue = true;
        OnTick();
    });
}

SearchRun::~SearchRun() {
    if (!m_sink || m_workerEnded)
        return;
    m_sink->RequestStop();
    if (m_sink->WaitDone(std::chrono::milliseconds(kDestroyWaitMs))) {
        if (m_worker.joinable())
            m_worker.join();
        return;
    }
    m_sink->LetGo();
    WorkerKeeper::Process().Keep(std::move(m_worker), [sink = m_sink] { return sink->Done(); });
}

bool SearchRun::Start(Work work, std::string runLanguage) {
    if (m_state.running) {
        // A press while running only asks the run to stop; the run ends on its own.
        Stop();
        return false;
    }
    m_state.runLanguage = std::move(runLanguage);
    m_state.Counts() = {};
    m_progressShown = false;
    m_state.SetLastAddedPath({});
    m_state.clearAfterStop = false;
    m_state.stopRequested = false;
    m_state.running = true;
    m_taken.clear();
    m_delivered = 0;
    m_final.reset();
    m_letGo = false;
    m_stopOverdue = false;
    m_workerEnded = false;
    // Workers let go of by earlier runs that have returned meanwhile are joined.
    WorkerKeeper::Process().JoinReturned();
    m_sink = std::make_shared<Sink>();
    try {
        // The worker shares the sink: it stays alive until the thread is done,
        // also when the run has let go of the thread meanwhile.
        m_worker = std::thread([sink = m_sink, work = std::move(work)] {
            try {
                work(*sink);
            } catch (...) {
                // A walk that fails ends the run like one that is done; its
                // failure is not the user's to see.
            }
            sink->Finish();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the run ends at the next tick, empty.
        m_sink->Finish();
    }
    m_sinceProgress.start();
    m_timer.setInterval(kRefreshIntervalMs);
    m_timer.start();
    return true;
}

void SearchRun::Stop() {
    if (!m_state.running)
        return;
    if (!std::exchange(m_state.stopRequested, true))
        m_letGoTimer.start();
    if (m_sink)
        m_sink->RequestStop();
}

void SearchRun::OnTick() {
    // A receiver that runs a nested event loop must not get a second,
    // overlapping delivery from inside its own.
    if (m_inTick || !m_sink)
        return;
    m_inTick = true;
    // Checked before taking rows: once the worker is done and joined, the
    // channel holds everything it pushed.
    if (!m_workerEnded && m_sink->Done()) {
        if (m_worker.joinable())
            m_worker.join();
        m_workerEnded = true;
    } else if (!m_workerEnded && m_stopOverdue) {
        LetGo();
    }
    QElapsedTimer turn;
    turn.start();
    bool more = Deliver();
    while (more && turn.elapsed() < kDeliveryBudgetMs)
        more = Deliver();
    // The counters move at the refresh rate, not with every slice of rows.
    if (!more || m_sinceProgress.elapsed() >= kRefreshIntervalMs) {
        m_sinceProgress.restart();
        EmitProgress();
    }
    if (m_workerEnded && !more) {
        EndRun();
        return;
    }
    // A backlog goes on at the next turn of the event loop, after the input
    // and painting that wait; otherwise at the next refresh.
    m_timer.setInterval(more ? 0 : kRefreshIntervalMs);
    m_inTick = false;
}

void SearchRun::LetGo() {
    m_sink->LetGo();
    // The rows waiting now were found before the stop took hold and are
    // handed over like those of any stopped run; a row pushed after this
    // last look stays in the channel and goes with the sink.
    m_sink->Channel().TakeAll(m_backlog);
    m_letGo = true;
    // The counts are frozen here: found is what the list receives, so that
    // the run ends with the Found counter equal to its rows.
    m_final = m_sink->Read();
    m_final->foundCount = m_delivered + static_cast<std::int64_t>(m_backlog.size() - m_backlogNext);
    WorkerKeeper::Process().Keep(std::move(m_worker), [sink = m_sink] { return sink->Done(); });
    m_workerEnded = true;
}

bool SearchRun::Deliver() {
    if (m_backlogNext == m_backlog.size()) {
        m_backlog.clear();
        m_backlogNext = 0;
        if (!m_letGo)
            m_sink->Channel().TakeAll(m_backlog);
    }
    const std::size_t count = std::min(kMaxRowsPerDelivery, m_backlog.size() - m_backlogNext);
    if (count > 0) {
        const auto first = m_backlog.begin() + static_cast<std::ptrdiff_t>(m_backlogNext);
        m_taken.assign(std::make_move_iterator(first),
                       std::make_move_iterator(first + static_cast<std::ptrdiff_t>(count)));
        m_backlogNext += count;
        m_delivered += static_cast<std::int64_t>(count);
        m_state.SetLastAddedPath(m_taken.back().FullPath());
        emit RowsArrived(&m_taken);
        // A worker that was let go of pushes no more, so it would never free
        // what it was given back.
        if (m_letGo)
            m_taken.clear();
        else
            m_sink->Channel().Recycle(m_taken);
    }
    return m_backlogNext < m_backlog.size() || (!m_letGo && m_sink->Channel().Pending() > 0);
}

void SearchRun::EmitProgress() {
    // Found is the walk's count, which may run ahead of the rows handed over
    // by those still waiting; after the end both are equal.
    RunCounts counts = m_final ? *m_final : m_sink->Read();
    if (m_progressShown && counts == m_state.Counts())
        return;
    m_progressShown = true;
    m_state.Counts() = std::move(counts);
    const std::string& path = m_state.currentPath;
    emit ProgressChanged(m_state.foundCount, m_state.searchedCount, m_state.notSearchedCount,
                         QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
}

void SearchRun::EndRun() {
    m_timer.stop();
    m_letGoTimer.stop();
    // A worker let go of was stopped, whatever it reports when it returns.
    const bool stopped = m_letGo || m_sink->Stopped();
    m_sink.reset();
    m_final.reset();
    m_backlog.clear();
    m_backlogNext = 0;
    // What could not be searched stays for the status line.
    const std::int64_t notSearched = m_state.notSearchedCount;
    m_state.Counts() = {};
    m_state.notSearchedCount = notSearched;
    m_state.stopRequested = false;
    m_state.running = false;
    m_inTick = false;
    // Last: a receiver may start the next run from here.
    emit Finished(stopped);
}

}  // namespace sorvane
