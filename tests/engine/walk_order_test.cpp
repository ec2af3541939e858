// The walk reads each folder whole before it goes below it, and lists the
// next folders ahead on other threads: the rows must still come in the
// depth-first listing order, and a stop must leave no folder open.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/walk/directory_walk.h"
#include "engine/walk/walk_seams.h"
#include "platform/fs/directory_listing.h"
#include "platform/fs/usable_processors.h"
#include "recording_sink.h"
#include "support/child_process.h"
#include "support/deep_tree.h"
#include "support/open_descriptors.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using ::testing::ElementsAre;
using testing::OpenDescriptors;
using ::testing::Pair;
using testing::RecordingSink;
using testing::TempTree;

// Folders of folders of files, with folders left to come back to at every level.
void MakeWideTree(TempTree& tree) {
    for (int top = 0; top < 8; ++top) {
        const std::string topName = "top" + std::to_string(top);
        tree.File(topName + "/note.txt");
        for (int sub = 0; sub < 8; ++sub) {
            const std::string subName = topName + "/sub" + std::to_string(sub);
            tree.Folder(subName + "/empty");
            for (int file = 0; file < 5; ++file)
                tree.File(subName + "/f" + std::to_string(file) + ".txt");
        }
    }
}

// The order the walk must give: depth-first, each folder's entries in the
// order of its listing, a folder's row before its contents.
void ExpectedOrder(int fd, const std::string& path, std::vector<std::string>& paths) {
    FolderEntries entries;
    entries.ReadAll(fd);
    DirectoryEntry entry;
    while (entries.Next(entry)) {
        const std::string name(entry.name);
        paths.push_back(path + name);
        if (entry.kind == EntryKind::Directory) {
            const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ExpectedOrder(child, path + name + "/", paths);
            ::close(child);
        }
    }
}

TEST(WalkOrder, RowsComeInDepthFirstListingOrderEachOnce) {
    TempTree tree;
    MakeWideTree(tree);
    std::vector<std::string> expected;
    const int root = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ExpectedOrder(root, tree.Root(), expected);
    ::close(root);
    ASSERT_EQ(expected.size(), 8u * (1 + 1 + 8 * (1 + 1 + 5)));

    SearchOptions options;
    options.locationsText = tree.Root();
    options.searchForFolders = true;
    for (bool rowTexts : {false, true}) {
        RecordingSink sink(rowTexts);
        RunSearch(options, {}, "", sink);
        EXPECT_EQ(sink.Paths(), expected);
        EXPECT_EQ(sink.searched, expected.size());
    }
}

TEST(WalkOrder, StopLeavesNoFolderOpen) {
    TempTree tree;
    MakeWideTree(tree);
    SearchOptions options;
    options.locationsText = tree.Root();
    const std::size_t before = OpenDescriptors();
    for (std::size_t stopAfter : {1u, 3u, 12u, 40u, 200u}) {
        RecordingSink sink(true, stopAfter);
        RunSearch(options, {}, "", sink);
        EXPECT_EQ(sink.searched, stopAfter);
        EXPECT_EQ(OpenDescriptors(), before) << "stopped after " << stopAfter;
    }
}

// A first folder far larger than its siblings and folders of folders
// beside it: listings ahead finish out of the walk's order.
void MakeUnevenTree(TempTree& tree, int bigFolders, int bigFiles) {
    // Paths built by appending: GCC 12 at -O3 warns falsely on "s" + to_string.
    const auto path = [](const char* first, int a, const char* second, int b) {
        std::string text = first;
        text += std::to_string(a);
        text += second;
        text += std::to_string(b);
        return text;
    };
    for (int big = 0; big < bigFolders; ++big)
        for (int file = 0; file < bigFiles; ++file)
            tree.File(path("big", big, "/f", file));
    for (int top = 0; top < 12; ++top)
        for (int sub = 0; sub < 4; ++sub)
            tree.File(path("s", top, "/t", sub) + "/x.txt");
}

