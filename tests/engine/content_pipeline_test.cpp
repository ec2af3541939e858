#include "engine/content_pipeline.h"

#include <dirent.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/walk/descriptor_budget.h"
#include "engine/walk/directory_walk.h"
#include "engine/walk/helper_pool.h"
#include "platform/fs/file_system_kind.h"
#include "recording_sink.h"
#include "support/child_process.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::RecordingSink;
using testing::TempTree;

// Open descriptors of this process.
std::size_t OpenDescriptors() {
    std::size_t count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    while (dir != nullptr && ::readdir(dir) != nullptr)
        ++count;
    if (dir != nullptr)
        ::closedir(dir);
    return count;
}

// The most descriptors open at the moments noted, which may be noted from
// several threads (one /proc listing at a time, or each would count the
// other's).
class MostOpenDescriptors {
public:
    void Note() {
        const std::lock_guard lock(m_mutex);
        m_most = std::max(m_most, OpenDescriptors());
    }
    std::size_t Most() {
        const std::lock_guard lock(m_mutex);
        return m_most;
    }

private:
    std::mutex m_mutex;
    std::size_t m_most = 0;
};

// A file of `size` bytes that are zero except for `tail` at the very end,
// made sparse so that large files cost neither disk nor time to make.
std::string SparseFile(TempTree& tree, const std::string& relative, off_t size,
                       const std::string& tail) {
    const std::string path = tree.File(relative);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    const auto at = size - static_cast<off_t>(tail.size());
    EXPECT_EQ(::pwrite(fd, tail.data(), tail.size(), at), static_cast<ssize_t>(tail.size()));
    ::close(fd);
    return path;
}

// A sink whose stop is asked for from another thread, and which notes any
// row that arrives after that.
class StoppableSink : public SearchSink {
public:
    bool StopRequested() const noexcept override { return stop.load(); }
    void OnEntrySearched(std::string_view, std::string_view) override {}
    void OnRowFound(ResultRow&& row) override {
        if (stop.load())
            rowsAfterStop.fetch_add(1);
        rows.push_back(row.FullPath());
    }
    std::atomic<bool> stop{false};
    std::atomic<int> rowsAfterStop{0};
    std::vector<std::string> rows;
};

ResultRow PathRow(ContentCandidate&& candidate) {
    ResultRow row;
    row.directory = candidate.Directory();
    row.file = std::move(candidate.name);
    return row;
}

// Keeps the rows and the files reported unopened, in the order reported.
class EventSink : public RecordingSink {
public:
    EventSink() : RecordingSink(false) {}
    void OnRowFound(ResultRow&& row) override {
        events.push_back("row " + row.file);
        RecordingSink::OnRowFound(std::move(row));
    }
    void OnReport(const WalkReport& report) override {
        if (report.kind == WalkReport::Kind::kFileUnopened)
            events.push_back("unopened " + std::string(report.name) + " " +
                             std::strerror(report.error));
        else
            RecordingSink::OnReport(report);
    }
    std::vector<std::string> events;
};

// Submits files of one folder, in the given order, as a walk would: as
// plain files where the folder's file system has them, unless told.
class Submitter {
public:
    explicit Submitter(const std::string& folder, std::optional<bool> plainFiles = std::nullopt)
        : m_folder(FolderPath::Location(folder)),
          m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          m_plainFiles(plainFiles.value_or(ListingTraitsOf(m_fd).plainFiles)) {}
    ~Submitter() { ::close(m_fd); }
    void Submit(ContentPipeline& pipeline, const std::string& name) {
        pipeline.Submit(m_fd, name.c_str(), m_folder, std::nullopt, m_plainFiles);
        pipeline.Drain();
    }
    std::string Path(const std::string& name) const { return m_folder->Path() + name; }
    const FolderPath::Ref& Folder() const { return m_folder; }

private:
    FolderPath::Ref m_folder;
    int m_fd;
    bool m_plainFiles;
};

TEST(ContentPipeline, RowsFollowTheSubmissionOrderWhenLaterFilesFinishFirst) {
    TempTree tree;
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("f" + std::to_string(i));
        tree.File("d/" + names.back(), i % 3 == 2 ? "no" : "a needle here");
    }
    // The first file's test waits until the last file's test is about to
    // begin: every file between them is then tested before it.
    std::mutex mutex;
    std::condition_variable lastBegun;
    bool lastSeen = false;
    ContentPipelineSetup setup;
    setup.workers = 2;
    setup.maxInFlight = names.size();
    setup.beforeTest = [&](const ContentCandidate& candidate, int) {
        std::unique_lock lock(mutex);
        if (candidate.name == names.back()) {
            lastSeen = true;
            lastBegun.notify_all();
        } else if (candidate.name == names.front()) {
            lastBegun.wait(lock, [&] { return lastSeen; });
        }
    };
    const ContentMatcher matcher("needle", false);
    RecordingSink sink(false);
    Submitter submitter(tree.Path("d"));
    // The queue holds the folder it was given, not a copy of its path.
    std::size_t otherFolders = 0;
    const auto makeRow = [&](ContentCandidate&& candidate) {
        otherFolders += candidate.folder != submitter.Folder();
        return PathRow(std::move(candidate));
    };
    std::vector<std::string> expected;
    {
        ContentPipeline pipeline(matcher, sink, makeRow, setup);
        for (std::size_t i = 0; i < names.size(); ++i) {
            submitter.Submit(pipeline, names[i]);
            if (i % 3 != 2)
                expected.push_back(submitter.Path(names[i]));
        }
        pipeline.Finish();
    }
    EXPECT_THAT(sink.Paths(), ElementsAreArray(expected));
    EXPECT_EQ(otherFolders, 0u);
}

