// What a run leaves out and how many helpers it takes: excluded entries give
// no row and an excluded folder is never opened, by the walk or by a helper;
// a run capped at one job starts no thread and finds what an uncapped one
// finds, in the same order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/walk/directory_walk.h"
#include "engine/walk/walk_seams.h"
#include "recording_sink.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using ::testing::Not;
using testing::TempTree;
using ::testing::UnorderedElementsAreArray;

// Remembers what the walk excluded.
class ExclusionSink : public testing::RecordingSink {
public:
    void OnReport(const WalkReport& report) override {
        if (report.kind == WalkReport::Kind::kExcluded)
            excluded.emplace_back(report.path);
        else
            RecordingSink::OnReport(report);
    }
    std::vector<std::string> excluded;
};

// A tree with many folders, so that folders are listed ahead, and two large
// folders to leave out: "skip" at the top and "cache" below "keep".
void MakeTree(TempTree& tree) {
    for (int i = 0; i < 80; ++i)
        tree.File("keep/d" + std::to_string(i) + "/needle.txt", "needle");
    for (int i = 0; i < 40; ++i) {
        tree.File("skip/s" + std::to_string(i) + "/needle.txt", "needle");
        tree.File("keep/cache/c" + std::to_string(i) + "/needle.txt", "needle");
    }
    tree.File("top.txt", "needle");
    tree.File("top.tmp", "needle");
}

struct Opened {
    std::mutex mutex;
    std::vector<std::string> names;
};

SearchContext Context(const TempTree& tree, std::vector<std::string> globs, bool content,
                      Opened& opened) {
    SearchOptions options;
    options.locationsText = tree.Root();
    options.searchForFolders = true;
    options.searchContent = content;
    options.contentText = "needle";
    SearchContext context = MakeSearchContext(options, ParseNamePattern("", false), "English",
                                              RunExtras{.excludes = std::move(globs)});
    context.seams.beforeOpen = [&opened](OpenPurpose purpose, std::string_view name) {
        // Looking up what a link leads to opens nothing.
        if (purpose == OpenPurpose::LookUpLink)
            return;
        const std::lock_guard lock(opened.mutex);
        opened.names.emplace_back(name);
    };
    return context;
}

TEST(WalkOptions, ExcludedEntriesGiveNoRowAndExcludedFoldersAreNeverOpened) {
    TempTree tree;
    MakeTree(tree);
    struct Case {
        std::vector<std::string> globs;
        std::vector<std::string> excluded;  // below the root
        std::size_t searched;
    };
    const std::string root = tree.Root();
    // The root holds keep, skip, top.txt and top.tmp; keep 80 folders of a
    // file each and cache, which holds 40 such folders, as skip does.
    const Case cases[] = {
        {{"SKIP", "cache", "*.tmp"}, {"skip", "keep/cache", "top.tmp"}, 2 + 80 + 80},
        {{"keep/cache", "/nowhere/skip"}, {"keep/cache"}, 4 + 80 + 80 + 80},
        {{root + "skip/", "k*/cache"}, {"skip", "keep/cache"}, 3 + 80 + 80},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        std::vector<std::string> unopened;  // the names of what lies in them too
        for (const std::string& path : c.excluded) {
            expected.push_back(root + path);
            const std::string name = path.substr(path.rfind('/') + 1);
            unopened.push_back(name);
            for (int i = 0; i < 40 && name.find('.') == std::string::npos; ++i)
                unopened.push_back(name.substr(0, 1) + std::to_string(i));
        }
        for (const bool content : {false, true}) {
            Opened opened;
            ExclusionSink sink;
            RunSearch(Context(tree, c.globs, content, opened), sink);
            EXPECT_THAT(sink.excluded, UnorderedElementsAreArray(expected)) << c.globs[0];
            EXPECT_EQ(sink.searched, c.searched) << c.globs[0];  // excluded: not searched
            for (const std::string& path : sink.Paths())
                for (const std::string& left : expected)
                    EXPECT_NE(path.rfind(left, 0), 0u) << path;
            // Neither the walk nor a lister ahead nor a content worker opened
            // an excluded folder or anything in it.
            for (const std::string& name : unopened)
                EXPECT_THAT(opened.names, Not(::testing::Contains(name))) << c.globs[0];
            EXPECT_THAT(opened.names, ::testing::Contains("keep"));
            if (content) {
                EXPECT_THAT(opened.names, ::testing::Contains("top.txt"));
            }
        }
    }
}

// A folder left out is not read through a link to it either, whether the
// link comes before or after it in its folder's listing, nor through a link
// from another location, which only the folder's identity tells; the same
// with helpers and with the walk alone.
TEST(WalkOptions, LinksDoNotLeadIntoExcludedFolders) {
    TempTree tree;
    tree.File("loc/real/keep.txt");
    tree.File("loc/real/two/f1.txt");
    tree.File("loc/real/two/sub/f2.txt");
    tree.Link("loc/alink", "real/two");
    tree.Link("loc/zlink", "real/two");
    tree.Link("loc/deep", "real/two/sub");
    tree.Link("other/link", "../loc/real/two");
    tree.File("other/here.txt");
    const std::string root = tree.Root();
    const std::vector<std::string> excluded = {root + "loc/real/two", root + "loc/alink",
                                               root + "loc/zlink", root + "loc/deep",
                                               root + "other/link"};
    const std::vector<std::string> unopened = {"two", "sub", "alink", "zlink", "deep", "link"};
    const std::vector<std::vector<std::string>> globSets = {
        {"real/two"}, {"./real/two/"}, {"two"}, {root + "loc/real/two"}, {"REAL/*o"}};
    for (const std::vector<std::string>& globs : globSets) {
        std::vector<std::vector<std::string>> paths;
        for (const std::size_t jobs : {std::size_t{1}, std::size_t{0}}) {
            Opened opened;
            SearchContext context = Context(tree, globs, false, opened);
            context.options.locationsText = root + "loc;" + root + "other";
            context.maxJobs = jobs;
            ExclusionSink sink;
            RunSearch(context, sink);
            EXPECT_THAT(sink.excluded, UnorderedElementsAreArray(excluded)) << globs[0];
            EXPECT_THAT(sink.Paths(),
                        UnorderedElementsAreArray({root + "loc/real", root + "loc/real/keep.txt",
                                                   root + "other/here.txt"}))
                << globs[0];
            EXPECT_EQ(sink.searched, 3u) << globs[0];
            for (const std::string& name : unopened)
                EXPECT_THAT(opened.names, Not(::testing::Contains(name))) << globs[0];
            paths.push_back(sink.Paths());
        }
        EXPECT_EQ(paths[0], paths[1]) << globs[0];
    }
}

TEST(WalkOptions, OneJobStartsNoThreadAndFindsTheSameRowsInTheSameOrder) {
    TempTree tree;
    MakeTree(tree);
    for (const bool content : {false, true}) {
        Opened openedAlone, openedFree;
        SearchContext alone = Context(tree, {}, content, openedAlone);
        alone.maxJobs = 1;
        int starts = 0;
        alone.seams.mayStartThread = [&starts] {
            ++starts;
            return true;
        };
        testing::RecordingSink aloneSink;
        RunSearch(alone, aloneSink);
        EXPECT_EQ(starts, 0);

        testing::RecordingSink freeSink;
        RunSearch(Context(tree, {}, content, openedFree), freeSink);
        EXPECT_EQ(aloneSink.Paths(), freeSink.Paths());
        EXPECT_EQ(aloneSink.rows, freeSink.rows);
        EXPECT_GT(aloneSink.rows.size(), 100u);
    }
}

}  // namespace
}  // namespace sorvane
