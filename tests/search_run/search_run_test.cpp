#include "search_run/search_run.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/walk/directory_walk.h"
#include "search_run/worker_keeper.h"
#include "support/hung_request.h"
#include "support/posted_events.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

// Generous: a stop is honoured at the walk's next entry, but sanitizer builds
// on a busy machine are slow. Only a hang makes a test wait this long.
constexpr int kWaitMs = 20000;
// A stop must end a run within 100 ms (measured in bench/); a test allows far
// more, but much less than a blocked worker would take.
constexpr int kStopBoundMs = 2000;

ResultRow NumberedRow(const std::string& tag, long number) {
    ResultRow row;
    row.directory = "/" + tag + "/";
    row.file = std::to_string(number);
    row.attribute = " ";
    return row;
}

// A fake walk: examines `entries` entries, finds `rows` of them, then (if
// `holdUntilStopped`) keeps polling the stop flag as a walk stuck in a large
// file would. Stops early when asked, like the real walk.
SearchRun::Work FakeWalk(std::string tag, long entries, long rows, bool holdUntilStopped = false,
                         std::shared_ptr<std::atomic<bool>> returned = {}) {
    return [=](SearchSink& sink) {
        for (long i = 0; i < entries && !sink.StopRequested(); ++i) {
            const std::string name = std::to_string(i);
            sink.OnEntrySearched("/" + tag + "/", name);
            if (i < rows)
                sink.OnRowFound(NumberedRow(tag, i));
        }
        while (holdUntilStopped && !sink.StopRequested())
            std::this_thread::yield();
        if (returned)
            returned->store(true);
    };
}

// A walk that finds rows until it is asked to stop.
SearchRun::Work EndlessWalk(std::string tag, std::shared_ptr<std::atomic<bool>> returned = {}) {
    return FakeWalk(std::move(tag), std::numeric_limits<long>::max(),
                    std::numeric_limits<long>::max(), false, std::move(returned));
}

// A walk stuck in a request to a share that stopped answering: finds `rows`
// rows, then blocks in `hang` whatever the stop flag says, as a thread in
// the kernel does. Released, it goes on as if nothing had been asked: more
// entries and rows and a folder not searched, none of which may reach a run
// that has let go of it.
SearchRun::Work HungWalk(std::string tag, long rows, std::shared_ptr<testing::HungRequest> hang) {
    return [=](SearchSink& sink) {
        for (long i = 0; i < rows; ++i) {
            sink.OnEntrySearched("/" + tag + "/", std::to_string(i));
            sink.OnRowFound(NumberedRow(tag, i));
        }
        hang->Wait();
        for (long i = rows; i < rows + 100; ++i) {
            sink.OnEntrySearched("/" + tag + "/", std::to_string(i));
            sink.OnRowFound(NumberedRow(tag, i));
        }
        sink.OnFolderUnreadable("/" + tag + "/late/", EIO);
        hang->MarkReturned();
    };
}

// Lets a hung request go when the test ends, also on a failed assertion.
struct ReleaseAtEnd {
    testing::HungRequest& hang;
    ~ReleaseAtEnd() { hang.Release(); }
};

// Joins the workers let go of that have returned; true once none is left.
bool AllKeptWorkersJoined() {
    WorkerKeeper::Process().JoinReturned();
    return WorkerKeeper::Process().Count() == 0;
}

// Everything a run delivered, as the main window would see it.
struct Recorder {
    struct Progress {
        qint64 found;
        qint64 searched;
        qint64 notSearched;
        QString path;
    };
    std::vector<ResultRow> rows;
    std::vector<std::size_t> batchSizes;
    std::vector<std::uint64_t> batchRuns;  // the run (1, 2, ...) that delivered each batch
    std::vector<Progress> progress;
    std::uint64_t runsEnded = 0;

