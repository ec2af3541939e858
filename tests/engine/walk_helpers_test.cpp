// The walk's helpers (listers of folders ahead, workers of the content test)
// must find neither more nor other than the walk alone: on a tree changed
// under the walk, the rows are those of a walk without helper threads to
// which the same change is made at the same point. The changes are made
// through the walk's seams, at the moment a test chooses, never by timing.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/walk/directory_walk.h"
#include "engine/walk/walk_seams.h"
#include "platform/fs/directory_listing.h"
#include "platform/fs/unique_fd.h"
#include "platform/fs/usable_processors.h"
#include "recording_sink.h"
#include "support/child_process.h"
#include "support/deep_tree.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::RecordingSink;
using testing::TempTree;
using ::testing::UnorderedElementsAreArray;

constexpr const char* kText = "needle";
// How long a seam holds a thread for a change that may never come: long
// enough for any helper to arrive, short enough that nothing hangs.
constexpr std::chrono::seconds kSeamTimeout{2};

// Keeps what a walk reports, the files it could not open for the content
// test too, and lets a test act on the entries the walk counts.
class WalkSink : public RecordingSink {
public:
    using RecordingSink::RecordingSink;
    void OnEntrySearched(std::string_view directory, std::string_view name) override {
        RecordingSink::OnEntrySearched(directory, name);
        if (onEntry)
            onEntry(directory);
    }
    void OnReport(const WalkReport& report) override {
        if (report.kind == WalkReport::Kind::kFileUnopened)
            unopened.push_back({std::string(report.path) + std::string(report.name), report.error});
        else
            RecordingSink::OnReport(report);
    }

    std::function<void(std::string_view directory)> onEntry;
    std::vector<std::pair<std::string, int>> unopened;
};

enum class Search { Names, Content };

const char* SearchName(Search search) {
    return search == Search::Names ? "name search" : "content search";
}

// Files named "*.txt" below `location`, holding kText for a content search.
SearchOptions Options(const std::string& location, Search search) {
    SearchOptions options;
    options.locationsText = location;
    options.patternText = "*.txt";
    if (search == Search::Content) {
        options.searchContent = true;
        options.contentText = kText;
    }
    return options;
}

// Seams that let no helper thread start: the walk alone, the control.
WalkSeams Serial() {
    WalkSeams seams;
    seams.mayStartThread = [] { return false; };
    return seams;
}

// Runs a search with `seams`. A walk that throws fails the test, keeping the
// rows it gave until then.
void RunWalk(const SearchOptions& options, WalkSeams seams, WalkSink& sink) {
    SearchContext context =
        MakeSearchContext(options, ParseNamePattern(options.patternText, false), "");
    context.seams = std::move(seams);
    try {
        RunSearch(context, sink);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the walk threw: " << error.what();
    }
}

// The rows' paths relative to `location`; a row outside it keeps its full path.
std::vector<std::string> RelativePaths(const WalkSink& sink, const std::string& location) {
    std::vector<std::string> paths;
    for (std::string path : sink.Paths()) {
        if (path.starts_with(location))
            path.erase(0, location.size());
        paths.push_back(std::move(path));
    }
    return paths;
}