std::vector<std::string> ExpectedPaths(const TempTree& tree) {
    std::vector<std::string> expected;
    const int root = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ExpectedOrder(root, tree.Root(), expected);
    ::close(root);
    return expected;
}

TEST(WalkOrder, RowsKeepTheOrderWhenFoldersListedAheadFinishOutOfOrder) {
    TempTree tree(testing::MemoryFolder());
    MakeUnevenTree(tree, 1, 3000);
    const std::vector<std::string> expected = ExpectedPaths(tree);
    SearchOptions options;
    options.locationsText = tree.Root();
    options.searchForFolders = true;
    // Several runs: the listers' timing differs from run to run.
    for (int run = 0; run < 4; ++run) {
        for (bool rowTexts : {false, true}) {
            RecordingSink sink(rowTexts);
            RunSearch(options, {}, "", sink);
            ASSERT_EQ(sink.Paths(), expected) << "run " << run;
            EXPECT_EQ(sink.searched, expected.size());
            EXPECT_TRUE(sink.unreadable.empty());
        }
    }
}

// Notes when the walk first sees the stop it asks for.
class TimedStopSink : public RecordingSink {
public:
    explicit TimedStopSink(std::size_t stopAfter) : RecordingSink(false, stopAfter) {}
    bool StopRequested() const noexcept override {
        const bool stop = RecordingSink::StopRequested();
        if (stop && !stoppedAt)
            stoppedAt = std::chrono::steady_clock::now();
        return stop;
    }
    mutable std::optional<std::chrono::steady_clock::time_point> stoppedAt;
};

TEST(WalkOrder, StopWhileFoldersAreListedAheadEndsPromptlyAndClosesEverything) {
    TempTree tree(testing::MemoryFolder());
    MakeUnevenTree(tree, 4, 5000);
    SearchOptions options;
    options.locationsText = tree.Root();
    const std::size_t before = OpenDescriptors();
    for (std::size_t stopAfter : {1u, 2u, 7u, 40u, 2500u}) {
        TimedStopSink sink(stopAfter);
        RunSearch(options, {}, "", sink);
        const auto returned = std::chrono::steady_clock::now();
        ASSERT_TRUE(sink.stoppedAt.has_value());
        // The goal is a tenth of a second; the bound leaves room for slow
        // sanitizer builds on a busy machine while still catching a walk
        // that waits for every listing in flight.
        EXPECT_LT(returned - *sink.stoppedAt, std::chrono::seconds(2)) << stopAfter;
        EXPECT_EQ(sink.searched, stopAfter);
        EXPECT_EQ(OpenDescriptors(), before) << "stopped after " << stopAfter;
    }
}

// Runs `change` on the walk's thread just before it goes into the folder
// `name` (taken as listed ahead or read by itself), and tells whether a
// helper had begun listing `name` ahead, and whether the walk took it so.
class ChangeBeforeEntering {
public:
    ChangeBeforeEntering(std::string name, std::function<void()> change)
        : m_name(std::move(name)), m_change(std::move(change)) {}

    void BeforeOpen(OpenPurpose purpose, std::string_view name) {
        if (name != m_name)
            return;
        if (purpose == OpenPurpose::ListAhead) {
            {
                const std::lock_guard lock(m_mutex);
                m_listing = true;
            }
            m_listingBegun.notify_all();
            return;
        }
        if ((purpose == OpenPurpose::TakeListed || purpose == OpenPurpose::ListByWalk) &&
            !std::exchange(m_changed, true)) {
            m_takenListed = purpose == OpenPurpose::TakeListed;
            m_change();
        }
    }
    // Waits until a helper has begun listing the folder ahead, or the timeout.
    bool WaitListing() {
        std::unique_lock lock(m_mutex);
        return m_listingBegun.wait_for(lock, std::chrono::seconds(5), [this] { return m_listing; });
    }
    bool TakenListed() const { return m_takenListed; }

private:
    const std::string m_name;
    std::function<void()> m_change;
    std::mutex m_mutex;
    std::condition_variable m_listingBegun;
    bool m_listing = false;
    bool m_changed = false;      // the walk's thread only
    bool m_takenListed = false;  // the walk's thread only
};