    explicit Recorder(SearchRun& run) {
        QObject::connect(&run, &SearchRun::Finished, &run, [this](bool) { ++runsEnded; });
        QObject::connect(&run, &SearchRun::RowsArrived, &run,
                         [this](std::vector<ResultRow>* batch) {
                             batchSizes.push_back(batch->size());
                             batchRuns.push_back(runsEnded + 1);
                             for (ResultRow& row : *batch)
                                 rows.push_back(std::move(row));
                         });
        QObject::connect(
            &run, &SearchRun::ProgressChanged, &run,
            [this](qint64 found, qint64 searched, qint64 notSearched, const QString& path) {
                progress.push_back({found, searched, notSearched, path});
            });
    }
};

void ExpectNumbered(const std::vector<ResultRow>& rows, const std::string& tag, std::size_t first,
                    std::size_t count) {
    ASSERT_GE(rows.size(), first + count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(rows[first + i].FullPath(), "/" + tag + "/" + std::to_string(i))
            << "delivered row " << first + i;
    }
}

TEST(SearchRunTest, RowsArriveInWalkOrderOnceInBoundedBatches) {
    // More rows than may wait at once: the walk must wait for the UI thread
    // rather than pile rows up, and nothing may be lost or doubled on the way.
    const long kRows = static_cast<long>(SearchRun::kMaxPendingRows) * 3 + 17;
    SearchRun run;
    Recorder seen(run);
    QSignalSpy finished(&run, &SearchRun::Finished);
    ASSERT_TRUE(run.Start(FakeWalk("a", kRows + 5, kRows), "German"));
    EXPECT_TRUE(run.IsRunning());
    EXPECT_EQ(run.State().runLanguage, "German");
    ASSERT_TRUE(finished.wait(kWaitMs));

    EXPECT_FALSE(finished[0][0].toBool());
    ASSERT_EQ(seen.rows.size(), static_cast<std::size_t>(kRows));
    ExpectNumbered(seen.rows, "a", 0, static_cast<std::size_t>(kRows));
    EXPECT_GE(seen.batchSizes.size(), 4u);
    for (std::size_t size : seen.batchSizes) {
        EXPECT_GT(size, 0u);
        EXPECT_LE(size, SearchRun::kMaxPendingRows);
    }
    ASSERT_FALSE(seen.progress.empty());
    EXPECT_EQ(seen.progress.back().found, kRows);
    EXPECT_EQ(seen.progress.back().searched, kRows + 5);
    EXPECT_EQ(seen.progress.back().path, QString::fromStdString("/a/" + std::to_string(kRows + 4)));
    EXPECT_EQ(run.State().LastAddedPath(), "/a/" + std::to_string(kRows - 1));

    // The end leaves the state idle, as a new run expects it.
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(run.State().foundCount, 0);
    EXPECT_EQ(run.State().searchedCount, 0);
    EXPECT_FALSE(run.State().stopRequested);
}

TEST(SearchRunTest, ProgressShowsTheNewestCountsAndPath) {
    // The walk rests on its last entry (as in a large file): the counters and
    // the path shown must be those of that entry, not of an earlier refresh.
    SearchRun run;
    Recorder seen(run);
    QSignalSpy progress(&run, &SearchRun::ProgressChanged);
    QSignalSpy finished(&run, &SearchRun::Finished);
    ASSERT_TRUE(run.Start(FakeWalk("p", 10, 4, true), "English"));
    const auto atNewest = [&] {
        return !seen.progress.empty() && seen.progress.back().searched == 10 &&
               seen.progress.back().found == 4 &&
               seen.progress.back().path == QStringLiteral("/p/9");
    };
    while (!atNewest())
        ASSERT_TRUE(progress.wait(kWaitMs)) << "progress never reached the newest counts";
    for (std::size_t i = 1; i < seen.progress.size(); ++i) {
        EXPECT_GE(seen.progress[i].found, seen.progress[i - 1].found);
        EXPECT_GE(seen.progress[i].searched, seen.progress[i - 1].searched);
    }
    run.Stop();
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_EQ(seen.rows.size(), 4u);
}

