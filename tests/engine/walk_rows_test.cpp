// Folders listed ahead have their entries matched and filtered and their
// rows made on the helper that listed them; the walk reports what was
// prepared in its own order. Every call a walk makes to its sink, in order,
// must then be that of the walk alone, on a stand-in file system whose
// listings wait (so that many helpers list at once), whatever the pattern,
// the exclusions and the filters, and when the tree changes under the walk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/search_context.h"
#include "engine/walk/directory_walk.h"
#include "engine/walk/walk_seams.h"
#include "platform/fs/usable_processors.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

constexpr std::int64_t kOldTime = 1'600'000'000;  // 2020-09-13
constexpr std::int64_t kNewTime = 1'700'000'000;  // 2023-11-14
// How long the walk waits for the helpers to list ahead before it goes on:
// long enough for any helper to come, short enough that nothing hangs.
constexpr std::chrono::seconds kHelperTimeout{2};

// Every call of the walk to the sink, as a line, the location's path left
// out: what two walks are compared by. The dates of creation are left out
// too, as two trees made one after the other differ in them.
class LogSink : public SearchSink {
public:
    LogSink(std::string root, bool needsRowTexts)
        : m_root(std::move(root)), m_needsRowTexts(needsRowTexts) {}

    bool StopRequested() const noexcept override { return false; }
    bool NeedsRowTexts() const noexcept override { return m_needsRowTexts; }
    void OnEntrySearched(std::string_view directory, std::string_view name) override {
        log += "searched " + Relative(directory) + std::string(name) + "\n";
        if (onEntry)
            onEntry(Relative(directory));
    }
    void OnRowFound(ResultRow&& row) override {
        ++rows;
        log += "row " + Relative(row.directory) + row.file + " | " + row.size + " | " +
               row.attribute + " | " + row.type + " | " + row.dateModified + "\n";
    }
    void OnReport(const WalkReport& report) override {
        log += "report " + std::to_string(static_cast<int>(report.kind)) + " " +
               Relative(report.path) + std::string(report.name) + " " +
               std::to_string(report.error) + "\n";
    }

    std::string log;
    std::size_t rows = 0;
    // Runs on the walk's thread at every entry counted, with its folder.
    std::function<void(const std::string& folder)> onEntry;

private:
    std::string Relative(std::string_view path) const {
        return path.starts_with(m_root) ? std::string(path.substr(m_root.size()))
                                        : std::string(path);
    }

    const std::string m_root;
    const bool m_needsRowTexts;
};

// Counts the folders that helpers opened to list ahead, and lets the walk
// wait until they listed the whole tree.
class AheadCount {
public:
    void Note() {
        const std::lock_guard lock(m_mutex);
        ++m_listed;
        m_changed.notify_all();
    }
    void WaitFor(std::size_t folders) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, kHelperTimeout, [&] { return m_listed >= folders; });
    }
    std::size_t Count() const {
        const std::lock_guard lock(m_mutex);
        return m_listed;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_listed = 0;
};

// The tree: folders of folders of files of different names, sizes and
// times, links to a file, to a folder and to nothing, and a folder that no
// one may read. Every time is set, so that two trees made one after the
// other give the same rows.
void MakeTree(TempTree& tree) {
    for (int top = 0; top < 4; ++top) {
        const std::string topName = "top" + std::to_string(top);
        for (int sub = 0; sub < 4; ++sub) {
            const std::string subName = topName + "/sub" + std::to_string(sub);
            for (int file = 0; file < 6; ++file) {
                const std::string stem = subName + "/f" + std::to_string(file);
                tree.File(stem + ".txt", std::string(std::size_t(100) << file, 'x'),
                          file % 2 == 0 ? kOldTime : kNewTime);
                tree.File(stem + ".log", "log", kNewTime);
            }
        }
        tree.Folder(topName + "/skip.d/inner");
        tree.File(topName + "/skip.d/inner/hidden.txt", "x", kOldTime);
    }
    tree.Link("top0/to-file.txt", tree.Path("top1/sub0/f0.txt"));
    tree.Link("top0/to-folder", tree.Path("top2/sub1"));
    tree.Link("top0/dangling.txt", tree.Path("nothing-here"));
    tree.File("locked/inside.txt", "x", kOldTime);
    ::chmod(tree.Path("locked").c_str(), 0);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree.Root()))
        if (entry.is_directory() && !entry.is_symlink())
            TempTree::SetTime(entry.path().string(), kOldTime);
    // A dangling link's row is the link's own.
    const struct timeval times[2] = {{kOldTime, 0}, {kOldTime, 0}};
    ::lutimes(tree.Path("top0/dangling.txt").c_str(), times);
}

