#include "search_run/search_run.h"

#include <algorithm>
#include <system_error>
#include <utility>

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

// The worker's side of a run. Everything it touches is atomic or behind the
// channel's or the state's mutex; one exists per run, so a later run never
// sees what an earlier one left.
class SearchRun::Sink : public SearchSink {
public:
    explicit Sink(SearchRunState& state) : m_state(state), m_channel(SearchRun::kMaxPendingRows) {}

    bool StopRequested() const noexcept override { return m_state.stopRequested.load(); }

    void OnEntrySearched(std::string_view directory, std::string_view name) override {
        // Only this thread writes the counter while the run lasts, so a plain
        // load and store suffice (no locked read-modify-write per entry).
        m_state.searchedCount.store(m_state.searchedCount.load(std::memory_order_relaxed) + 1,
                                    std::memory_order_relaxed);
        // Kept for every entry (an uncontended lock and a copy into a reused
        // buffer), so that a walk that dwells on one large file shows that file.
        m_state.SetCurrentPath(directory, name);
    }

    void OnRowFound(ResultRow&& row) override {
        m_state.foundCount.store(m_state.foundCount.load(std::memory_order_relaxed) + 1,
                                 std::memory_order_relaxed);
        m_channel.Push(std::move(row), m_state.stopRequested);
    }

    // What could not be searched counts once per folder or file; a location
    // that cannot be read and an entry gone meanwhile do not.
    void OnFolderUnreadable(std::string_view, int) override { CountNotSearched(); }
    void OnFileUnopened(std::string_view, std::string_view, int) override { CountNotSearched(); }

    // Worker, last: notes whether the walk was asked to stop, then marks the end.
    void Finish() {
        m_stopped.store(m_state.stopRequested.load());
        m_done.store(true, std::memory_order_release);
    }
    bool Done() const { return m_done.load(std::memory_order_acquire); }
    bool Stopped() const { return m_stopped.load(); }
    RowChannel& Channel() { return m_channel; }

private:
    void CountNotSearched() {
        m_state.notSearchedCount.store(m_state.notSearchedCount.load(std::memory_order_relaxed) + 1,
                                       std::memory_order_relaxed);
    }

    SearchRunState& m_state;
    RowChannel m_channel;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_done{false};
};

SearchRun::SearchRun(QObject* parent) : QObject(parent), m_timer(this) {
    m_timer.setInterval(kRefreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SearchRun::OnTick);
}

SearchRun::~SearchRun() {
    if (!m_sink)
        return;
    m_state.stopRequested.store(true);
    m_sink->Channel().Wake();
    if (m_worker.joinable())
        m_worker.join();
}

bool SearchRun::Start(Work work, std::string runLanguage) {
    if (m_state.running.load()) {
        // A press while running only asks the run to stop; the run ends on its own.
        Stop();
        return false;
    }
    ++m_runNumber;
    m_state.runLanguage = std::move(runLanguage);
    m_state.foundCount.store(0);
    m_state.searchedCount.store(0);
    m_state.notSearchedCount.store(0);
    m_state.SetCurrentPath({}, {});
    m_state.SetLastAddedPath({});
    m_state.clearAfterStop.store(false);
    m_state.stopRequested.store(false);
    m_state.running.store(true);
    m_shownFound = -1;
    m_shownSearched = -1;
    m_shownNotSearched = -1;
    m_shownPath.clear();
    m_taken.clear();
    m_sink = std::make_unique<Sink>(m_state);
    try {
        m_worker = std::thread([sink = m_sink.get(), work = std::move(work)] {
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
    m_workerJoined = false;
    m_sinceProgress.start();
    m_timer.setInterval(kRefreshIntervalMs);
    m_timer.start();
    return true;
}

void SearchRun::Stop() {
    if (!m_state.running.load())
        return;
    m_state.stopRequested.store(true);
    if (m_sink)
        m_sink->Channel().Wake();
}

void SearchRun::OnTick() {
    // A receiver that runs a nested event loop must not get a second,
    // overlapping delivery from inside its own.
    if (m_inTick || !m_sink)
        return;
    m_inTick = true;
    // Checked before taking rows: once the worker is done and joined, the
    // channel holds everything it pushed.
    if (!m_workerJoined && m_sink->Done()) {
        if (m_worker.joinable())
            m_worker.join();
        m_workerJoined = true;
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
    if (m_workerJoined && !more) {
        EndRun();
        return;
    }
    // A backlog goes on at the next turn of the event loop, after the input
    // and painting that wait; otherwise at the next refresh.
    m_timer.setInterval(more ? 0 : kRefreshIntervalMs);
    m_inTick = false;
}

bool SearchRun::Deliver() {
    if (m_backlogNext == m_backlog.size()) {
        m_backlog.clear();
        m_backlogNext = 0;
        m_sink->Channel().TakeAll(m_backlog);
    }
    const std::size_t count = std::min(kMaxRowsPerDelivery, m_backlog.size() - m_backlogNext);
    if (count > 0) {
        const auto first = m_backlog.begin() + static_cast<std::ptrdiff_t>(m_backlogNext);
        m_taken.assign(std::make_move_iterator(first),
                       std::make_move_iterator(first + static_cast<std::ptrdiff_t>(count)));
        m_backlogNext += count;
        m_state.SetLastAddedPath(m_taken.back().FullPath());
        emit RowsArrived(&m_taken);
        m_sink->Channel().Recycle(m_taken);
    }
    return m_backlogNext < m_backlog.size() || m_sink->Channel().Pending() > 0;
}

void SearchRun::EmitProgress() {
    // Found is the walk's count, which may run ahead of the rows handed over
    // by those still waiting; after the end both are equal.
    const std::int64_t found = m_state.foundCount.load();
    const std::int64_t searched = m_state.searchedCount.load();
    const std::int64_t notSearched = m_state.notSearchedCount.load();
    std::string path = m_state.CurrentPath();
    if (found == m_shownFound && searched == m_shownSearched && notSearched == m_shownNotSearched &&
        path == m_shownPath)
        return;
    m_shownFound = found;
    m_shownSearched = searched;
    m_shownNotSearched = notSearched;
    m_shownPath = std::move(path);
    emit ProgressChanged(
        found, searched, notSearched,
        QString::fromUtf8(m_shownPath.data(), static_cast<qsizetype>(m_shownPath.size())));
}

void SearchRun::EndRun() {
    m_timer.stop();
    const bool stopped = m_sink->Stopped();
    m_sink.reset();
    m_backlog.clear();
    m_backlogNext = 0;
    m_state.foundCount.store(0);
    m_state.searchedCount.store(0);
    m_state.notSearchedCount.store(0);
    m_state.stopRequested.store(false);
    m_state.running.store(false);
    m_inTick = false;
    // Last: a receiver may start the next run from here.
    emit Finished(stopped);
}

}  // namespace sorvane