// Calls `reached` once the walk has searched `at` entries.
class CountingSink : public RecordingSink {
public:
    CountingSink(std::size_t at, std::function<void()> reached)
        : m_at(at), m_reached(std::move(reached)) {}
    void OnEntrySearched(std::string_view directory, std::string_view name) override {
        RecordingSink::OnEntrySearched(directory, name);
        if (searched == m_at)
            m_reached();
    }

private:
    std::size_t m_at;
    std::function<void()> m_reached;
};

TEST(WalkOrder, FolderGoneOrReplacedAfterItWasListedAheadIsReadAgain) {
    // The walk is some way into the tree when a helper begins listing the
    // next top folder it will enter ahead; when the walk is about to go
    // into it, that folder is removed and a file takes the place of the one
    // after it, which may have been listed ahead too. The walk must report
    // what it would have found reading them itself. On a share listing
    // ahead pays from the start: there the first folder is always taken as
    // listed ahead.
    const bool helpers = UsableProcessors() > 1;
    for (bool share : {false, true}) {
        for (std::size_t at : {1u, 3u, 12u, 60u}) {
            SCOPED_TRACE(::testing::Message() << (share ? "share" : "local") << " at " << at);
            TempTree tree(testing::MemoryFolder());
            MakeWideTree(tree);
            const std::vector<std::string> order = ExpectedPaths(tree);
            std::vector<std::string> victims;  // top folders whose rows come after entry `at`
            for (std::size_t i = at; i < order.size() && victims.size() < 2; ++i)
                if (order[i].find('/', tree.Root().size()) == std::string::npos &&
                    order[i].find("/top", tree.Root().size() - 1) != std::string::npos)
                    victims.push_back(order[i]);
            ASSERT_EQ(victims.size(), 2u);
            // The removed folder's own row came before it was removed, but
            // nothing it held does; the replaced one gives the row of the file
            // in its place.
            std::vector<std::string> expected;
            for (const std::string& path : order)
                if (path.rfind(victims[0] + "/", 0) != 0 && path.rfind(victims[1] + "/", 0) != 0)
                    expected.push_back(path);

            ChangeBeforeEntering gate(victims[0].substr(tree.Root().size()), [&] {
                std::filesystem::remove_all(victims[0]);
                std::filesystem::remove_all(victims[1]);
                tree.File(victims[1].substr(tree.Root().size()));
            });
            SearchOptions options;
            options.locationsText = tree.Root();
            options.searchForFolders = true;
            SearchContext context = MakeSearchContext(options, {}, "");
            context.seams.beforeOpen = [&](OpenPurpose purpose, std::string_view name) {
                gate.BeforeOpen(purpose, name);
            };
            if (share)
                context.seams.isRemote = [](const std::string&) { return true; };
            // The walk goes on once the helpers have reached the folder.
            CountingSink sink(at, [&] {
                if (share && helpers) {
                    EXPECT_TRUE(gate.WaitListing()) << "no helper began listing the folder";
                }
            });
            RunSearch(context, sink);
            EXPECT_EQ(sink.Paths(), expected);
            EXPECT_THAT(sink.vanished, ElementsAre(victims[0]));
            EXPECT_THAT(sink.unreadable, ElementsAre(Pair(victims[1] + "/", ENOTDIR)));
            if (share && helpers) {
                EXPECT_TRUE(gate.TakenListed()) << "the folder was not taken as listed ahead";
            }
        }
    }
}

