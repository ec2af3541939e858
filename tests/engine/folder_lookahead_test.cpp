#include "engine/walk/folder_lookahead.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/walk/helper_pool.h"
#include "platform/fs/file_status.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using ::testing::ElementsAreArray;
using testing::TempTree;

// What a walk through the lookahead saw: each folder's path and its sorted
// entries, and how many folders it took as listed ahead.
struct Seen {
    std::vector<std::string> folders;
    std::size_t taken = 0;
};

std::string Describe(const std::string& path, FolderEntries entries) {
    std::vector<std::string> names;
    DirectoryEntry entry;
    while (entries.Next(entry))
        if (entry.name != "." && entry.name != "..")
            names.emplace_back(entry.name);
    std::sort(names.begin(), names.end());
    std::string text = path + ":";
    for (const std::string& name : names)
        text += " " + name;
    return text;
}

// Lists the names the listers open, and lets the walk wait until one did.
class ListerOpens {
public:
    void Note(std::string_view name) {
        const std::lock_guard lock(m_mutex);
        m_opened.insert(std::string(name));
        m_changed.notify_all();
    }
    void WaitFor(const std::string& name) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_opened.contains(name); });
    }
    bool Opened(const std::string& name) {
        const std::lock_guard lock(m_mutex);
        return m_opened.contains(name);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_opened;
};

// Walks the folder open at `fd` as the walk does: every subfolder taken as
// listed ahead if it was, else read here and told to the lookahead.
// `gate(name)` runs before each subfolder is taken.
template <typename Gate>
void Walk(FolderLookahead& lookahead, const FolderLookahead::FolderRef& ref, int fd,
          const FolderEntries& entries, const std::string& path, Seen& seen, Gate& gate) {
    seen.folders.push_back(Describe(path, entries));
    FolderEntries children = entries;
    DirectoryEntry entry;
    std::vector<std::string> folders;
    while (children.Next(entry))
        if (entry.kind == EntryKind::Directory && entry.name != "." && entry.name != "..")
            folders.emplace_back(entry.name);
    for (const std::string& name : folders) {
        gate(name);
        ListedFolder listed;
        FolderLookahead::FolderRef child;
        if (lookahead.Take(ref, name, listed, child)) {
            ++seen.taken;
        } else {
            listed.fd = UniqueFd(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
            ASSERT_TRUE(listed.fd);
            ASSERT_TRUE(listed.entries.ReadAll(listed.fd.get()));
            ASSERT_EQ(IdentityOf(listed.fd.get(), listed.identity), 0);
            child = lookahead.Entered(ref, std::move(child), name, listed.fd.get(), listed.identity,
                                      listed.entries);
        }
        Walk(lookahead, child, listed.fd.get(), listed.entries, path + name + "/", seen, gate);
        lookahead.Leave(child);
    }
}

TEST(FolderLookahead, GivesTheWalkEachFolderAsItWouldReadIt) {
    TempTree tree;
    for (const char* file : {"a/x/f", "a/y/g", "b/z/h", "skip/w/k", "top"})
        tree.File(file, "data");
    tree.Folder("c");
    struct Case {
        const char* name;
        bool threads;
        bool skip;       // folders named "skip" are not listed ahead
        bool waitAhead;  // the walk takes a folder only once a lister opened it
        bool paused;     // no listing ahead begins: the walk reads every folder
        std::size_t taken;
    };
    const Case cases[] = {
        {"listed ahead", true, false, true, false, 8},
        {"no thread to be had", false, false, false, false, 0},
        {"a folder skipped is read by the walk", true, true, true, false, 7},
        {"paused", true, false, false, true, 0},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListerOpens opens;
        WalkSeams seams;
        seams.mayStartThread = [&] { return c.threads; };
        seams.beforeOpen = [&](OpenPurpose purpose, std::string_view name) {
            if (purpose == OpenPurpose::ListAhead)
                opens.Note(name);
        };
        Seen seen;
        {
            // Listings that wait for a server: listed ahead from the start.
            HelperPool helpers(4, seams);
            FolderLookahead lookahead(
                helpers, 4, 64, [] { return false; }, seams, true);
            lookahead.Pause(c.paused);
            if (c.skip)
                lookahead.SkipFolders([](std::string_view name) { return name == "skip"; });
            const UniqueFd root(::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY));
            FolderEntries entries;
            ASSERT_TRUE(entries.ReadAll(root.get()));
            FileIdentity identity;
            ASSERT_EQ(IdentityOf(root.get(), identity), 0);
            const FolderLookahead::FolderRef ref = lookahead.Begin(root.get(), identity, entries);
            auto gate = [&](const std::string& name) {
                if (c.waitAhead && !(c.skip && name == "skip"))
                    opens.WaitFor(name);
            };
            Walk(lookahead, ref, root.get(), entries, "/", seen, gate);
            lookahead.Leave(ref);
        }
        std::sort(seen.folders.begin(), seen.folders.end());
        if (expected.empty())
            expected = seen.folders;
        EXPECT_THAT(seen.folders, ElementsAreArray(expected));
        EXPECT_EQ(seen.folders.size(), 9u);
        EXPECT_EQ(seen.taken, c.taken);
        EXPECT_FALSE(opens.Opened("skip") && c.skip);
        EXPECT_FALSE(opens.Opened("a") && (!c.threads || c.paused));
    }
}

}  // namespace
}  // namespace sorvane