// What a search should find below `location` as the tree stands now
// (links to folders followed), relative to it and sorted.
std::vector<std::string> FilesToFind(const std::string& location, Search search) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(
             location, fs::directory_options::follow_directory_symlink)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        if (search == Search::Content) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string data{std::istreambuf_iterator<char>(in), {}};
            if (data.find(kText) == std::string::npos)
                continue;
        }
        files.push_back(entry.path().string().substr(location.size()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The names in the listing of `folder`, in the order the walk visits them.
std::vector<std::string> ListingOrder(const std::string& folder) {
    std::vector<std::string> names;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FolderEntries entries;
    entries.ReadAll(fd);
    ::close(fd);
    DirectoryEntry entry;
    while (entries.Next(entry))
        names.emplace_back(entry.name);
    return names;
}

// The rows a walk reported, in order, and what it could not do: the text two
// walks are compared by.
std::string Describe(const WalkSink& sink) {
    std::string text = std::to_string(sink.rows.size()) + " rows\n";
    for (const std::string& path : sink.Paths())
        text += path + "\n";
    text += "unopened " + std::to_string(sink.unopened.size());
    text += ", unreadable " + std::to_string(sink.unreadable.size());
    text += ", vanished " + std::to_string(sink.vanished.size());
    return text;
}

// Holds the helper threads about to list one of `names` ahead until the
// test has changed the tree, and tells the walk's thread when one is held.
// The walk's own thread is never held: it is the one that makes the change.
class ListingGate {
public:
    ListingGate(std::set<std::string> names, std::thread::id walkThread)
        : m_names(std::move(names)), m_walkThread(walkThread) {}

    void BeforeOpen(OpenPurpose purpose, std::string_view name) {
        if (purpose != OpenPurpose::ListAhead || !m_names.contains(std::string(name)))
            return;
        std::unique_lock lock(m_mutex);
        m_sawListing = true;
        if (m_open || std::this_thread::get_id() == m_walkThread)
            return;
        ++m_held;
        m_changed.notify_all();
        m_changed.wait_for(lock, kSeamTimeout, [this] { return m_open; });
        --m_held;
    }
    // Waits until a helper is held before its listing, or the timeout.
    void WaitHeld() {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, kSeamTimeout, [this] { return m_held > 0; });
    }
    // The tree is changed: the helpers held go on, and none is held again.
    void Open() {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    bool SawListing() {
        const std::lock_guard lock(m_mutex);
        return m_sawListing;
    }

private:
    const std::set<std::string> m_names;
    const std::thread::id m_walkThread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_held = 0;
    bool m_open = false;
    bool m_sawListing = false;
};

// A tree and a change to it, made when the walk counts the first entry of
// `changedFolder`: once a helper is about to list one of `gated` ahead.
struct Scenario {
    std::string location;
    std::string changedFolder;  // as the walk names it, ending with "/"
    std::set<std::string> gated;
    std::function<void()> change;
};

struct Outcome {
    std::vector<std::string> rows;      // relative to the location, in walk order
    std::vector<std::string> expected;  // sorted, from the tree before the change
    bool changed = false;
    bool sawListing = false;
    std::size_t unopened = 0;
};

// Makes the scenario's tree in a folder of its own, searches it with helpers
// or alone, and changes it on the way.
Outcome RunChanged(const std::function<Scenario(TempTree&)>& make, Search search, bool helpers) {
    TempTree tree;
    const Scenario scenario = make(tree);
    Outcome outcome;
    outcome.expected = FilesToFind(scenario.location, search);
    ListingGate gate(scenario.gated, std::this_thread::get_id());
    const bool waitForHelper = helpers && UsableProcessors() > 1;
    WalkSink sink;
    sink.onEntry = [&](std::string_view directory) {
        if (outcome.changed || directory != scenario.changedFolder)
            return;
        outcome.changed = true;
        if (waitForHelper)
            gate.WaitHeld();
        scenario.change();
        gate.Open();
    };
    WalkSeams seams = helpers ? WalkSeams{} : Serial();
    seams.beforeOpen = [&gate](OpenPurpose purpose, std::string_view name) {
        gate.BeforeOpen(purpose, name);
    };
    RunWalk(Options(scenario.location, search), std::move(seams), sink);
    gate.Open();
    outcome.rows = RelativePaths(sink, scenario.location);
    outcome.sawListing = gate.SawListing();
    outcome.unopened = sink.unopened.size();
    return outcome;
}

std::string Numbered(const char* stem, int number, const char* end = "") {
    std::string text = stem;
    text += std::to_string(number);
    text += end;
    return text;
}

// The folder the walk is inside is moved away and a link to a tree outside
// the location put in its place. The outside tree holds folders of the same
// names as the real one, with files that hold the text. A folder of files
// that the pattern passes over comes first, so that a content search has
// resumed listing ahead by the time the walk reaches the changed folder.
Scenario FolderSwappedForLink(TempTree& tree) {
    tree.Folder("loc/p");
    tree.Folder("loc/q");
    std::vector<std::string> order = ListingOrder(tree.Path("loc"));
    const std::string filler = order.at(0);
    const std::string work = order.at(1);
    for (int file = 0; file < 300; ++file)
        tree.File("loc/" + filler + Numbered("/fill", file, ".dat"));
    std::set<std::string> names = {"home", "s0", "s1", "s2"};
    for (const std::string& name : names) {
        tree.File("loc/" + work + "/" + name + "/f0.txt", kText);
        tree.File("loc/" + work + "/" + name + "/f1.txt", "hay");
        tree.File("loc/" + work + "/" + name + "/inner/g.txt", kText);
        tree.File("out/" + name + "/secret.txt", kText);
        tree.File("out/" + name + "/inner/secret.txt", kText);
    }
    const std::string real = tree.Path("loc/" + work);
    const std::string moved = tree.Path("moved");
    const std::string outside = tree.Path("out");
    return {tree.Path("loc/"), real + "/", names, [real, moved, outside] {
                ASSERT_EQ(std::rename(real.c_str(), moved.c_str()), 0);
                ASSERT_EQ(::symlink(outside.c_str(), real.c_str()), 0);
            }};
}

// A link "current" to the first of two releases is pointed at the second
// while the walk is inside it. Both hold folders of the same names.
Scenario LinkRepointed(TempTree& tree) {
    std::set<std::string> names = {"a", "b", "c"};
    for (const std::string& name : names) {
        for (int file = 0; file < 3; ++file)
            tree.File("releases/rel1/" + name + Numbered("/one", file, ".txt"), kText);
        tree.File("releases/rel1/" + name + "/x/one.txt", kText);
        tree.File("releases/rel2/" + name + "/two.txt", kText);
        tree.File("releases/rel2/" + name + "/x/two.txt", kText);
    }
    tree.Link("loc/current", tree.Path("releases/rel1"));
    const std::string link = tree.Path("loc/current");
    const std::string second = tree.Path("releases/rel2");
    return {tree.Path("loc/"), link + "/", names, [link, second] {
                const std::string fresh = link + ".new";
                ASSERT_EQ(::symlink(second.c_str(), fresh.c_str()), 0);
                ASSERT_EQ(std::rename(fresh.c_str(), link.c_str()), 0);
            }};
}

TEST(WalkHelpers, FolderSwappedForALinkLeadsNoHelperOutOfTheLocation) {
    bool sawListing = true;
    for (Search search : {Search::Names, Search::Content}) {
        SCOPED_TRACE(SearchName(search));
        const Outcome helped = RunChanged(FolderSwappedForLink, search, true);
        ASSERT_TRUE(helped.changed);
        EXPECT_THAT(helped.rows, Each(Not(HasSubstr("secret"))));
        EXPECT_THAT(helped.rows, UnorderedElementsAreArray(helped.expected));
        EXPECT_EQ(helped.unopened, 0u);
        sawListing = sawListing && helped.sawListing;
        const Outcome alone = RunChanged(FolderSwappedForLink, search, false);
        EXPECT_EQ(helped.rows, alone.rows);
        EXPECT_EQ(alone.expected, helped.expected);
    }
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: nothing is listed ahead";
    EXPECT_TRUE(sawListing) << "no subfolder of the changed folder was listed ahead";
}

TEST(WalkHelpers, LinkRepointedWhileTheWalkIsInsideKeepsTheFirstTarget) {
    const Outcome helped = RunChanged(LinkRepointed, Search::Names, true);
    ASSERT_TRUE(helped.changed);
    ASSERT_EQ(helped.expected.size(), 3u * 4u);
    EXPECT_THAT(helped.rows, UnorderedElementsAreArray(helped.expected));
    EXPECT_THAT(helped.rows, Each(Not(HasSubstr("two"))));
    const Outcome alone = RunChanged(LinkRepointed, Search::Names, false);
    EXPECT_EQ(helped.rows, alone.rows);
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: nothing is listed ahead";
    EXPECT_TRUE(helped.sawListing) << "no subfolder of the link was listed ahead";
}

// Folders k0..k5 of old files, one of which is moved away and replaced by a
// new folder of the same name holding "new.txt" just before the walk takes
// it: after it was listed ahead, or, walking alone, before it is opened.
// Nested, k0..k2 lie in p0 and k3..k5 in p1.
class ReplacedFolderTest : public ::testing::Test {
protected:
    void SetUp() override { MakeTree(); }

    // The folders in a fresh tree of their own.
    void MakeTree(bool nested = false) {
        m_nested = nested;
        m_tree = std::make_unique<TempTree>();
        for (int folder = 0; folder < 6; ++folder) {
            const std::string name = Place(Numbered("k", folder));
            m_tree->File(name + "/old0.txt");
            m_tree->File(name + "/old1.txt");
            m_tree->File(name + "/sub/old2.txt");
        }
    }

    // The path of the folder kN, or of a name beside it, in the tree.
    std::string Place(const std::string& name) const {
        if (!m_nested)
            return name;
        return (name.back() < '3' ? "p0/" : "p1/") + name;
    }

    // Searches, replacing the first folder taken as listed ahead (helpers)
    // or the folder `replaced` when the walk opens it (alone). Gives the
    // name of the folder replaced. On a share the walk goes into a folder
    // before the answer whether it is still named so comes; that answer is
    // held back until it has entered `heldAnswers` more folders (or
    // kSeamTimeout passed: m_answerTimedOut).
    std::string Run(bool helpers, const std::string& replaced, std::vector<std::string>& rows,
                    bool share = false, int heldAnswers = 0) {
        ListingGate gate({"k0", "k1", "k2", "k3", "k4", "k5"}, std::this_thread::get_id());
        std::string done;
        WalkSeams seams = helpers ? WalkSeams{} : Serial();
        if (share)
            seams.isRemote = [](const std::string&) { return true; };
        std::mutex mutex;
        std::condition_variable taken;
        int takenSince = 0;
        m_answerTimedOut = false;
        seams.beforeOpen = [&](OpenPurpose purpose, std::string_view name) {
            gate.BeforeOpen(purpose, name);
            // Helpers ask; the walk alone writes `done`, under the lock.
            if (purpose == OpenPurpose::AskName && heldAnswers > 0) {
                std::unique_lock lock(mutex);
                if (name == done)
                    m_answerTimedOut = !taken.wait_for(lock, kSeamTimeout,
                                                       [&] { return takenSince >= heldAnswers; });
                return;
            }
            const bool enters =
                purpose == OpenPurpose::TakeListed || purpose == OpenPurpose::ListByWalk;
            if (enters && !done.empty()) {
                const std::lock_guard lock(mutex);
                ++takenSince;
                taken.notify_all();
            }
            const OpenPurpose when = helpers ? OpenPurpose::TakeListed : OpenPurpose::ListByWalk;
            if (purpose != when || !done.empty() || !name.starts_with("k"))
                return;
            if (!replaced.empty() && name != replaced)
                return;
            {
                const std::lock_guard lock(mutex);
                done = std::string(name);
            }
            const std::string path = m_tree->Path(Place(done));
            ASSERT_EQ(std::rename(path.c_str(), m_tree->Path(Place("away-" + done)).c_str()), 0);
            m_tree->File(Place(done) + "/new.txt");
        };
        WalkSink sink;
        bool first = true;
        // A lister has begun the first folder before the walk reaches it:
        // the walk then takes it as listed ahead. A share is listed ahead
        // with one processor too, its listings waiting for the server.
        sink.onEntry = [&](std::string_view) {
            if (std::exchange(first, false) && helpers && (share || UsableProcessors() > 1))
                gate.WaitHeld();
            gate.Open();
        };
        SearchOptions options = Options(m_tree->Root(), Search::Names);
        RunWalk(options, std::move(seams), sink);
        gate.Open();
        rows = RelativePaths(sink, m_tree->Root());
        return done;
    }

    // The rows the walk must give with `replaced` replaced, sorted.
    std::vector<std::string> Expected(const std::string& replaced) const {
        std::vector<std::string> rows;
        for (int folder = 0; folder < 6; ++folder) {
            const std::string name = Place(Numbered("k", folder));
            if (name == Place(replaced)) {
                rows.push_back(name + "/new.txt");
                continue;
            }
            for (const char* file : {"/old0.txt", "/old1.txt", "/sub/old2.txt"})
                rows.push_back(name + file);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::unique_ptr<TempTree> m_tree;
    bool m_nested = false;
    bool m_answerTimedOut = false;
};

TEST_F(ReplacedFolderTest, FolderReplacedAfterItWasListedAheadIsReadAgain) {
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: nothing is listed ahead";
    for (bool share : {false, true}) {
        SCOPED_TRACE(share ? "share" : "local disk");
        MakeTree();
        std::vector<std::string> helpedRows;
        const std::string replaced = Run(true, "", helpedRows, share);
        ASSERT_FALSE(replaced.empty()) << "no folder was taken as listed ahead";
        EXPECT_THAT(helpedRows, UnorderedElementsAreArray(Expected(replaced)));
        EXPECT_THAT(helpedRows, Each(Not(HasSubstr(replaced + "/old"))));
    }
}

TEST_F(ReplacedFolderTest, ShareWalkGoesBackWhenALateAnswerSaysAFolderWasReplaced) {
    // The walk has gone on into later folders when the answer comes: what it
    // found since is dropped, and the rows come as the walk alone gives them.
    std::vector<std::string> helpedRows;
    const std::string replaced = Run(true, "", helpedRows, true, 3);
    ASSERT_FALSE(replaced.empty()) << "no folder was taken as listed ahead";
    std::vector<std::string> aloneRows;
    MakeTree();
    ASSERT_EQ(Run(false, replaced, aloneRows), replaced);
    EXPECT_EQ(helpedRows, aloneRows);
    EXPECT_THAT(helpedRows, UnorderedElementsAreArray(Expected(replaced)));
}

TEST_F(ReplacedFolderTest, ShareWalkGoesBackIntoAFolderItLeftBeforeTheAnswerCame) {
    // The walk leaves p0 and goes on into p1 without waiting for the answer
    // on a folder of p0; when it comes, the walk returns into p0 as it was.
    MakeTree(true);
    std::vector<std::string> helpedRows;
    const std::string replaced = Run(true, "", helpedRows, true, 8);
    ASSERT_FALSE(replaced.empty()) << "no folder was taken as listed ahead";
    EXPECT_FALSE(m_answerTimedOut) << "the walk waited in p0 for the answer";
    std::vector<std::string> aloneRows;
    MakeTree(true);
    ASSERT_EQ(Run(false, replaced, aloneRows), replaced);
    EXPECT_EQ(helpedRows, aloneRows);
    EXPECT_THAT(helpedRows, UnorderedElementsAreArray(Expected(replaced)));
}

TEST_F(ReplacedFolderTest, SerialWalkReadsTheFolderThatReplacedAnother) {
    // The control for the test above: the walk alone sees the new folder.
    std::vector<std::string> rows;
    ASSERT_EQ(Run(false, "k3", rows), "k3");
    EXPECT_THAT(rows, UnorderedElementsAreArray(Expected("k3")));
}

// A chain of `depth` folders named `name` below `root`, each holding the
// file "f.txt" with `text`. Its paths may be far longer than PATH_MAX, so
// it is made and removed one level at a time through descriptors.
class Chain {
public:
    Chain(std::string root, std::size_t depth, std::string name, const std::string& text)
        : m_root(std::move(root)), m_depth(depth), m_name(std::move(name)) {
        int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t level = 0; level < depth && fd >= 0; ++level) {
            ::mkdirat(fd, m_name.c_str(), 0755);
            const int next = ::openat(fd, m_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
            if (fd < 0)
                break;
            const int file = ::openat(fd, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (file < 0 ||
                ::write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                fd = -1;
            if (file >= 0)
                ::close(file);
            m_made = level + 1;
        }
        if (fd >= 0)
            ::close(fd);
    }
    ~Chain() {
        int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::size_t reached = 0;
        for (; reached < m_made && fd >= 0; ++reached) {
            const int next = ::openat(fd, m_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (next < 0)
                break;
            ::close(fd);
            fd = next;
        }
        for (; reached > 0 && fd >= 0; --reached) {
            ::unlinkat(fd, "f.txt", 0);
            const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = parent;
            if (fd >= 0)
                ::unlinkat(fd, m_name.c_str(), AT_REMOVEDIR);
        }
        if (fd >= 0)
            ::close(fd);
    }
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    bool Complete() const { return m_made == m_depth; }

private:
    std::string m_root;
    std::size_t m_depth;
    std::string m_name;
    std::size_t m_made = 0;
};

// Folders of files, half of which hold the text, and a chain 300 folders
// deep with a file holding it at every level.
class LowLimitTest : public ::testing::Test {
protected:
    LowLimitTest() : m_tree(testing::MemoryFolder()) {
        for (int top = 0; top < 12; ++top)
            for (int sub = 0; sub < 3; ++sub)
                for (int file = 0; file < 8; ++file)
                    m_tree.File(
                        Numbered("t", top) + Numbered("/u", sub) + Numbered("/n", file, ".txt"),
                        file % 2 == 0 ? kText : "hay");
        m_tree.Folder("chain");
        m_chain.emplace(m_tree.Path("chain"), 300, "d", kText);
    }

    std::string SearchText(Search search) {
        WalkSink sink;
        RunWalk(Options(m_tree.Root(), search), {}, sink);
        return Describe(sink);
    }

    TempTree m_tree;
    std::optional<Chain> m_chain;
};

TEST_F(LowLimitTest, EveryFileIsFoundInOrderUnderALowLimitOfOpenFiles) {
    ASSERT_TRUE(m_chain->Complete());
    struct Case {
        Search search;
        rlim_t limit;
    };
    for (const Case& c : {Case{Search::Content, 12}, Case{Search::Content, 24},
                          Case{Search::Content, 40}, Case{Search::Names, 8}}) {
        SCOPED_TRACE(std::string(SearchName(c.search)) + " with at most " +
                     std::to_string(c.limit) + " open files");
        WalkSink normal;
        RunWalk(Options(m_tree.Root(), c.search), {}, normal);
        std::vector<std::string> found = RelativePaths(normal, m_tree.Root());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, FilesToFind(m_tree.Root(), c.search));
        ASSERT_EQ(found.size(), c.search == Search::Content ? 144u + 300u : 288u + 300u);

        const std::string limited = testing::RunInChild([&] {
            if (!testing::LowerLimit(RLIMIT_NOFILE, c.limit))
                return std::string("limit not lowered");
            return SearchText(c.search);
        });
        EXPECT_EQ(limited, Describe(normal));
    }
}

// Keeps no rows, only at which level of a chain of folders each was found:
// rows thousands of folders deep would take far more memory than the walk.
class LevelSink : public SearchSink {
public:
    LevelSink(std::size_t rootLength, std::size_t levelLength, std::size_t depth)
        : m_rootLength(rootLength), m_levelLength(levelLength), m_found(depth + 1) {}

    bool StopRequested() const noexcept override { return false; }
    void OnEntrySearched(std::string_view, std::string_view) override {}
    bool NeedsRowTexts() const noexcept override { return false; }
    void OnRowFound(ResultRow&& row) override {
        const std::size_t below = row.directory.size() - m_rootLength;
        const std::size_t level = below / m_levelLength;
        if (row.file != "f.txt" || below % m_levelLength != 0 || level == 0 ||
            level >= m_found.size() || m_found[level])
            ++misplaced;
        else
            m_found[level] = true;
    }
    void OnReport(const WalkReport& report) override {
        if (report.kind == WalkReport::Kind::kFileUnopened)
            ++unopened;
    }

    std::size_t Found() const {
        return static_cast<std::size_t>(std::count(m_found.begin(), m_found.end(), true));
    }

    std::size_t misplaced = 0;
    std::size_t unopened = 0;

private:
    std::size_t m_rootLength;
    std::size_t m_levelLength;
    std::vector<bool> m_found;  // by level, 1 .. depth
};

// Sanitizers slow every copy of the rows' long paths and add memory of their
// own: there the deep tree is shallower and its memory not judged.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(WalkHelpers, DeepContentSearchKeepsItsMemorySmall) {
    // 8,000 levels of 250-byte names: each folder's path is up to 2 MB, so a
    // queue of files that each held a copy of it would take hundreds of MB.
    constexpr std::size_t kDepth = kSanitized ? 600 : 8000;
    const std::string name(250, 'n');
    TempTree tree(testing::MemoryFolder());
    const Chain chain(tree.Root(), kDepth, name, kText);
    ASSERT_TRUE(chain.Complete());
    const std::string root = tree.Root();
    const std::string result = testing::RunInChild([&] {
        // The child starts with what this process holds: only what the
        // search adds to it counts.
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        const long startKilobytes = usage.ru_maxrss;
        LevelSink sink(root.size(), name.size() + 1, kDepth);
        RunSearch(
            MakeSearchContext(Options(root, Search::Content), ParseNamePattern("*.txt", false), ""),
            sink);
        ::getrusage(RUSAGE_SELF, &usage);
        const long addedMegabytes = (usage.ru_maxrss - startKilobytes) / 1024;
        std::ostringstream text;
        text << "found " << sink.Found() << ", misplaced " << sink.misplaced << ", unopened "
             << sink.unopened << ", ";
        if (addedMegabytes < 64 || kSanitized)
            text << "added under 64 MB";
        else
            text << "added " << addedMegabytes << " MB";
        return text.str();
    });
    EXPECT_EQ(result,
              "found " + std::to_string(kDepth) + ", misplaced 0, unopened 0, added under 64 MB");
}

// Folders of folders of files, some holding the text: a tree that nothing
// changes while it is searched.
void MakeQuietTree(TempTree& tree) {
    for (int top = 0; top < 6; ++top) {
        tree.File(Numbered("top", top, "/note.txt"), kText);
        for (int sub = 0; sub < 4; ++sub)
            for (int file = 0; file < 5; ++file)
                tree.File(
                    Numbered("top", top) + Numbered("/sub", sub) + Numbered("/f", file, ".txt"),
                    file % 2 == 0 ? kText : "hay");
    }
}

TEST(WalkHelpers, SerialWalkFindsWhatTheHelpedWalkFinds) {
    TempTree tree;
    MakeQuietTree(tree);
    for (Search search : {Search::Names, Search::Content}) {
        SCOPED_TRACE(SearchName(search));
        WalkSink helped;
        RunWalk(Options(tree.Root(), search), {}, helped);
        WalkSink alone;
        RunWalk(Options(tree.Root(), search), Serial(), alone);
        EXPECT_EQ(helped.rows.size(), search == Search::Names ? 6u * 21u : 6u * 13u);
        EXPECT_EQ(Describe(alone), Describe(helped));
    }
}

TEST(WalkHelpers, HelperThreadsThatCannotStartLeaveTheRowsAsTheyAre) {
    TempTree tree;
    MakeQuietTree(tree);
    struct Case {
        const char* name;
        std::function<bool(unsigned start)> mayStart;  // `start` counts from 0
    };
    const Case cases[] = {
        {"no thread", [](unsigned) { return false; }},
        {"every other thread", [](unsigned start) { return start % 2 == 1; }},
        {"the first thread only", [](unsigned start) { return start == 0; }},
    };
    for (Search search : {Search::Names, Search::Content}) {
        WalkSink normal;
        RunWalk(Options(tree.Root(), search), {}, normal);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(SearchName(search)) + ", " + c.name);
            // In a child: a walk that aborts must not take the tests with it.
            const std::string result = testing::RunInChild([&] {
                auto starts = std::make_shared<std::atomic<unsigned>>(0);
                WalkSeams seams;
                seams.mayStartThread = [starts, &c] { return c.mayStart((*starts)++); };
                WalkSink sink;
                SearchContext context = MakeSearchContext(Options(tree.Root(), search),
                                                          ParseNamePattern("*.txt", false), "");
                context.seams = std::move(seams);
                try {
                    RunSearch(context, sink);
                } catch (const std::exception& error) {
                    return std::string("the walk threw: ") + error.what();
                }
                return Describe(sink);
            });
            EXPECT_EQ(result, Describe(normal));
        }
    }
}

}  // namespace
}  // namespace sorvane

namespace sorvane {
namespace {

// Seams of a walk on a share: every listing waits `delay` for the server.
WalkSeams Share(std::chrono::microseconds delay, std::atomic<int>& threads, bool helpers = true) {
    WalkSeams seams;
    seams.isRemote = [](const std::string&) { return true; };
    seams.beforeOpen = [delay](OpenPurpose purpose, std::string_view) {
        if (purpose != OpenPurpose::TakeListed)
            std::this_thread::sleep_for(delay);
    };
    seams.mayStartThread = [&threads, helpers] {
        threads.fetch_add(1);
        return helpers;
    };
    return seams;
}

TEST(WalkHelpers, ManyRequestsInFlightOnAShareKeepTheWalkOrder) {
    TempTree tree;
    for (int top = 0; top < 12; ++top)
        for (int sub = 0; sub < 6; ++sub)
            for (int file = 0; file < 3; ++file)
                tree.File(
                    Numbered("top", top) + Numbered("/sub", sub) + Numbered("/f", file, ".txt"),
                    file == 1 ? kText : "hay");
    for (Search search : {Search::Names, Search::Content}) {
        SCOPED_TRACE(SearchName(search));
        std::atomic<int> none{0};
        WalkSink alone;
        RunWalk(Options(tree.Root(), search), Share(std::chrono::microseconds(500), none, false),
                alone);
        std::atomic<int> started{0};
        WalkSink helped;
        RunWalk(Options(tree.Root(), search), Share(std::chrono::microseconds(500), started),
                helped);
        EXPECT_EQ(RelativePaths(helped, tree.Root()), RelativePaths(alone, tree.Root()));
        EXPECT_EQ(helped.searched, alone.searched);
        EXPECT_THAT(helped.unreadable, ::testing::IsEmpty());
        // Listings that wait bring more listers than a local disk is given.
        if (search == Search::Names) {
            EXPECT_GT(started.load(), 10);
        }
    }
}

TEST(WalkHelpers, SmallFoldersThatWaitBrieflyForTheDiskAreListedAheadSeveralAtOnce) {
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: nothing is listed ahead";
    // A local tree of small folders whose every listing reads a block from
    // the disk, as a first search does: on a fast disk each waits only tens
    // of microseconds, yet listing ahead spreads the kernel's work on them
    // over the processors, with more than one lister, and finds what the
    // walk alone finds. The block is read past the page cache from a file
    // of its own.
    TempTree scratch;
    const std::string block = scratch.File("block.dat", std::string(std::size_t{64} << 10, 'x'));
    const UniqueFd direct(::open(block.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC));
    if (!direct)
        GTEST_SKIP() << "no reads past the page cache here";
    TempTree tree;
    for (int top = 0; top < 8; ++top)
        for (int sub = 0; sub < 12; ++sub)
            for (int leaf = 0; leaf < 2; ++leaf)
                tree.File(Numbered("top", top) + Numbered("/sub", sub) + Numbered("/leaf", leaf) +
                          "/f.txt");
    // Nothing written back meanwhile slows the reads beyond a fast disk's.
    ::syncfs(direct.get());
    // Each listing ahead by a lister that waited brings one more lister (the
    // walk's own listings ahead bring none). The listers' first kWanted - 1
    // go straight on; their later listings are held, once their block is
    // read, until kWanted listings are in flight together: whether that comes
    // to be depends only on how many listers the walk started, not on how
    // fast threads run or which thread listed what.
    constexpr int kWanted = 5;
    std::mutex mutex;
    std::condition_variable changed;
    bool gated = false;
    bool gateOpen = false;
    const std::thread::id walkThread = std::this_thread::get_id();  // the walk's
    int listedAhead = 0;  // by listers, while the gate is shut
    int inFlight = 0;
    int mostInFlight = 0;
    std::atomic<int> unread{0};
    const auto diskRead = [&](OpenPurpose purpose, std::string_view) {
        if (purpose != OpenPurpose::ListAhead && purpose != OpenPurpose::ListByWalk)
            return;
        constexpr std::size_t kBlock = 4096;
        const std::unique_ptr<void, void (*)(void*)> buffer(std::aligned_alloc(kBlock, kBlock),
                                                            std::free);
        if (::pread(direct.get(), buffer.get(), kBlock, 0) != static_cast<ssize_t>(kBlock))
            unread.fetch_add(1);
        // The device may answer from a cache of its own without the thread
        // ever sleeping: a fast disk's brief wait, made certain.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        std::unique_lock lock(mutex);
        mostInFlight = std::max(mostInFlight, ++inFlight);
        if (purpose == OpenPurpose::ListAhead && gated && !gateOpen &&
            std::this_thread::get_id() != walkThread && ++listedAhead >= kWanted) {
            if (inFlight >= kWanted)
                gateOpen = true;
            // Too few listers to reach kWanted: the walk goes on, and fails below.
            else if (!changed.wait_for(lock, kSeamTimeout, [&] { return gateOpen; }))
                gateOpen = true;
            changed.notify_all();
        }
        --inFlight;
    };
    WalkSeams alone = Serial();
    alone.beforeOpen = diskRead;
    WalkSink serial;
    RunWalk(Options(tree.Root(), Search::Names), std::move(alone), serial);
    ASSERT_EQ(unread.load(), 0) << "the block could not be read: " << std::strerror(errno);
    ASSERT_EQ(mostInFlight, 1);
    listedAhead = 0;
    gated = true;
    WalkSeams helped;
    helped.beforeOpen = diskRead;
    WalkSink sink;
    RunWalk(Options(tree.Root(), Search::Names), std::move(helped), sink);
    EXPECT_EQ(RelativePaths(sink, tree.Root()), RelativePaths(serial, tree.Root()));
    EXPECT_EQ(sink.rows.size(), 8u * 12u * 2u);
    EXPECT_GE(mostInFlight, kWanted);
}

TEST(WalkHelpers, AShareUnderALowLimitOfOpenFilesLosesNothing) {
    TempTree tree;
    for (int top = 0; top < 10; ++top)
        for (int sub = 0; sub < 8; ++sub)
            tree.File(Numbered("top", top) + Numbered("/sub", sub) + "/f.txt", kText);
    for (Search search : {Search::Names, Search::Content}) {
        SCOPED_TRACE(SearchName(search));
        std::atomic<int> threads{0};
        WalkSink plain;
        RunWalk(Options(tree.Root(), search), {}, plain);
        const auto run = [&](rlim_t limit) {
            return testing::RunInChild([&] {
                testing::LowerLimit(RLIMIT_NOFILE, limit);
                WalkSink sink;
                RunWalk(Options(tree.Root(), search),
                        Share(std::chrono::microseconds(300), threads), sink);
                std::string text;
                for (const std::string& path : RelativePaths(sink, tree.Root()))
                    text += path + "\n";
                text += "unreadable " + std::to_string(sink.unreadable.size()) + ", unopened " +
                        std::to_string(sink.unopened.size());
                return text;
            });
        };
        std::string expected;
        for (const std::string& path : RelativePaths(plain, tree.Root()))
            expected += path + "\n";
        expected += "unreadable 0, unopened 0";
        for (rlim_t limit : {16, 48})
            EXPECT_EQ(run(limit), expected) << "limit " << limit;
    }
}

}  // namespace
}  // namespace sorvane

namespace sorvane {
namespace {

// Where the target of each link was looked up: by the walk's own thread or
// by a helper, counted through the seams; and a gate that holds either
// side before it looks one up until the other has looked up `links`. The
// link `slow` is counted by name only, and looked up as from a slow disk
// with `waits`.
class LinkGate {
public:
    enum class Hold { kNone, kWalk, kHelpers };

    LinkGate(Hold hold, std::size_t links, std::thread::id walkThread, std::string slow, bool waits)
        : m_hold(hold),
          m_links(links),
          m_walkThread(walkThread),
          m_slow(std::move(slow)),
          m_waits(waits) {}

    void BeforeLookUp(OpenPurpose purpose, std::string_view name) {
        if (purpose != OpenPurpose::LookUpLink)
            return;
        if (name == m_slow && m_waits)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (m_hold == Hold::kNone || name == m_slow)
            return;
        const bool onWalk = std::this_thread::get_id() == m_walkThread;
        if (onWalk != (m_hold == Hold::kWalk))
            return;
        std::unique_lock lock(m_mutex);
        const std::size_t& other = onWalk ? m_onHelpers : m_onWalk;
        if (!m_changed.wait_for(lock, kSeamTimeout, [&] { return other >= m_links; }))
            m_timedOut = true;
    }
    void LookedUp(std::string_view name, bool onHelper) {
        {
            const std::lock_guard lock(m_mutex);
            if (name != m_slow)
                ++(onHelper ? m_onHelpers : m_onWalk);
            ++m_byName[std::string(name)];
        }
        m_changed.notify_all();
    }

    std::size_t OnWalk() {
        const std::lock_guard lock(m_mutex);
        return m_onWalk;
    }
    std::size_t OnHelpers() {
        const std::lock_guard lock(m_mutex);
        return m_onHelpers;
    }
    bool TimedOut() {
        const std::lock_guard lock(m_mutex);
        return m_timedOut;
    }
    // How many times each link was looked up.
    std::map<std::string, int> ByName() {
        const std::lock_guard lock(m_mutex);
        return m_byName;
    }

private:
    const Hold m_hold;
    const std::size_t m_links;
    const std::thread::id m_walkThread;
    const std::string m_slow;
    const bool m_waits;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_onWalk = 0;
    std::size_t m_onHelpers = 0;
    bool m_timedOut = false;
    std::map<std::string, int> m_byName;
};

TEST(WalkHelpers, LinksLookedUpOnHelpersGiveTheRowsOfTheWalkAlone) {
    // One folder of links: to files beside it (one of them not a ".txt"
    // file, one in a folder named like a file), to a folder outside the
    // location, and one leading nowhere. A location searched before holds
    // one link, whose look-up waits or not: the links of the folder are
    // looked up on helpers only where look-ups wait.
    TempTree tree;
    const std::string slow = "slow.txt";
    tree.Link("first/" + slow, "../out/far.txt");
    constexpr int kToFiles = 12;
    std::set<std::string> names;
    for (int file = 0; file < kToFiles; ++file) {
        tree.File(Numbered("loc/files/t", file, ".txt"), file % 3 == 0 ? "hay" : kText);
        names.insert(tree.Link(Numbered("loc/links/l", file, ".txt"),
                               "../files/" + Numbered("t", file, ".txt")));
    }
    tree.File("loc/files/plain.dat", kText);
    tree.File("loc/files/box.txt/inner.txt", kText);
    tree.File("out/far.txt", kText);
    names.insert(tree.Link("loc/links/plain.txt", "../files/plain.dat"));
    names.insert(tree.Link("loc/links/box.txt", "../files/box.txt"));
    names.insert(tree.Link("loc/links/away", tree.Path("out")));
    names.insert(tree.Link("loc/links/gone.txt", "../files/nothing-here"));
    const std::size_t links = names.size();
    std::set<std::string> linkNames = {slow};
    for (const std::string& path : names)
        linkNames.insert(fs::path(path).filename().string());
    const std::string location = tree.Path("loc");
    const std::string locations = tree.Path("first") + ";" + location;
    const bool helpersMayTakePart = UsableProcessors() > 1;

    struct Case {
        const char* name;
        LinkGate::Hold hold;
        bool waits;  // the first look-up waits
        bool threads;
        std::size_t maxJobs;
        bool onHelpers;  // the folder's links looked up by helpers, else by the walk
    };
    const Case cases[] = {
        // The walk is held at the first link it would look up itself until
        // the helpers have looked up every one: it takes all their answers.
        {"walk held", LinkGate::Hold::kWalk, true, true, 0, helpersMayTakePart},
        // The helpers are held until the walk has looked up every link:
        // a helper that is late holds up no walk.
        {"helpers held", LinkGate::Hold::kHelpers, true, true, 0, false},
        // Look-ups from the page cache: the walk makes them, whatever holds it.
        {"no wait", LinkGate::Hold::kWalk, false, true, 0, false},
        {"no helper thread", LinkGate::Hold::kNone, true, false, 0, false},
        {"one job", LinkGate::Hold::kNone, true, true, 1, false},
    };
    for (Search search : {Search::Names, Search::Content}) {
        SearchOptions options = Options(locations, search);
        WalkSink alone;
        RunWalk(options, Serial(), alone);
        ASSERT_THAT(
            RelativePaths(alone, location),
            ::testing::Contains(search == Search::Names ? "/links/l1.txt" : "/links/l2.txt"));
        ASSERT_THAT(RelativePaths(alone, location), ::testing::Contains("/links/away/far.txt"));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(SearchName(search)) + ", " + c.name);
            // A walk held for helpers that never come would only time out.
            const bool holds = c.hold == LinkGate::Hold::kHelpers || c.onHelpers;
            LinkGate gate(holds ? c.hold : LinkGate::Hold::kNone, links, std::this_thread::get_id(),
                          slow, c.waits);
            WalkSeams seams = c.threads ? WalkSeams{} : Serial();
            seams.beforeOpen = [&gate](OpenPurpose purpose, std::string_view name) {
                gate.BeforeLookUp(purpose, name);
            };
            seams.linkLookedUp = [&gate](std::string_view name, bool onHelper) {
                gate.LookedUp(name, onHelper);
            };
            SearchContext context =
                MakeSearchContext(options, ParseNamePattern(options.patternText, false), "");
            context.seams = std::move(seams);
            context.maxJobs = c.maxJobs;
            WalkSink sink;
            RunSearch(context, sink);
            EXPECT_EQ(Describe(sink), Describe(alone));
            EXPECT_EQ(sink.searched, alone.searched);
            EXPECT_FALSE(gate.TimedOut());
            // Each link looked up once, on the side the case gives.
            const std::map<std::string, int> byName = gate.ByName();
            std::set<std::string> lookedUp;
            for (const auto& [name, times] : byName) {
                EXPECT_EQ(times, 1) << name;
                lookedUp.insert(name);
            }
            EXPECT_EQ(lookedUp, linkNames);
            EXPECT_EQ(gate.OnHelpers(), c.onHelpers ? links : 0u);
            EXPECT_EQ(gate.OnWalk(), c.onHelpers ? 0u : links);
        }
    }
    if (!helpersMayTakePart)
        GTEST_SKIP() << "one processor: no link is looked up on a helper";
}

}  // namespace
}  // namespace sorvane