TEST(WalkOrder, DeepTreeListedAheadUnderALowLimitOfOpenFiles) {
    // Every level holds the next level and folders beside it, so folders
    // are listed ahead at every depth while few descriptors may be open. The
    // folders beside hold enough names that listing ahead pays for them.
    TempTree tree(testing::MemoryFolder());
    std::string level;
    for (int depth = 0; depth < 150; ++depth) {
        for (const char* side : {"a", "b", "c"}) {
            for (int file = 0; file < 50; ++file) {
                std::string name = level + side;
                name += "/file_with_a_longer_name_";
                name += std::to_string(file);
                tree.File(name + ".txt");
            }
        }
        level += "d/";
    }
    tree.File(level + "leaf.txt");
    const std::vector<std::string> expected = ExpectedPaths(tree);

    std::string wanted;
    for (const std::string& path : expected)
        wanted += path + "\n";
    wanted += "unreadable 0, descriptors as before";
    const std::string found = testing::RunInChild([&] {
        testing::LowerLimit(RLIMIT_NOFILE, 24);
        const std::size_t before = OpenDescriptors();
        SearchOptions options;
        options.locationsText = tree.Root();
        options.searchForFolders = true;
        RecordingSink sink;
        RunSearch(options, {}, "", sink);
        std::string text;
        for (const std::string& path : sink.Paths())
            text += path + "\n";
        text += "unreadable " + std::to_string(sink.unreadable.size()) + ", descriptors ";
        text += OpenDescriptors() == before ? "as before" : "left open";
        return text;
    });
    EXPECT_EQ(found, wanted);
}

TEST(WalkOrder, ContentRowsKeepTheOrderWhileListingAheadPausesAndResumes) {
    // Folders of many files that the content test reads, where the walk
    // waits for the test and listing ahead pauses, take turns with folders of
    // files that the name pattern passes over, where the walk sets the pace
    // and listing ahead resumes; every folder holds folders to list ahead.
    TempTree tree(testing::MemoryFolder());
    for (int top = 0; top < 6; ++top) {
        std::string dir = "top";
        dir += std::to_string(top);
        dir += '/';
        for (int file = 0; file < 300; ++file) {
            std::string name = dir;
            name += top % 2 == 0 ? (file % 3 == 0 ? "miss" : "hit") : "other";
            name += std::to_string(file);
            name += top % 2 == 0 ? ".txt" : ".dat";
            // Files of 64 KiB take the test long enough for its queue to fill.
            std::string text(top % 2 == 0 ? 64 << 10 : 0, '.');
            text += name.find("hit") != std::string::npos ? "a needle" : "a pin";
            tree.File(name, text);
        }
        for (int sub = 0; sub < 4; ++sub) {
            std::string name = dir;
            name += "sub";
            name += std::to_string(sub);
            tree.File(name + "/hit.txt", "needle");
            tree.File(name + "/miss.txt", "pin");
        }
    }
    const NamePattern pattern = ParseNamePattern("*.txt", false);
    SearchOptions options;
    options.locationsText = tree.Root();
    RecordingSink plain;
    RunSearch(options, pattern, "", plain);
    std::vector<std::string> expected;
    for (const std::string& path : plain.Paths())
        if (path.find("/hit") != std::string::npos)
            expected.push_back(path);
    ASSERT_EQ(expected.size(), 3u * (200 + 4) + 3u * 4);

    options.searchContent = true;
    options.contentText = "needle";
    const std::size_t before = OpenDescriptors();
    for (int run = 0; run < 3; ++run) {
        for (const bool rowTexts : {false, true}) {
            RecordingSink sink(rowTexts);
            RunSearch(options, pattern, "", sink);
            ASSERT_EQ(sink.Paths(), expected) << "run " << run;
            EXPECT_EQ(sink.searched, plain.searched);
            EXPECT_EQ(OpenDescriptors(), before);
        }
    }
}

}  // namespace
}  // namespace sorvane