// Changes made while the walk is inside top1, after its subfolders were
// listed ahead: a folder replaced by another of the same name, one removed,
// one turned into a link to another.
void ChangeTree(TempTree& tree) {
    fs::rename(tree.Path("top1/sub1"), tree.Path("moved-away"));
    tree.File("top1/sub1/new.txt", "new", kNewTime);
    TempTree::SetTime(tree.Path("top1/sub1"), kOldTime);
    fs::remove_all(tree.Path("top1/sub2"));
    fs::rename(tree.Path("top1/sub3"), tree.Path("moved-too"));
    fs::create_directory_symlink(tree.Path("top3/sub0"), tree.Path("top1/sub3"));
}

struct Case {
    const char* name;
    std::string pattern;
    PatternMode mode = PatternMode::Terms;
    bool folders = false;  // folders are rows too
    bool onlyFolders = false;
    bool matchCase = false;
    std::vector<std::string> excludes{};
    bool sizeFilter = false;  // 400 bytes to 2 KB
    bool dateFilter = false;  // the newer files only
    bool rowTexts = true;
    bool change = false;  // the tree changes while the walk is inside top1
    // The folders listed ahead: all but the location, less those that an
    // exclusion may leave out by their names and the folders below them.
    std::size_t ahead = 29;
};

// Searches a tree made anew for the case: alone, or with helpers on listings
// that each wait for a stand-in disk; with helpers, the walk holds at its
// first entry until they have listed the tree ahead. The log of the sink.
std::string Walk(const Case& c, bool helpers, std::size_t* listedAhead = nullptr) {
    TempTree tree;
    MakeTree(tree);
    SearchOptions options;
    options.locationsText = tree.Root();
    options.patternText = c.pattern;
    options.patternMode = c.mode;
    options.searchForFolders = c.folders || c.onlyFolders;
    options.searchOnlyFolders = c.onlyFolders;
    options.matchCase = c.matchCase;
    if (c.sizeFilter) {
        options.searchForSize = true;
        options.sizeFrom = 400;
        options.sizeTo = 2;
        options.sizeToUnit = SizeUnit::Kilobytes;
    }
    if (c.dateFilter) {
        options.searchForDate = true;
        options.dateFrom = {2023, 1, 1, 0, 0, 0};
        options.dateTo = {2024, 1, 1, 0, 0, 0};
    }
    SearchContext context =
        MakeSearchContext(options, ParseNamePattern(options.patternText, options.matchCase),
                          "English", RunExtras{.excludes = c.excludes});
    AheadCount ahead;
    context.seams.beforeOpen = [&ahead](OpenPurpose purpose, std::string_view) {
        if (purpose == OpenPurpose::ListAhead)
            ahead.Note();
        if (purpose == OpenPurpose::ListAhead || purpose == OpenPurpose::ListByWalk)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
    };
    if (!helpers)
        context.seams.mayStartThread = [] { return false; };
    LogSink sink(tree.Root(), c.rowTexts);
    bool held = !helpers;
    bool changed = !c.change;
    sink.onEntry = [&](const std::string& folder) {
        if (!held) {
            held = true;
            ahead.WaitFor(c.ahead);
        }
        if (!changed && folder == "top1/") {
            changed = true;
            ChangeTree(tree);
        }
    };
    RunSearch(context, sink);
    if (listedAhead)
        *listedAhead = ahead.Count();
    return sink.log;
}

// The first line where two logs differ, with its number; empty when they
// are the same.
std::string FirstDifference(const std::string& helped, const std::string& alone) {
    std::size_t line = 1;
    for (std::size_t at = 0;; ++line) {
        const std::size_t end = helped.find('\n', at);
        const std::size_t aloneEnd = alone.find('\n', at);
        if (helped.compare(at, end - at, alone, at, aloneEnd - at) != 0 || end != aloneEnd) {
            const auto text = [at](const std::string& log, std::size_t lineEnd) {
                return at >= log.size() ? std::string("(the end)") : log.substr(at, lineEnd - at);
            };
            return "line " + std::to_string(line) + ": helped \"" + text(helped, end) +
                   "\", alone \"" + text(alone, aloneEnd) + "\"";
        }
        if (end == std::string::npos)
            return {};
        at = end + 1;
    }
}