namespace sorvane {
namespace {

// Counts the look-ups of the links named in `awaited` made on helpers, and
// holds a helper about to look up `held` until Release().
class AheadLinks {
public:
    AheadLinks(std::set<std::string> awaited, std::string held)
        : m_awaited(std::move(awaited)), m_held(std::move(held)) {}

    void BeforeLookUp(OpenPurpose purpose, std::string_view name, bool onWalk) {
        if (purpose != OpenPurpose::LookUpLink || onWalk || name != m_held)
            return;
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, kSeamTimeout, [this] { return m_released; });
    }
    void LookedUp(std::string_view name, bool onHelper) {
        {
            const std::lock_guard lock(m_mutex);
            if (onHelper && m_awaited.contains(std::string(name)))
                m_onHelpers.insert(std::string(name));
        }
        m_changed.notify_all();
    }
    // Waits until a helper has looked up every awaited link; false after
    // the timeout.
    bool WaitAll() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kSeamTimeout,
                                  [this] { return m_onHelpers.size() == m_awaited.size(); });
    }
    void Release() {
        {
            const std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }

private:
    const std::set<std::string> m_awaited;
    const std::string m_held;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_onHelpers;
    bool m_released = false;
};

// Every row with the texts its status gives, and what could not be searched.
std::string DescribeRows(const WalkSink& sink) {
    std::string text;
    for (const ResultRow& row : sink.rows)
        text += row.FullPath() + " [" + row.attribute + "] " + row.size + "\n";
    for (const auto& [path, error] : sink.unreadable)
        text += "unreadable " + path + " " + std::to_string(error) + "\n";
    for (const std::string& path : sink.pseudoSkipped)
        text += "pseudo " + path + "\n";
    for (const auto& [path, error] : sink.unexamined)
        text += "unexamined " + path + " " + std::to_string(error) + "\n";
    return text + "vanished " + std::to_string(sink.vanished.size());
}