TEST(ContentPipeline, WalkReportsContentRowsInTheOrderOfThePlainWalk) {
    // A large file early in each folder finishes long after the small ones
    // listed behind it; the rows must still come in walk order, each once.
    TempTree tree;
    for (int folder = 0; folder < 3; ++folder) {
        const std::string dir = "d" + std::to_string(folder) + "/";
        SparseFile(tree, dir + "big" + std::to_string(folder), 64 << 20, "needle");
        for (int i = 0; i < 30; ++i) {
            tree.File(dir + "f" + std::to_string(i), "x NEEDLE y");
            if (i % 4 == 0)
                tree.File(dir + "plain" + std::to_string(i), "x NEEDL y");
        }
        tree.Folder(dir + "empty");
    }
    SearchOptions options;
    options.locationsText = tree.Root();
    RecordingSink plain(false);
    RunSearch(options, {}, "", plain);
    std::vector<std::string> expected;
    for (const std::string& path : plain.Paths())
        if (path.find("/plain") == std::string::npos)
            expected.push_back(path);
    ASSERT_EQ(expected.size(), 3u * 31u);

    options.searchContent = true;
    options.contentText = "needle";
    for (const bool rowTexts : {false, true}) {
        RecordingSink content(rowTexts);
        const std::size_t before = OpenDescriptors();
        RunSearch(options, {}, "", content);
        EXPECT_THAT(content.Paths(), ElementsAreArray(expected)) << rowTexts;
        EXPECT_EQ(content.searched, plain.searched);  // counters stay exact
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

TEST(ContentPipeline, StopWhileFilesAreInFlightEndsPromptlyAndClosesEverything) {
    TempTree tree;
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        names.push_back("big" + std::to_string(i));
        SparseFile(tree, "d/" + names.back(), off_t{16} << 30, "needle");  // seconds each
    }
    StoppableSink sink;
    std::atomic<int> begun{0};
    ContentPipelineSetup setup;
    setup.workers = 2;
    setup.maxInFlight = 4;
    setup.beforeTest = [&](const ContentCandidate&, int) { begun.fetch_add(1); };
    const ContentMatcher matcher("needle", true);
    const std::size_t before = OpenDescriptors();

    std::thread walk([&] {
        ContentPipeline pipeline(matcher, sink, PathRow, setup);
        Submitter submitter(tree.Path("d"));
        for (const std::string& name : names)
            submitter.Submit(pipeline, name);  // waits once four are in flight
        pipeline.Finish();
    });
    while (begun.load() < 2)
        std::this_thread::yield();
    const auto stopAt = std::chrono::steady_clock::now();
    sink.stop.store(true);
    walk.join();
    const auto took = std::chrono::steady_clock::now() - stopAt;

    // The goal is a tenth of a second; the bound leaves room for slow
    // sanitizer builds on a busy machine while still catching a walk that
    // reads the files to their end.
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_EQ(sink.rowsAfterStop.load(), 0);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(ContentPipeline, StopDuringAWalkReportsNoRowAfterIt) {
    TempTree tree;
    for (int i = 0; i < 40; ++i)
        tree.File("d/f" + std::to_string(i), "needle");
    SearchOptions options;
    options.locationsText = tree.Root();
    options.searchContent = true;
    options.contentText = "needle";
    for (const std::size_t stopAfter : {1u, 2u, 10u, 30u}) {
        // RecordingSink asks to stop once `stopAfter` entries are counted.
        RecordingSink sink(false, stopAfter);
        const std::size_t before = OpenDescriptors();
        RunSearch(options, {}, "", sink);
        EXPECT_EQ(sink.searched, stopAfter);
        // Only files counted before the stop can have rows ("d" is the first).
        EXPECT_LE(sink.rows.size(), stopAfter - 1);
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

TEST(ContentPipeline, FilesThatChangeBetweenWalkAndReadGiveNoRowOrTheirOpenedContent) {
    // The walk opens the files as it submits them while they come from the
    // disk, the workers open them while they come from the page cache, and
    // there without their status where the file system's files are plain.
    for (const int mode : {0, 1, 2}) {
        const bool openOnWorkers = mode != 0;
        SCOPED_TRACE(mode == 0   ? "opened by the walk"
                     : mode == 1 ? "opened by the workers"
                                 : "opened by the workers without their status");
        TempTree tree;
        const std::string dir = tree.Folder("d");
        struct Case {
            const char* name;
            const char* change;  // what happens between listing and reading
            bool row;
        };
        const Case cases[] = {
            {"kept", "nothing", true},
            {"missing", "never existed", false},
            {"truncated", "truncated to nothing", false},
            {"shrunk", "cut before the text", false},
            {"removed", "removed once opened", true},
            {"unreadable", "reads fail", false},
            {"folder", "a folder", false},
            {"pipe", "a FIFO (never blocks)", false},
            {"empty", "empty", false},
        };
        for (const Case& c : cases) {
            const std::string name = c.name;
            if (name == "folder")
                tree.Folder("d/folder");
            else if (name == "pipe")
                ASSERT_EQ(::mkfifo(tree.Path("d/pipe").c_str(), 0600), 0);
            else if (name == "empty")
                tree.File("d/empty");
            else if (name != "missing")
                tree.File("d/" + name, std::string(1000, 'x') + "needle");
        }
        const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ContentPipelineSetup setup;
        setup.openOnWorkers = openOnWorkers;
        setup.beforeTest = [&](const ContentCandidate& candidate, int fd) {
            const std::string path = dir + "/" + candidate.name;
            int result = 0;
            if (candidate.name == "truncated")
                result = ::truncate(path.c_str(), 0);
            else if (candidate.name == "shrunk")
                result = ::truncate(path.c_str(), 500);
            else if (candidate.name == "removed")
                result = ::unlink(path.c_str());
            else if (candidate.name == "unreadable")
                result = ::dup2(dirFd, fd) < 0 ? -1 : 0;  // reading a folder fails with EISDIR
            EXPECT_EQ(result, 0) << candidate.name;
        };
        const ContentMatcher matcher("needle", false);
        EventSink sink;
        const std::size_t before = OpenDescriptors();
        {
            ContentPipeline pipeline(matcher, sink, PathRow, setup);
            Submitter submitter(dir, mode == 2);
            for (const Case& c : cases)
                submitter.Submit(pipeline, c.name);
            pipeline.Finish();
        }
        EXPECT_EQ(OpenDescriptors(), before);
        ::close(dirFd);
        std::vector<std::string> expected;
        for (const Case& c : cases)
            if (c.row)
                expected.push_back(dir + "/" + c.name);
        EXPECT_THAT(sink.Paths(), ElementsAreArray(expected));
        // Gone, not a regular file, or empty: nothing to report as unopened.
        EXPECT_EQ(sink.events.size(), expected.size());
    }
}

TEST(ContentPipeline, FilesMadeAsTheyAreReadGiveNoRowHoweverTheyAreOpened) {
    // /proc says its files are empty, though they read as text: they hold no
    // content to search, also while the workers open files without their
    // status, which they do only where a file system's files are plain.
    int proc = ::open("/proc/self", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(proc, 0);
    EXPECT_FALSE(ListingTraitsOf(proc).plainFiles);
    ::close(proc);
    for (const bool openOnWorkers : {false, true}) {
        ContentPipelineSetup setup;
        setup.openOnWorkers = openOnWorkers;
        const ContentMatcher matcher("Name:", true);
        RecordingSink sink(false);
        {
            ContentPipeline pipeline(matcher, sink, PathRow, setup);
            Submitter submitter("/proc/self");
            submitter.Submit(pipeline, "status");
            pipeline.Finish();
        }
        EXPECT_THAT(sink.Paths(), IsEmpty()) << openOnWorkers;
    }
}

TEST(ContentPipeline, WorkersOpenEachFileInTheFolderItWasListedIn) {
    // The same names in two folders, the text in a different one in each.
    TempTree tree;
    tree.File("a/one", "needle");
    tree.File("a/two", "no");
    tree.File("b/one", "no");
    tree.File("b/two", "needle");
    // The worker tests nothing until the walk has submitted every file and
    // closed its folders: the files are opened in folders the walk no longer
    // holds.
    std::mutex mutex;
    std::condition_variable walkDone;
    bool done = false;
    ContentPipelineSetup setup;
    setup.workers = 1;
    setup.openOnWorkers = true;
    setup.beforeTest = [&](const ContentCandidate&, int) {
        std::unique_lock lock(mutex);
        walkDone.wait(lock, [&] { return done; });
    };
    const ContentMatcher matcher("needle", true);
    RecordingSink sink(false);
    const std::size_t before = OpenDescriptors();
    {
        ContentPipeline pipeline(matcher, sink, PathRow, setup);
        const std::string a = tree.Path("a") + "/", b = tree.Path("b") + "/";
        const FolderPath::Ref aFolder = FolderPath::Location(a), bFolder = FolderPath::Location(b);
        // The walk's descriptor of "a" is given to "b" once "a" is done, as
        // a walk's next folder often gets the number of the one it closed.
        const int walkFd = ::open(a.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        pipeline.Submit(walkFd, "one", aFolder, std::nullopt, true);
        pipeline.Submit(walkFd, "two", aFolder, std::nullopt, true);
        const int bFd = ::open(b.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::dup2(bFd, walkFd), walkFd);
        ::close(bFd);
        pipeline.Submit(walkFd, "one", bFolder, std::nullopt, true);
        pipeline.Submit(walkFd, "two", bFolder, std::nullopt, true);
        ::close(walkFd);
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        walkDone.notify_all();
        pipeline.Finish();
        EXPECT_THAT(sink.Paths(), ElementsAreArray({a + "one", b + "two"}));
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(ContentPipeline, FilesInFlightStayWithinTheBound) {
    TempTree tree;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("big" + std::to_string(i));
        SparseFile(tree, "d/" + names.back(), 8 << 20, i % 2 == 0 ? "needle" : "nothing");
    }
    // Bound in all, or only the files the walk opens ahead (as a cap on the
    // jobs does): the names it queues for the workers to open hold nothing.
    for (const bool onlyOpenedAhead : {false, true}) {
        SCOPED_TRACE(onlyOpenedAhead ? "files opened ahead" : "files in flight");
        const std::size_t before = OpenDescriptors();
        MostOpenDescriptors open;
        ContentPipelineSetup setup;
        setup.workers = 2;
        (onlyOpenedAhead ? setup.maxOpenedAhead : setup.maxInFlight) = 4;
        setup.beforeTest = [&](const ContentCandidate&, int) { open.Note(); };
        const ContentMatcher matcher("needle", true);
        RecordingSink sink(false);
        std::vector<std::string> expected;
        {
            Submitter submitter(tree.Path("d"));
            ContentPipeline pipeline(matcher, sink, PathRow, setup);
            for (std::size_t i = 0; i < names.size(); ++i) {
                submitter.Submit(pipeline, names[i]);
                if (i % 2 == 0)
                    expected.push_back(submitter.Path(names[i]));
            }
            pipeline.Finish();
            EXPECT_EQ(pipeline.MaxInFlight(), 4u);
            EXPECT_GE(pipeline.PeakInFlight(), 2u);
            if (onlyOpenedAhead) {
                ContentPipelineSetup unbounded;
                unbounded.workers = setup.workers;
                EXPECT_EQ(pipeline.MaxQueued(),
                          ContentPipeline(matcher, sink, PathRow, unbounded).MaxQueued());
            } else {
                EXPECT_LE(pipeline.PeakInFlight(), 4u);
            }
        }
        // The folder, the files in flight and the one the walk holds while it
        // waits for room; the /proc listing adds one of its own to each count.
        EXPECT_LE(open.Most(), before + 1 + 4 + 1);
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_THAT(sink.Paths(), ElementsAreArray(expected));
    }
}

TEST(ContentPipeline, DefaultsBoundTheFilesInFlight) {
    const ContentMatcher matcher("x", false);
    RecordingSink sink;
    ContentPipeline pipeline(matcher, sink, PathRow);
    EXPECT_GE(pipeline.MaxInFlight(), 16u);
    EXPECT_LE(pipeline.MaxInFlight(), 64u);
    // Files queued unopened hold no descriptor: more of them may wait.
    EXPECT_GE(pipeline.MaxQueued(), pipeline.MaxInFlight());
    EXPECT_LE(pipeline.MaxQueued(), 256u);
    pipeline.Finish();  // nothing submitted: no worker was started
}

TEST(ContentPipeline, FoldersSharedWithTheWorkersStayWithinTheBound) {
    // Many folders of one file each, the files opened by the workers: each
    // queued file would hold a descriptor of its folder, were no more folders
    // shared than files may be held open.
    TempTree tree;
    std::vector<std::string> folders;
    for (int i = 0; i < 300; ++i) {
        // Built by appending: GCC 12 at -O3 warns falsely on "d" + to_string.
        std::string folder = "d";
        folder += std::to_string(i);
        tree.File(folder + "/f", "needle");
        folders.push_back(std::move(folder));
    }
    MostOpenDescriptors open;
    ContentPipelineSetup setup;
    setup.openOnWorkers = true;
    setup.beforeTest = [&](const ContentCandidate&, int) {
        open.Note();
        // A slow test: the walk fills the queue meanwhile.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    };
    const ContentMatcher matcher("needle", true);
    RecordingSink sink(false);
    const std::size_t before = OpenDescriptors();
    std::vector<std::string> expected;
    std::size_t bound = 0;
    {
        ContentPipeline pipeline(matcher, sink, PathRow, setup);
        ASSERT_GT(pipeline.MaxQueued(), pipeline.MaxInFlight());
        for (const std::string& folder : folders) {
            Submitter submitter(tree.Path(folder));  // closes the folder once submitted
            submitter.Submit(pipeline, "f");
            expected.push_back(submitter.Path("f"));
        }
        pipeline.Finish();
        bound = pipeline.MaxInFlight();
    }
    // Shared folders and files the walk opened, up to the bound each; a file
    // per worker (8 at most); the walk's folder and the /proc listing.
    EXPECT_LE(open.Most(), before + 2 * bound + 8 + 2);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_THAT(sink.Paths(), ElementsAreArray(expected));
}

TEST(ContentPipeline, FilesAndSharedFoldersStayWithinTheDescriptorBudget) {
    TempTree tree;
    std::vector<std::string> folders;
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        std::string folder = "d";
        folder += std::to_string(i);
        for (const char* name : {"a", "b", "c"})
            expected.push_back(tree.File(folder + "/" + name, "needle"));
        folders.push_back(std::move(folder));
    }
    struct Case {
        std::size_t budget;
        bool openOnWorkers;
    };
    for (const Case c : {Case{1, false}, Case{6, false}, Case{6, true}, Case{12, true}}) {
        SCOPED_TRACE(std::to_string(c.budget) + (c.openOnWorkers ? " opened by the workers" : ""));
        MostOpenDescriptors open;
        ContentPipelineSetup setup;
        setup.workers = 2;
        setup.openOnWorkers = c.openOnWorkers;
        setup.maxDescriptors = c.budget;
        setup.beforeTest = [&](const ContentCandidate&, int) {
            open.Note();
            // A slow test: the walk fills the queue meanwhile.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        };
        const ContentMatcher matcher("needle", true);
        RecordingSink sink(false);
        const std::size_t before = OpenDescriptors();
        {
            ContentPipeline pipeline(matcher, sink, PathRow, setup);
            for (const std::string& folder : folders) {
                Submitter submitter(tree.Path(folder));
                for (const char* name : {"a", "b", "c"})
                    submitter.Submit(pipeline, name);
            }
            pipeline.Finish();
        }
        // The budget, the walk's folder and the /proc listing.
        EXPECT_LE(open.Most(), before + c.budget + 2);
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_THAT(sink.Paths(), ElementsAreArray(expected));
    }
}

TEST(ContentPipeline, WithoutWorkersTheWalkTestsTheFilesInTurn) {
    TempTree tree;
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
        names.push_back("f" + std::to_string(i));
        tree.File("d/" + names.back(), i % 3 == 2 ? "no" : "a needle here");
    }
    struct Case {
        const char* name;
        unsigned threadsToBeHad;
        std::size_t budget;
        bool openOnWorkers;
    };
    const Case cases[] = {
        {"no thread to be had", 0, SIZE_MAX, false},
        {"no thread to be had, cached files", 0, SIZE_MAX, true},
        {"one thread of two", 1, SIZE_MAX, true},
        {"no descriptor to spare", 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned asked = 0;
        std::mutex mutex;
        std::set<std::thread::id> testers;
        ContentPipelineSetup setup;
        setup.workers = 2;
        setup.openOnWorkers = c.openOnWorkers;
        setup.maxDescriptors = c.budget;
        setup.seams.mayStartThread = [&] { return asked++ < c.threadsToBeHad; };
        setup.beforeTest = [&](const ContentCandidate&, int) {
            const std::lock_guard lock(mutex);
            testers.insert(std::this_thread::get_id());
        };
        const ContentMatcher matcher("needle", false);
        RecordingSink sink(false);
        Submitter submitter(tree.Path("d"));
        std::vector<std::string> expected;
        const std::size_t before = OpenDescriptors();
        {
            ContentPipeline pipeline(matcher, sink, PathRow, setup);
            for (std::size_t i = 0; i < names.size(); ++i) {
                submitter.Submit(pipeline, names[i]);
                if (i % 3 != 2)
                    expected.push_back(submitter.Path(names[i]));
            }
            pipeline.Finish();
        }
        EXPECT_THAT(sink.Paths(), ElementsAreArray(expected));
        EXPECT_EQ(OpenDescriptors(), before);
        testers.erase(std::this_thread::get_id());
        EXPECT_LE(testers.size(), c.budget == 0 ? 0 : c.threadsToBeHad);
    }
}

TEST(ContentPipeline, FilesReadThroughRingsGiveTheRowsOfPlainReads) {
    // Around the size of the first read (256 KiB), where a file read whole
    // through a ring gives way to the plain reads: the text at the end of a
    // file that fills it, one byte past it, across its end; an empty file, a
    // FIFO taken for a file, one gone since it was listed and one that
    // cannot be opened.
    constexpr off_t kFirstRead = 256 * 1024;
    TempTree tree;
    tree.File("d/a", "needle");
    tree.File("d/b", "haystack");
    tree.File("d/empty");
    SparseFile(tree, "d/fills", kFirstRead, "needle");
    SparseFile(tree, "d/past", kFirstRead + 1, "needle");
    SparseFile(tree, "d/across", kFirstRead + 3, "needle");
    SparseFile(tree, "d/short", kFirstRead - 1, "needle");
    SparseFile(tree, "d/none", kFirstRead + 10, "needl");
    tree.File("d/locked", "needle");
    ASSERT_EQ(::mkfifo(tree.Path("d/fifo").c_str(), 0644), 0);
    for (const char* path : {"", "d"})
        ::chmod(tree.Path(path).c_str(), 0755);
    ::chmod(tree.Path("d/locked").c_str(), 0);
    const std::string dir = tree.Path("d");
    const std::string result = testing::RunInChild([&] {
        // Reading needs no permission for root: the test runs as another user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("no other user");
        std::ostringstream text;
        for (const bool rings : {true, false}) {
            ContentPipelineSetup setup;
            setup.workers = 2;
            setup.openOnWorkers = true;
            setup.rings = rings;
            const ContentMatcher matcher("needle", true);
            EventSink sink;
            const std::size_t before = OpenDescriptors();
            {
                ContentPipeline pipeline(matcher, sink, PathRow, setup);
                Submitter submitter(dir, true);
                for (const char* name : {"a", "b", "empty", "fills", "past", "fifo", "locked",
                                         "missing", "across", "short", "none"})
                    submitter.Submit(pipeline, name);
                pipeline.Finish();
            }
            text << (rings ? "rings:" : "plain:");
            for (const std::string& event : sink.events)
                text << " " << event << ";";
            text << (OpenDescriptors() == before ? "" : " descriptors left") << "\n";
        }
        return text.str();
    });
    if (result == "no other user")
        GTEST_SKIP() << "cannot run as another user here";
    const std::string events =
        " row a; row fills; row past; unopened locked Permission denied; row across; row short;\n";
    EXPECT_EQ(result, "rings:" + events + "plain:" + events);
}

TEST(ContentPipeline, FilesThatCannotBeOpenedAreReportedInTheirTurn) {
    TempTree tree;
    for (const char* name : {"a", "locked", "b"})
        ::chmod(tree.File(std::string("d/") + name, "needle").c_str(), 0644);
    ::chmod(tree.File("d/c", "nothing").c_str(), 0644);
    ::chmod(tree.Root().c_str(), 0755);
    ::chmod(tree.Path("d").c_str(), 0755);
    ::chmod(tree.Path("d/locked").c_str(), 0);
    const std::string dir = tree.Path("d");
    const std::string result = testing::RunInChild([&] {
        // Reading needs no permission for root: the test runs as another user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("no other user");
        struct Mode {
            const char* name;
            bool openOnWorkers;
            bool threads;
        };
        std::ostringstream text;
        for (const Mode mode : {Mode{"walk opens", false, true}, Mode{"workers open", true, true},
                                Mode{"no workers", true, false}}) {
            // The first file's test waits until every file is submitted: the
            // file that cannot be opened must still wait for its turn.
            std::mutex mutex;
            std::condition_variable allSubmitted;
            bool submitted = !mode.threads;
            ContentPipelineSetup setup;
            setup.workers = 2;
            setup.openOnWorkers = mode.openOnWorkers;
            setup.seams.mayStartThread = [&] { return mode.threads; };
            setup.beforeTest = [&](const ContentCandidate& candidate, int) {
                std::unique_lock lock(mutex);
                if (candidate.name == "a")
                    allSubmitted.wait(lock, [&] { return submitted; });
            };
            const ContentMatcher matcher("needle", false);
            EventSink sink;
            {
                ContentPipeline pipeline(matcher, sink, PathRow, setup);
                Submitter submitter(dir);
                for (const char* name : {"a", "locked", "missing", "b", "c"})
                    submitter.Submit(pipeline, name);
                {
                    const std::lock_guard lock(mutex);
                    submitted = true;
                }
                allSubmitted.notify_all();
                pipeline.Finish();
            }
            text << mode.name << ":";
            for (const std::string& event : sink.events)
                text << " " << event << ";";
            text << "\n";
        }
        return text.str();
    });
    if (result == "no other user")
        GTEST_SKIP() << "cannot run as another user here";
    const std::string events = " row a; unopened locked Permission denied; row b;\n";
    EXPECT_EQ(result, "walk opens:" + events + "workers open:" + events + "no workers:" + events);
}

TEST(ContentPipeline, FilesShortOfDescriptorsAreTestedOnceSomeAreFreed) {
    TempTree tree;
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("f" + std::to_string(i));
        tree.File("d/" + names.back(), "needle");
    }
    struct Case {
        const char* name;
        bool openOnWorkers;
        std::size_t free;         // descriptors left under the limit
        std::size_t walkMayFree;  // descriptors the walk can give back when asked
        bool found;
    };
    const Case cases[] = {
        {"the walk waits for the files in flight", false, 2, 0, true},
        {"the workers hand the files back, the walk frees one", true, 1, 1, true},
        {"nothing in flight, the walk frees one", false, 0, 1, true},
        {"none to be had, the walk opens", false, 0, 0, false},
        {"none to be had, the workers open", true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string result = testing::RunInChild([&] {
            Submitter submitter(tree.Path("d"));
            testing::LowerLimit(RLIMIT_NOFILE, OpenDescriptors() + 16);
            // Every descriptor under the limit taken, but `free` of them.
            std::vector<int> taken;
            for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                taken.push_back(fd);
            for (std::size_t i = 0; i < c.free && !taken.empty(); ++i) {
                ::close(taken.back());
                taken.pop_back();
            }
            std::size_t mayFree = c.walkMayFree;
            ContentPipelineSetup setup;
            setup.workers = 2;
            setup.openOnWorkers = c.openOnWorkers;
            // Files stay in flight a while: the walk runs short meanwhile.
            setup.beforeTest = [](const ContentCandidate&, int) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            };
            setup.freeDescriptor = [&] {
                if (mayFree == 0 || taken.empty())
                    return false;
                --mayFree;
                ::close(taken.back());
                taken.pop_back();
                return true;
            };
            const ContentMatcher matcher("needle", true);
            EventSink sink;
            {
                ContentPipeline pipeline(matcher, sink, PathRow, setup);
                for (const std::string& name : names)
                    submitter.Submit(pipeline, name);
                pipeline.Finish();
            }
            for (const int fd : taken)
                ::close(fd);
            std::string text;
            for (const std::string& event : sink.events)
                text += event + ";";
            return text;
        });
        std::string expected;
        for (const std::string& name : names)
            expected +=
                (c.found ? "row " + name : "unopened " + name + " " + std::strerror(EMFILE)) + ";";
        EXPECT_EQ(result, expected);
    }
}

// Every open of a file for the test sleeps a while, as where each request
// goes to a server; `longer` files sleep three times as long.
WalkSeams SlowOpens(std::chrono::microseconds delay, std::function<bool(std::string_view)> longer) {
    WalkSeams seams;
    seams.beforeOpen = [delay, longer](OpenPurpose purpose, std::string_view name) {
        if (purpose == OpenPurpose::TestFile)
            std::this_thread::sleep_for(longer && longer(name) ? 3 * delay : delay);
    };
    return seams;
}

TEST(ContentPipeline, RowsFollowTheWalkOrderWithManyWorkersAndManyFilesInFlight) {
    TempTree tree;
    std::vector<std::string> folders;
    std::vector<std::string> expected;
    constexpr int kFiles = 60;
    const auto name = [](int i) { return std::string("f").append(std::to_string(i)); };
    for (int f = 0; f < 4; ++f) {
        std::string folder = "d";
        folder += std::to_string(f);
        for (int i = 0; i < kFiles; ++i) {
            const std::string path =
                tree.File(folder + "/" + name(i), i % 3 == 2 ? "no" : "a needle here");
            if (i % 3 != 2)
                expected.push_back(path);
        }
        folders.push_back(tree.Path(folder));
    }
    struct Case {
        const char* name;
        bool expectLatency;
        std::size_t leastWorkers;
    };
    for (const Case c : {Case{"latency expected", true, 16}, Case{"latency found", false, 2}}) {
        SCOPED_TRACE(c.name);
        // Opens take 0.5 or 1.5 ms, so that files overtake one another; the
        // first file of each folder is tested only once the twentieth after it
        // has begun.
        std::mutex mutex;
        std::condition_variable begun;
        std::set<std::string> seen;
        ContentPipelineSetup setup;
        setup.workers = 2;
        setup.expectLatency = c.expectLatency;
        setup.seams = SlowOpens(std::chrono::microseconds(500),
                                [](std::string_view file) { return file.back() % 2 == 0; });
        setup.beforeTest = [&](const ContentCandidate& candidate, int) {
            std::unique_lock lock(mutex);
            seen.insert(candidate.Directory() + candidate.name);
            begun.notify_all();
            if (candidate.name == "f0")
                begun.wait(lock, [&] { return seen.count(candidate.Directory() + "f20") > 0; });
        };
        const ContentMatcher matcher("needle", false);
        RecordingSink sink(false);
        const std::size_t before = OpenDescriptors();
        {
            ContentPipeline pipeline(matcher, sink, PathRow, setup);
            for (const std::string& folder : folders) {
                Submitter submitter(folder);
                for (int i = 0; i < kFiles; ++i)
                    submitter.Submit(pipeline, name(i));
            }
            pipeline.Finish();
            EXPECT_GE(pipeline.Workers(), c.leastWorkers);
        }
        EXPECT_THAT(sink.Paths(), ElementsAreArray(expected));
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

TEST(ContentPipeline, WorkersGrowOnlyWhileTestsWait) {
    TempTree tree;
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) {
        names.push_back(std::string("f").append(std::to_string(i)));
        tree.File("d/" + names.back(), "needle");
    }
    struct Case {
        const char* name;
        bool opensWait;  // each open sleeps 2 ms
        bool expectLatency;
        unsigned maxWorkers;
        unsigned threadsToBeHad;
        std::size_t leastWorkers;
        std::size_t mostWorkers;
    };
    const Case cases[] = {
        {"opens wait", true, false, 0, 100, 3, 48},
        {"nothing waits", false, false, 0, 100, 2, 2},
        {"opens wait, at most 5 workers", true, false, 5, 100, 5, 5},
        {"opens wait, 3 threads to be had", true, false, 0, 3, 3, 3},
        {"latency expected, nothing waits", false, true, 0, 100, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned asked = 0;
        ContentPipelineSetup setup;
        setup.workers = 2;
        setup.maxWorkers = c.maxWorkers;
        setup.expectLatency = c.expectLatency;
        if (c.opensWait)
            setup.seams = SlowOpens(std::chrono::milliseconds(2), nullptr);
        setup.seams.mayStartThread = [&] { return asked++ < c.threadsToBeHad; };
        const ContentMatcher matcher("needle", true);
        RecordingSink sink(false);
        Submitter submitter(tree.Path("d"));
        std::vector<std::string> expected;
        ContentPipeline pipeline(matcher, sink, PathRow, setup);
        for (const std::string& name : names) {
            submitter.Submit(pipeline, name);
            expected.push_back(submitter.Path(name));
        }
        pipeline.Finish();
        EXPECT_GE(pipeline.Workers(), c.leastWorkers);
        EXPECT_LE(pipeline.Workers(), c.mostWorkers);
        EXPECT_EQ(pipeline.RequestsWait(), c.opensWait || c.expectLatency);
        EXPECT_THAT(sink.Paths(), ElementsAreArray(expected));
    }
}

TEST(ContentPipeline, ManyWorkersStayWithinTheDescriptorsOfALowLimit) {
    TempTree tree;
    std::vector<std::string> folders;
    std::vector<std::string> expected;
    for (int f = 0; f < 12; ++f) {
        std::string folder = "d";
        folder += std::to_string(f);
        for (int i = 0; i < 10; ++i)
            expected.push_back(tree.File(folder + "/f" + std::to_string(i), "needle"));
        folders.push_back(tree.Path(folder));
    }
    for (const bool expectLatency : {false, true}) {
        SCOPED_TRACE(expectLatency ? "latency expected" : "latency found");
        const std::string result = testing::RunInChild([&] {
            testing::LowerLimit(RLIMIT_NOFILE, OpenDescriptors() + 48);
            // The content test's share of what the limit leaves, as a walk
            // gives it.
            const std::size_t budget = ShareDescriptors({.testsContent = true}).content;
            MostOpenDescriptors open;
            ContentPipelineSetup setup;
            setup.workers = 2;
            setup.expectLatency = expectLatency;
            setup.maxDescriptors = budget;
            setup.seams.beforeOpen = [&](OpenPurpose, std::string_view) {
                open.Note();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            };
            const ContentMatcher matcher("needle", true);
            RecordingSink sink(false);
            const std::size_t before = OpenDescriptors();
            std::size_t workers = 0;
            {
                ContentPipeline pipeline(matcher, sink, PathRow, setup);
                for (const std::string& folder : folders) {
                    Submitter submitter(folder);
                    for (int i = 0; i < 10; ++i)
                        submitter.Submit(pipeline, std::string("f").append(std::to_string(i)));
                }
                pipeline.Finish();
                workers = pipeline.Workers();
            }
            std::ostringstream text;
            text << (sink.Paths() == expected ? "rows in order" : "rows out of order");
            text << (workers > 2 ? ", more workers" : ", no more workers");
            // The budget, the walk's folder and the /proc listing.
            if (open.Most() > before + budget + 2)
                text << ", " << open.Most() - before << " open of " << budget;
            text << (OpenDescriptors() == before ? ", all closed" : ", some left open");
            return text.str();
        });
        EXPECT_EQ(result, "rows in order, more workers, all closed");
    }
}

TEST(ContentPipeline, LocalFoldersAreNotTakenForAShare) {
    // A share or FUSE mount cannot be made here; what must not happen is a
    // local run starting with the many workers of a share.
    TempTree tree;
    for (const std::string& path : {tree.Root(), tree.File("f", "x"), tree.Root() + "missing",
                                    std::string("/proc/self"), std::string("")})
        EXPECT_FALSE(IsRemoteFileSystem(path.c_str())) << path;
}

// Files a pipeline tests while they come from the page cache: an idle
// worker is woken for a batch of files, not for each file. The walk submits
// the files of a batch one at a time, then waits until they are tested and
// every worker is idle again: with nothing else under way one wake-up brings
// the whole batch to a worker, whatever the speed of the machine, where
// waking for each file (or each eight the walk publishes together) wakes
// workers many times over. The files fit in the queue, so that the walk
// never waits for room.
TEST(ContentPipeline, WorkersAreWokenForBatchesOfFiles) {
    constexpr std::size_t kWorkers = 4;
    const WalkSeams seams;
    HelperPool pool(kWorkers, seams);
    const ContentMatcher matcher("needle", false);
    RecordingSink sink(false);
    std::mutex mutex;
    std::condition_variable testedChanged;
    std::size_t tested = 0;
    ContentPipelineSetup setup;
    setup.workers = kWorkers;
    setup.openOnWorkers = true;
    setup.helpers = &pool;
    setup.beforeTest = [&](const ContentCandidate&, int) {
        const std::lock_guard lock(mutex);
        ++tested;
        testedChanged.notify_all();
    };
    const auto untilAllIdle = [&pool] {
        while (pool.Idle() < pool.Threads())
            std::this_thread::yield();
    };
    ContentPipeline pipeline(matcher, sink, PathRow, setup);
    const std::size_t batch = pipeline.MaxQueued() / 4;
    ASSERT_GT(batch, 1u);
    // Three batches and half of one, tested as the walk finishes.
    const std::size_t files = 3 * batch + batch / 2;
    ASSERT_GE(pipeline.MaxQueued(), files);
    TempTree tree;
    for (std::size_t i = 0; i < files; ++i)
        tree.File("d/f" + std::to_string(i), i % 2 == 0 ? "a needle" : "nothing");
    Submitter submitter(tree.Path("d"));
    // The first file starts the workers, which find nothing yet and sleep.
    submitter.Submit(pipeline, "f0");
    ASSERT_EQ(pool.Threads(), kWorkers);
    untilAllIdle();
    for (std::size_t i = 1; i < files; ++i) {
        submitter.Submit(pipeline, "f" + std::to_string(i));
        if ((i + 1) % batch != 0)
            continue;
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(testedChanged.wait_for(lock, std::chrono::seconds(60),
                                               [&] { return tested == i + 1; }))
                << "a whole batch waits untested: " << tested << " of " << i + 1;
        }
        untilAllIdle();
        EXPECT_EQ(pool.WakeUps(), (i + 1) / batch) << "after file " << i;
    }
    pipeline.Finish();
    EXPECT_EQ(pipeline.WaitsForRoom(), 0u);
    EXPECT_EQ(sink.rows.size(), (files + 1) / 2);
    // The files short of a batch are handed out as the walk finishes: each
    // worker is woken once at most, and one more may wake after the others
    // took them all.
    EXPECT_LE(pool.WakeUps(), 3 + kWorkers + 1);
}

// Fewer files than a batch, queued before the walk goes on to what may
// wait (a folder on a share): they are tested meanwhile, not held back until
// the walk comes back. Hangs if they are not.
TEST(ContentPipeline, FilesHandedOverBeforeTheWalkWaitsAreTestedMeanwhile) {
    TempTree tree;
    for (const char* name : {"f1", "f2", "f3"})
        tree.File(std::string("d/") + name, "needle");
    std::mutex mutex;
    std::condition_variable testedChanged;
    std::size_t tested = 0;
    ContentPipelineSetup setup;
    setup.workers = 2;
    setup.openOnWorkers = true;
    setup.beforeTest = [&](const ContentCandidate&, int) {
        const std::lock_guard lock(mutex);
        ++tested;
        testedChanged.notify_all();
    };
    const ContentMatcher matcher("needle", false);
    RecordingSink sink(false);
    Submitter submitter(tree.Path("d"));
    ContentPipeline pipeline(matcher, sink, PathRow, setup);
    ASSERT_GT(pipeline.MaxQueued() / 4, 3u);  // fewer than a batch
    for (const char* name : {"f1", "f2", "f3"})
        submitter.Submit(pipeline, name);
    pipeline.HandOver();
    {
        std::unique_lock lock(mutex);
        testedChanged.wait(lock, [&] { return tested == 3; });
    }
    pipeline.Finish();
    EXPECT_EQ(sink.rows.size(), 3u);
}

// The default number of workers follows the processors the process may use.
TEST(ContentPipeline, DefaultWorkersFollowANarrowedAffinityMask) {
    TempTree tree;
    tree.File("d/f", "needle");
    struct Case {
        int processors;
        std::size_t workers;
    };
    for (const Case c : {Case{1, 2}, Case{3, 3}}) {
        const std::string result = testing::RunInChild([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            if (::sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) < c.processors)
                return std::string("skipped");
            cpu_set_t narrowed;
            CPU_ZERO(&narrowed);
            for (int cpu = 0, kept = 0; kept < c.processors; ++cpu)
                if (CPU_ISSET(cpu, &set)) {
                    CPU_SET(cpu, &narrowed);
                    ++kept;
                }
            if (::sched_setaffinity(0, sizeof narrowed, &narrowed) != 0)
                return std::string("skipped");
            const ContentMatcher matcher("needle", false);
            RecordingSink sink(false);
            ContentPipeline pipeline(matcher, sink, PathRow);
            Submitter submitter(tree.Path("d"));
            submitter.Submit(pipeline, "f");
            pipeline.Finish();
            return std::to_string(pipeline.Workers());
        });
        if (result != "skipped") {
            EXPECT_EQ(result, std::to_string(c.workers)) << c.processors << " processors";
        }
    }
}

}  // namespace
}  // namespace sorvane