TEST(WalkRows, RowsPreparedOnHelpersAreThoseOfTheWalkAloneInItsOrder) {
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: nothing is listed ahead";
    const Case cases[] = {
        {.name = "every entry", .pattern = "", .folders = true},
        {.name = "every entry, paths only", .pattern = "", .folders = true, .rowTexts = false},
        {.name = "extension term", .pattern = "*.txt"},
        {.name = "terms, any of them", .pattern = "f1;sub;dangling", .folders = true},
        {.name = "terms, case kept", .pattern = "F1;f2", .matchCase = true},
        {.name = "glob", .pattern = "f[0-2]*", .mode = PatternMode::Wildcards},
        {.name = "regular expression",
         .pattern = "^(f[35]|to-)",
         .mode = PatternMode::RegularExpression,
         .folders = true},
        {.name = "folders only", .pattern = "", .onlyFolders = true},
        {.name = "names excluded",
         .pattern = "",
         .folders = true,
         .excludes = {"*.log", "skip.d"},
         .ahead = 21},
        {.name = "a path excluded",
         .pattern = "*.txt",
         .folders = true,
         .excludes = {"top2/sub1", "*.log"},
         .ahead = 25},
        {.name = "size filter", .pattern = "", .sizeFilter = true},
        {.name = "date filter", .pattern = "", .folders = true, .dateFilter = true},
        {.name = "both filters", .pattern = "*.txt", .sizeFilter = true, .dateFilter = true},
        {.name = "folders replaced, removed and linked while walked",
         .pattern = "",
         .folders = true,
         .change = true},
        {.name = "the same, paths only", .pattern = "", .rowTexts = false, .change = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string alone = Walk(c, false);
        std::size_t listedAhead = 0;
        const std::string helped = Walk(c, true, &listedAhead);
        EXPECT_EQ(FirstDifference(helped, alone), "");
        EXPECT_GT(listedAhead, 0u) << "no folder was listed ahead";
        EXPECT_NE(alone.find("searched "), std::string::npos);
    }
}

// Holds the helper about to list `name` ahead until the walk has read that
// folder itself, and tells the walk when the helper is held.
class HeldLister {
public:
    explicit HeldLister(std::string name) : m_name(std::move(name)) {}

    void BeforeOpen(OpenPurpose purpose, std::string_view name) {
        if (name != m_name)
            return;
        std::unique_lock lock(m_mutex);
        if (purpose == OpenPurpose::ListAhead && !m_walkRead) {
            m_held = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, kHelperTimeout, [this] { return m_walkRead; });
        } else if (purpose == OpenPurpose::ListByWalk) {
            m_walkRead = true;
            m_changed.notify_all();
        }
    }
    // Waits until the helper is held, or the timeout; whether it is.
    bool WaitHeld() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kHelperTimeout, [this] { return m_held; });
    }
    bool WalkRead() {
        const std::lock_guard lock(m_mutex);
        return m_walkRead;
    }

private:
    const std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_walkRead = false;
};

TEST(WalkRows, AFolderWhoseListerIsHeldOffIsReadByTheWalkAndTheLateListingDropped) {
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: nothing is listed ahead";
    // From a warm cache the walk does not wait long for a lister that other
    // work holds off: it reads the folder itself, and what the lister lists
    // of it once it goes on is neither reported nor entered.
    const auto walk = [](bool helpers, bool* held, bool* walkRead) {
        TempTree tree;
        for (const char* top : {"a", "b", "c"})
            for (const char* sub : {"x", "y"})
                for (const char* file : {"f1.txt", "f2.log"})
                    tree.File(std::string(top) + "/" + sub + "/" + file, "data", kOldTime);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree.Root()))
            if (entry.is_directory())
                TempTree::SetTime(entry.path().string(), kOldTime);
        SearchOptions options;
        options.locationsText = tree.Root();
        options.searchForFolders = true;
        SearchContext context = MakeSearchContext(options, ParseNamePattern("", false), "English");
        HeldLister lister("b");
        context.seams.beforeOpen = [&lister](OpenPurpose purpose, std::string_view name) {
            lister.BeforeOpen(purpose, name);
        };
        if (!helpers)
            context.seams.mayStartThread = [] { return false; };
        LogSink sink(tree.Root(), true);
        bool first = true;
        sink.onEntry = [&](const std::string&) {
            if (helpers && first && held)
                *held = lister.WaitHeld();
            first = false;
        };
        RunSearch(context, sink);
        if (walkRead)
            *walkRead = lister.WalkRead();
        return sink.log;
    };
    const std::string alone = walk(false, nullptr, nullptr);
    bool held = false;
    bool walkRead = false;
    const std::string helped = walk(true, &held, &walkRead);
    EXPECT_TRUE(held) << "no helper came to list b ahead";
    EXPECT_TRUE(walkRead) << "the walk did not read b itself";
    EXPECT_EQ(FirstDifference(helped, alone), "");
}

}  // namespace
}  // namespace sorvane