TEST(WalkHelpers, LinksOfAFolderListedAheadAreLookedUpOnHelpersBeforeTheWalkComesToIt) {
    // The links of "loc/d", a folder the lookahead lists while the walk is
    // held at the first entry of "loc", each of another kind. A location
    // searched before holds one link whose look-up waits: from then on
    // links go to helpers as soon as their folder is listed. "swap.txt" is
    // pointed from a file to a folder while the walk is held, before any
    // helper looks it up.
    TempTree tree;
    const std::string slow = "slow.txt";
    tree.Link("first/" + slow, "../out/far.txt");
    tree.File("out/far.txt", kText);
    tree.File("loc/files/f.txt", "hay and more hay");
    tree.File("loc/target/inner.txt", kText);
    tree.File("loc/target/deeper/last.txt", kText);
    struct Kind {
        const char* link;
        std::string target;
    };
    const Kind kinds[] = {
        {"folder.txt", "../target"},        // a folder, entered through the link
        {"file.txt", "../files/f.txt"},     // a file
        {"dangling.txt", "../files/none"},  // leads nowhere
        {"loop.txt", "loop.txt"},           // leads to itself
        {"up.txt", ".."},                   // a folder above, entered before
        {"device.txt", "/dev/null"},        // a device file on another device
        {"proc.txt", "/proc"},              // a pseudo file system's folder
        {"swap.txt", "../files/f.txt"},     // replaced while walked
    };
    std::set<std::string> awaited;
    for (const Kind& kind : kinds) {
        tree.Link(std::string("loc/d/") + kind.link, kind.target);
        if (std::string_view(kind.link) != "swap.txt")
            awaited.insert(kind.link);
    }
    const std::string swap = tree.Path("loc/d/swap.txt");
    const std::string target = tree.Path("loc/target");
    const std::string location = tree.Path("loc");
    SearchOptions options = Options(tree.Path("first") + ";" + location, Search::Names);
    options.searchForFolders = true;
    const bool helped = UsableProcessors() > 1;

    // With helpers or alone; the change is made at the same point.
    auto run = [&](bool helpers, bool& allAhead) {
        if (std::filesystem::is_symlink(swap)) {
            std::filesystem::remove(swap);
            tree.Link("loc/d/swap.txt", "../files/f.txt");
        }
        AheadLinks links(awaited, "swap.txt");
        const std::thread::id walkThread = std::this_thread::get_id();
        WalkSink sink;
        bool changed = false;
        allAhead = false;
        sink.onEntry = [&](std::string_view directory) {
            if (changed || directory != location + "/")
                return;
            changed = true;
            if (helpers && helped)
                allAhead = links.WaitAll();
            const std::string fresh = swap + ".new";
            ASSERT_EQ(::symlink(target.c_str(), fresh.c_str()), 0);
            ASSERT_EQ(std::rename(fresh.c_str(), swap.c_str()), 0);
            links.Release();
        };
        WalkSeams seams = helpers ? WalkSeams{} : Serial();
        seams.beforeOpen = [&](OpenPurpose purpose, std::string_view name) {
            if (purpose == OpenPurpose::LookUpLink && name == slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            links.BeforeLookUp(purpose, name, std::this_thread::get_id() == walkThread);
        };
        seams.linkLookedUp = [&links](std::string_view name, bool onHelper) {
            links.LookedUp(name, onHelper);
        };
        RunWalk(options, std::move(seams), sink);
        links.Release();
        EXPECT_TRUE(changed);
        return DescribeRows(sink);
    };
    bool unused = false;
    const std::string alone = run(false, unused);
    EXPECT_THAT(alone, HasSubstr("/d/swap.txt [D"));
    EXPECT_THAT(alone, HasSubstr("/d/folder.txt [D"));
    EXPECT_THAT(alone, HasSubstr("/d/file.txt [ ] 1 KB"));
    EXPECT_THAT(alone, HasSubstr("pseudo "));
    bool allAhead = false;
    EXPECT_EQ(run(true, allAhead), alone);
    if (!helped)
        GTEST_SKIP() << "one processor: nothing is listed ahead";
    EXPECT_TRUE(allAhead) << "the links of the folder listed ahead waited for the walk";
}

}  // namespace
}  // namespace sorvane