TEST(SearchRunTest, ProgressCountsTheFoldersAndFilesNotSearched) {
    // The walk reports what it could not search while resting on one entry:
    // the count alone changes, and must still reach the UI.
    SearchRun run;
    Recorder seen(run);
    QSignalSpy progress(&run, &SearchRun::ProgressChanged);
    QSignalSpy finished(&run, &SearchRun::Finished);
    auto go = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(run.Start(
        [go](SearchSink& sink) {
            sink.OnEntrySearched("/n/", "a");
            while (!go->load() && !sink.StopRequested())
                std::this_thread::yield();
            sink.OnLocationUnreadable("/gone/", ENOENT);
            sink.OnFolderUnreadable("/n/closed/", EACCES);
            sink.OnFileUnopened("/n/", "secret.txt", EACCES);
            sink.OnFileUnopened("/n/", "busy.txt", EMFILE);
            sink.OnEntryVanished("/n/", "tmp");
            sink.OnEntryUnexamined("/n/", "odd", EACCES);
        },
        "English"));
    while (seen.progress.empty() || seen.progress.back().searched != 1)
        ASSERT_TRUE(progress.wait(kWaitMs)) << "the first entry never showed";
    EXPECT_EQ(seen.progress.back().notSearched, 0);
    go->store(true);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(seen.progress.back().notSearched, 3) << "folders and files, nothing else";
    EXPECT_EQ(seen.progress.back().path, QStringLiteral("/n/a"));
    // Kept after the end, for the status line; the other counts are idle.
    EXPECT_EQ(run.State().notSearchedCount, 3);
    EXPECT_EQ(run.State().searchedCount, 0);

    // The next run counts from 0.
    ASSERT_TRUE(run.Start(FakeWalk("clean", 2, 1), "English"));
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(seen.progress.back().searched, 2);
    EXPECT_EQ(seen.progress.back().notSearched, 0);
    EXPECT_EQ(run.State().notSearchedCount, 0);
}

TEST(SearchRunTest, StopEndsTheRunAndKeepsTheRowsFoundSoFar) {
    // The walk never ends on its own and fills the hand-over, so it may be
    // waiting for room when the stop comes; the stop must still get through.
    SearchRun run;
    Recorder seen(run);
    QSignalSpy finished(&run, &SearchRun::Finished);
    QSignalSpy progress(&run, &SearchRun::ProgressChanged);
    ASSERT_TRUE(run.Start(EndlessWalk("s"), "English"));
    ASSERT_TRUE(progress.wait(kWaitMs));
    run.Stop();
    EXPECT_TRUE(run.IsRunning()) << "running lasts until the end has been handled";
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_TRUE(finished[0][0].toBool());
    ASSERT_FALSE(seen.rows.empty());
    ExpectNumbered(seen.rows, "s", 0, seen.rows.size());
    EXPECT_EQ(seen.progress.back().found, static_cast<qint64>(seen.rows.size()));
    EXPECT_FALSE(run.IsRunning());
}

TEST(SearchRunTest, StartWhileRunningOnlyAsksTheRunToStop) {
    SearchRun run;
    Recorder seen(run);
    QSignalSpy finished(&run, &SearchRun::Finished);
    ASSERT_TRUE(run.Start(FakeWalk("one", 3, 3, true), "English"));
    auto secondRan = std::make_shared<std::atomic<bool>>(false);
    EXPECT_FALSE(run.Start([secondRan](SearchSink&) { secondRan->store(true); }, "German"));
    EXPECT_TRUE(run.State().stopRequested);
    EXPECT_EQ(run.State().runLanguage, "English");
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_FALSE(secondRan->load());
    EXPECT_EQ(seen.runsEnded, 1u);
    // The stop may come before the walk's first entry: some prefix of its rows.
    EXPECT_LE(seen.rows.size(), 3u);
    ExpectNumbered(seen.rows, "one", 0, seen.rows.size());
    seen.rows.clear();

    // After the end a start begins a clean run with counters from 0.
    ASSERT_TRUE(run.Start(FakeWalk("two", 2, 1), "German"));
    EXPECT_FALSE(run.State().stopRequested);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_FALSE(finished[1][0].toBool());
    EXPECT_EQ(seen.runsEnded, 2u);
    ExpectNumbered(seen.rows, "two", 0, 1);
    EXPECT_EQ(seen.rows.size(), 1u);
    EXPECT_EQ(seen.progress.back().found, 1);
    EXPECT_EQ(seen.progress.back().searched, 2);
}

