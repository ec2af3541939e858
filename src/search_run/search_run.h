#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
// of its own run, which holds the run's stop flag, counters and row channel;
// a timer on the UI thread takes the rows and counters about 30 times a
// second (at every turn of the event loop while a backlog of rows is handed
// over slice by slice) and once more after the worker has ended, and turns
// them into signals. The worker never calls Qt.
//
// A worker (or a helper thread of its walk) blocked in a system call on a
// share that stopped answering cannot be cancelled. A stopped run whose
// worker has not returned kLetGoAfterMs after the stop lets go of it: the
// run hands the thread, and with it the shared ownership of its sink, to
// WorkerKeeper::Process(), delivers the rows that were waiting in the channel
// and ends. From then on nothing of that worker is read: the sink drops
// the rows it still finds and its counters are its own, so a later run
// starts with a new sink, a new channel and new counters.
class SearchRun : public QObject {
    Q_OBJECT

public:
    using Work = std::function<void(SearchSink&)>;

    // Rows that may wait in the channel before the walk waits: some tens of
    // MB at most (as many again may wait on the UI side, being handed over
    // slice by slice).
    static constexpr std::size_t kMaxPendingRows = 65536;

    // How long a stopped run waits for its worker before it lets go of it:
    // half the 100 ms a stop may take, as the rows that were waiting are
    // still handed over after it. A walk honours a stop at its next entry or
    // read, within milliseconds, so only a worker stuck in the kernel is let
    // go of.
    static constexpr int kLetGoAfterMs = 50;
    // How long destroying a running run waits for its worker before it hands
    // it to the keeper: longer, as nobody waits on the screen then.
    static constexpr int kDestroyWaitMs = 1000;

    explicit SearchRun(QObject* parent = nullptr);
    // Asks a running worker to stop and joins it, or hands it to the keeper
    // when it has not returned within kDestroyWaitMs (a worker the run let go
    // of is there already). No signal is emitted, and rows still waiting are
    // dropped.
    ~SearchRun() override;

    // Starts `work` on a new worker with `runLanguage` kept for the run and
    // returns true. While a run is active (until Finished has been emitted)
    // it only asks that run to stop and returns false.
    bool Start(Work work, std::string runLanguage);
    // Asks the active run to stop; the run ends within a short while, even
    // when its worker is blocked (it is let go of then).
    void Stop();
    // True from Start until the run's end has been handled (Finished).
    bool IsRunning() const { return m_state.running; }
    // The run state: the search controller sets clearAfterStop and
    // closeAfterStop here and reads runLanguage.
    SearchRunState& State() { return m_state; }
    const SearchRunState& State() const { return m_state; }

signals:
    // Rows found since the last delivery, in walk order, each row once. The
    // vector lives only during the emission; receivers may move from it.
    void RowsArrived(std::vector<sorvane::ResultRow>* rows);
    // The counts of the run, as State() has them from now on: rows found
    // (rows not yet delivered included; once the run has let go of its
    // worker, the rows the list receives), entries examined, folders and
    // files that could not be searched, and the entry being examined
    // (display text). Emitted at a refresh when one of them changed; while a backlog of rows is
    // handed over, at most once per refresh interval and once more with its last slice.
    void ProgressChanged(qint64 found, qint64 searched, qint64 notSearched,
                         const QString& currentPath);
    // The worker has ended and been joined (or, stopped and blocked, let go
    // of), every row has been delivered and the state is idle again
    // (counts 0 but the count of what could not be searched, see
    // SearchRunState). `stopped`: the walk was asked to stop before it finished.
    void Finished(bool stopped);

private:
    class Sink;

    void OnTick();
    // Hands the blocked worker of a stopped run to the keeper and takes what
    // waits in its channel as the run's last rows.
    void LetGo();
    // Hands over the next slice of rows; true while rows still wait.
    bool Deliver();
    void EmitProgress();
    void EndRun();

    SearchRunState m_state;
    QTimer m_timer;
    QTimer m_letGoTimer;  // from a stop until the worker is let go of
    // The active run's, shared with its worker, which keeps it as long as it runs.
    std::shared_ptr<Sink> m_sink;
    std::thread m_worker;
    std::vector<ResultRow> m_taken;  // reused between deliveries, keeps its capacity
    bool m_inTick = false;
    std::vector<ResultRow> m_backlog;  // taken from the channel, not yet handed over
    std::size_t m_backlogNext = 0;     // first row of m_backlog not yet handed over
    bool m_workerEnded = false;        // joined, or let go of
    bool m_letGo = false;              // the worker was let go of: its channel is not read
    bool m_stopOverdue = false;        // the worker did not end within kLetGoAfterMs of the stop
    std::int64_t m_delivered = 0;      // rows handed over by the active run
    std::optional<RunCounts> m_final;  // the counts of a run that let go of its worker
    QElapsedTimer m_sinceProgress;     // since the counters were last reported
    bool m_progressShown = false;      // the active run's counts were reported once
};

}  // namespace sorvane