namespace sorvane {
namespace {

// Holds every look-up of a link of `names` until `wanted` of them are under
// way at once (or one has waited kSeamTimeout), and keeps the most seen.
class InFlight {
public:
    InFlight(std::set<std::string> names, std::size_t wanted)
        : m_names(std::move(names)), m_wanted(wanted) {}

    void BeforeLookUp(OpenPurpose purpose, std::string_view name) {
        if (purpose != OpenPurpose::LookUpLink || !m_names.contains(std::string(name)))
            return;
        std::unique_lock lock(m_mutex);
        m_most = std::max(m_most, ++m_now);
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, kSeamTimeout,
                                [this] { return m_most >= m_wanted || m_timedOut; }))
            m_timedOut = true;
        m_changed.notify_all();
        --m_now;
    }
    // Waits until `wanted` were under way at once; false after the timeout.
    bool WaitAll() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kSeamTimeout * 2, [this] {
            return m_most >= m_wanted || m_timedOut;
        }) && !m_timedOut;
    }
    std::size_t Most() {
        const std::lock_guard lock(m_mutex);
        return m_most;
    }

private:
    const std::set<std::string> m_names;
    const std::size_t m_wanted;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_now = 0;
    std::size_t m_most = 0;
    bool m_timedOut = false;
};