TEST(SearchRunTest, RowsOfAnEarlierRunNeverReachTheNextOne) {
    // The next run starts from the end handler of the first, the earliest
    // moment possible, while the first walk was flooding rows until stopped.
    SearchRun run;
    Recorder seen(run);
    QSignalSpy finished(&run, &SearchRun::Finished);
    QSignalSpy progress(&run, &SearchRun::ProgressChanged);
    std::size_t rowsOfFirstRun = 0;
    QObject::connect(&run, &SearchRun::Finished, &run, [&](bool) {
        if (seen.runsEnded == 1) {
            rowsOfFirstRun = seen.rows.size();
            ASSERT_TRUE(run.Start(FakeWalk("second", 50, 50), "English"));
        }
    });
    ASSERT_TRUE(run.Start(EndlessWalk("first"), "English"));
    ASSERT_TRUE(progress.wait(kWaitMs));
    run.Stop();
    while (finished.count() < 2)
        ASSERT_TRUE(finished.wait(kWaitMs));

    ASSERT_GT(rowsOfFirstRun, 0u);
    ExpectNumbered(seen.rows, "first", 0, rowsOfFirstRun);
    ASSERT_EQ(seen.rows.size(), rowsOfFirstRun + 50);
    for (std::size_t i = 0; i < 50; ++i)
        EXPECT_EQ(seen.rows[rowsOfFirstRun + i].FullPath(), "/second/" + std::to_string(i));
    std::size_t row = 0;
    for (std::size_t b = 0; b < seen.batchSizes.size(); ++b) {
        const bool second = seen.rows[row].directory == "/second/";
        EXPECT_EQ(seen.batchRuns[b], second ? 2u : 1u) << "batch " << b;
        row += seen.batchSizes[b];
    }
    EXPECT_EQ(seen.progress.back().found, 50);
}

TEST(SearchRunTest, DestroyingARunningRunStopsAndJoinsTheWorker) {
    // Both a walk busy on entries and one waiting for room in the full
    // hand-over (no event loop runs, so nothing is taken) must be ended.
    struct Case {
        const char* name;
        bool floodWithoutEventLoop;
    };
    for (const Case& c : {Case{"polling walk", false}, Case{"walk waiting for room", true}}) {
        SCOPED_TRACE(c.name);
        auto returned = std::make_shared<std::atomic<bool>>(false);
        auto run = std::make_unique<SearchRun>();
        QSignalSpy finished(run.get(), &SearchRun::Finished);
        if (c.floodWithoutEventLoop) {
            ASSERT_TRUE(run->Start(EndlessWalk("f", returned), "English"));
        } else {
            QSignalSpy progress(run.get(), &SearchRun::ProgressChanged);
            ASSERT_TRUE(run->Start(FakeWalk("w", 5, 5, true, returned), "English"));
            ASSERT_TRUE(progress.wait(kWaitMs));
        }
        run.reset();
        EXPECT_TRUE(returned->load());
        EXPECT_EQ(finished.count(), 0);
    }
}

