// The walk reads each folder whole before it goes below it: the rows must
// still come in the depth-first listing order, and a stop must leave no
// folder open.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/directory_walk.h"
#include "platform/fs/directory_listing.h"
#include "recording_sink.h"
#include "support/open_descriptors.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::OpenDescriptors;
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

}  // namespace
}  // namespace sorvane
