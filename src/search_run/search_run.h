#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/result_row.h"
#include "engine/search_sink.h"
#include "search_run/row_channel.h"
#include "search_run/search_run_state.h"

namespace sorvane {

// One search at a time on a worker thread, owned by the UI thread. The work
// (normally a call of the walk) runs on a std::thread and reports into a sink
// that only touches atomics and the row channel; a timer on the UI thread
// takes the rows and counters about 30 times a second and once more after the
// worker has ended, and turns them into signals. The worker never calls Qt.
class SearchRun : public QObject {
    Q_OBJECT

public:
    using Work = std::function<void(SearchSink&)>;

    // Rows that may wait in the channel before the walk waits: some tens of
    // MB at most (as many again may wait on the UI side, being handed over
    // slice by slice).
    static constexpr std::size_t kMaxPendingRows = 65536;

    explicit SearchRun(QObject* parent = nullptr);
    // Stops a running worker and waits for it; no signal is emitted then.
    ~SearchRun() override;

    // Starts `work` on a new worker with `runLanguage` kept for the run and
    // returns true. While a run is active (until Finished has been emitted)
    // it only asks that run to stop and returns false.
    bool Start(Work work, std::string runLanguage);
    // Asks the active run to stop; the walk ends within a short while.
    void Stop();
    // True from Start until the run's end has been handled (Finished).
    bool IsRunning() const { return m_state.running.load(); }
    // Number of the active run, or of the last one; 0 before the first.
    std::uint64_t RunNumber() const { return m_runNumber; }
    // The shared run state: the search controller sets clearAfterStop and
    // closeAfterStop here and reads runLanguage.
    SearchRunState& State() { return m_state; }
    const SearchRunState& State() const { return m_state; }

signals:
    // Rows found since the last delivery, in walk order, each row once. The
    // vector lives only during the emission; receivers may move from it.
    void RowsArrived(std::vector<sorvane::ResultRow>* rows);
    // The newest counts of the run: rows found (rows not yet delivered
    // included), entries examined, folders and files that could not be
    // searched, and the entry being examined (display text). Emitted when
    // something changed, at most once per refresh.
    void ProgressChanged(qint64 found, qint64 searched, qint64 notSearched,
                         const QString& currentPath);
    // The worker has ended and been joined, every row has been delivered and
    // the state is idle again (counters 0). `stopped`: the walk was asked to
    // stop before it finished.
    void Finished(bool stopped);

private:
    class Sink;

    void OnTick();
    // Hands over the next slice of rows; true while rows still wait.
    bool Deliver();
    void EmitProgress();
    void EndRun();

    SearchRunState m_state;
    QTimer m_timer;
    std::uint64_t m_runNumber = 0;
    std::unique_ptr<Sink> m_sink;  // the active run's; kept until its worker is joined
    std::thread m_worker;
    std::vector<ResultRow> m_taken;  // reused between deliveries, keeps its capacity
    bool m_inTick = false;
    std::vector<ResultRow> m_backlog;  // taken from the channel, not yet handed over
    std::size_t m_backlogNext = 0;     // first row of m_backlog not yet handed over
    bool m_workerJoined = false;
    QElapsedTimer m_sinceProgress;  // since the counters were last reported
    std::int64_t m_shownFound = -1;
    std::int64_t m_shownSearched = -1;
    std::int64_t m_shownNotSearched = -1;
    std::string m_shownPath;
};

}  // namespace sorvane