TEST(WalkHelpers, LinksOfAFolderWhoseLookUpsWaitAreLookedUpAllAtOnce) {
    // A folder listed ahead of the walk whose links' look-ups all wait: a
    // helper about to look one up while others wait behind it starts
    // another, until every one is under way. A location searched before
    // holds one link whose look-up waits, so that links go to helpers.
    TempTree tree;
    tree.Link("first/slow.txt", "../out/far.txt");
    tree.File("out/far.txt", kText);
    constexpr int kLinks = 6;
    std::set<std::string> names;
    for (int link = 0; link < kLinks; ++link) {
        tree.File(Numbered("loc/files/f", link, ".txt"), kText);
        names.insert(fs::path(tree.Link(Numbered("loc/d/l", link, ".txt"),
                                        Numbered("../files/f", link, ".txt")))
                         .filename()
                         .string());
    }
    const std::string location = tree.Path("loc");
    const SearchOptions options = Options(tree.Path("first") + ";" + location, Search::Names);
    WalkSink alone;
    RunWalk(options, Serial(), alone);

    InFlight inFlight(names, kLinks);
    bool allAtOnce = false;
    bool held = false;
    WalkSink sink;
    // The walk waits at the first entry of the location, before it comes to
    // the folder of links.
    sink.onEntry = [&](std::string_view directory) {
        if (held || directory != location + "/")
            return;
        held = true;
        allAtOnce = inFlight.WaitAll();
    };
    WalkSeams seams;
    seams.beforeOpen = [&inFlight](OpenPurpose purpose, std::string_view name) {
        if (purpose == OpenPurpose::LookUpLink && name == "slow.txt")
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        inFlight.BeforeLookUp(purpose, name);
    };
    RunWalk(options, std::move(seams), sink);
    EXPECT_EQ(Describe(sink), Describe(alone));
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: nothing is listed ahead";
    EXPECT_TRUE(held);
    EXPECT_TRUE(allAtOnce) << "at most " << inFlight.Most() << " look-ups at once";
    EXPECT_EQ(inFlight.Most(), std::size_t{kLinks});
}

}  // namespace
}  // namespace sorvane