TEST(SearchRunTest, StopEndsARunWhoseWorkerIsBlockedAndDropsWhatItBringsBack) {
    ASSERT_TRUE(QTest::qWaitFor(AllKeptWorkersJoined, kWaitMs));
    auto hang = std::make_shared<testing::HungRequest>();
    const ReleaseAtEnd release{*hang};
    SearchRun run;
    Recorder seen(run);
    QSignalSpy finished(&run, &SearchRun::Finished);
    QSignalSpy progress(&run, &SearchRun::ProgressChanged);
    ASSERT_TRUE(run.Start(HungWalk("old", 3, hang), "English"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.rows.size() == 3 && hang->Waiting(); }, kWaitMs));

    // The run ends while its work is still blocked, with the rows it found.
    run.Stop();
    ASSERT_TRUE(finished.wait(kStopBoundMs)) << "a blocked worker held up the stop";
    EXPECT_TRUE(hang->Waiting());
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_FALSE(run.IsRunning());
    ASSERT_EQ(seen.rows.size(), 3u);
    ExpectNumbered(seen.rows, "old", 0, 3);
    EXPECT_EQ(seen.progress.back().found, 3);
    EXPECT_EQ(seen.progress.back().searched, 3);
    EXPECT_EQ(WorkerKeeper::Process().Count(), 1u) << "the blocked worker is kept to be joined";

    // A new run starts and ends while the old work is still blocked.
    ASSERT_TRUE(run.Start(FakeWalk("new", 4, 2), "English"));
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_FALSE(finished[1][0].toBool());
    EXPECT_TRUE(hang->Waiting());
    ASSERT_EQ(seen.rows.size(), 5u);
    ExpectNumbered({seen.rows.begin() + 3, seen.rows.end()}, "new", 0, 2);
    EXPECT_EQ(seen.progress.back().found, 2);
    EXPECT_EQ(seen.progress.back().searched, 4);

    // The old work returns while a third run is active: what it reports then
    // reaches neither the rows nor the counters of that run.
    ASSERT_TRUE(run.Start(FakeWalk("held", 5, 1, true), "English"));
    while (seen.progress.empty() || seen.progress.back().searched != 5)
        ASSERT_TRUE(progress.wait(kWaitMs));
    const std::size_t progressBefore = seen.progress.size();
    hang->Release();
    ASSERT_TRUE(QTest::qWaitFor(AllKeptWorkersJoined, kWaitMs));
    EXPECT_TRUE(hang->Returned());
    // Anything stale would show at one of the refreshes until the run's end.
    run.Stop();
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(seen.progress.size(), progressBefore);
    EXPECT_EQ(seen.progress.back().found, 1);
    EXPECT_EQ(seen.progress.back().searched, 5);
    EXPECT_EQ(seen.progress.back().notSearched, 0);
    ASSERT_EQ(seen.rows.size(), 6u);
    ExpectNumbered({seen.rows.begin() + 5, seen.rows.end()}, "held", 0, 1);
}

TEST(SearchRunTest, DestroyingARunWhoseWorkerIsBlockedDoesNotWaitForIt) {
    ASSERT_TRUE(QTest::qWaitFor(AllKeptWorkersJoined, kWaitMs));
    auto hang = std::make_shared<testing::HungRequest>();
    const ReleaseAtEnd release{*hang};
    {
        SearchRun run;
        QSignalSpy finished(&run, &SearchRun::Finished);
        ASSERT_TRUE(run.Start(HungWalk("gone", 2, hang), "English"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return hang->Waiting(); }, kWaitMs));
        // Destroyed here: it waits a while for the worker, then keeps it.
    }
    EXPECT_TRUE(hang->Waiting());
    EXPECT_EQ(WorkerKeeper::Process().Count(), 1u);
    hang->Release();
    ASSERT_TRUE(QTest::qWaitFor(AllKeptWorkersJoined, kWaitMs));
    EXPECT_TRUE(hang->Returned());
}

// Helper threads of a real walk held in requests to a share that stopped
// answering: every helper about to make a request for `held` blocks until
// Release, whatever the stop flag says. The walk's own thread, before a
// request for `walkWaits`, waits until a helper is held, so that a helper is
// stuck and not the walk. Shared with the walk, which may outlive the test.
class HeldHelpers {
public:
    HeldHelpers(OpenPurpose held, OpenPurpose walkWaits) : m_held(held), m_walkWaits(walkWaits) {}

    // Before the run: the thread the walk runs on, and every helper it starts after.
    void SetWalkThread() { m_walkThread = std::this_thread::get_id(); }
    void BeforeOpen(OpenPurpose purpose) {
        std::unique_lock lock(m_mutex);
        if (std::this_thread::get_id() == m_walkThread) {
            // Bounded only so that a walk with no helper fails the test, not hangs it.
            if (purpose == m_walkWaits)
                m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                   [this] { return m_blocked > 0 || m_released; });
            return;
        }
        if (purpose != m_held || m_released)
            return;
        ++m_blocked;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    void MarkReturned() {
        const std::lock_guard lock(m_mutex);
        m_returned = true;
    }
    void Release() {
        {
            const std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    bool Blocked() const {
        const std::lock_guard lock(m_mutex);
        return m_blocked > 0;
    }
    bool Returned() const {
        const std::lock_guard lock(m_mutex);
        return m_returned;
    }

private:
    const OpenPurpose m_held;
    const OpenPurpose m_walkWaits;
    std::thread::id m_walkThread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_blocked = 0;  // helpers that were held
    bool m_released = false;
    bool m_returned = false;
};

// A stop ends the run at once while a helper of the walk is blocked in the
// kernel: the lookahead's lister of a folder, a helper of the run's pool
// looking up links. The walk, which joins its helpers as it ends, is let go
// of with them; released, it returns without a fault, and nothing it
// reports then reaches the run. The location is taken for a share, where
// both kinds of helper take part from the first folder.
TEST(SearchRunTest, StopEndsARunWhoseWalkHasAHelperBlocked) {
    testing::TempTree tree;
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        tree.File("d" + n + "/f" + n + ".txt", "x");
        tree.File("files/t" + n + ".txt", "x");
        tree.Link("links/l" + n + ".txt", "../files/t" + n + ".txt");
    }
    const struct {
        const char* name;
        OpenPurpose held;
        OpenPurpose walkWaits;
    } cases[] = {
        {"lister", OpenPurpose::ListAhead, OpenPurpose::ListByWalk},
        {"link helper", OpenPurpose::LookUpLink, OpenPurpose::LookUpLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QTest::qWaitFor(AllKeptWorkersJoined, kWaitMs));
        const auto held = std::make_shared<HeldHelpers>(c.held, c.walkWaits);
        struct ReleaseHeld {
            HeldHelpers& held;
            ~ReleaseHeld() { held.Release(); }
        } const release{*held};
        SearchOptions options;
        options.locationsText = tree.Root();
        SearchContext context = PrepareSearch(options, "English", RunExtras{});
        context.seams.isRemote = [](const std::string&) { return true; };
        context.seams.beforeOpen = [held](OpenPurpose purpose, std::string_view) {
            held->BeforeOpen(purpose);
        };
        SearchRun run;
        Recorder seen(run);
        QSignalSpy finished(&run, &SearchRun::Finished);
        ASSERT_TRUE(run.Start(
            [held, context = std::move(context)](SearchSink& sink) {
                held->SetWalkThread();
                RunSearch(context, sink);
                held->MarkReturned();
            },
            "English"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return held->Blocked(); }, kWaitMs));

        run.Stop();
        ASSERT_TRUE(finished.wait(kStopBoundMs)) << "a blocked helper held up the stop";
        EXPECT_TRUE(finished[0][0].toBool());
        EXPECT_FALSE(held->Returned());
        EXPECT_EQ(WorkerKeeper::Process().Count(), 1u);
        const std::size_t rows = seen.rows.size();
        const std::size_t progress = seen.progress.size();

        held->Release();
        ASSERT_TRUE(QTest::qWaitFor(AllKeptWorkersJoined, kWaitMs));
        EXPECT_TRUE(held->Returned());
        // Anything the returned walk could still bring would come with what waits now.
        ASSERT_TRUE(testing::PostedEventsHandled());
        EXPECT_EQ(seen.rows.size(), rows);
        EXPECT_EQ(seen.progress.size(), progress);
        EXPECT_EQ(finished.count(), 1);
    }
}

TEST(SearchRunTest, AWalkThatThrowsEndsTheRunWithItsRows) {
    SearchRun run;
    Recorder seen(run);
    QSignalSpy finished(&run, &SearchRun::Finished);
    ASSERT_TRUE(run.Start(
        [](SearchSink& sink) {
            sink.OnRowFound(NumberedRow("t", 0));
            throw std::runtime_error("walk failed");
        },
        "English"));
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_FALSE(finished[0][0].toBool());
    ExpectNumbered(seen.rows, "t", 0, 1);
    EXPECT_FALSE(run.IsRunning());
}

}  // namespace
}  // namespace sorvane
