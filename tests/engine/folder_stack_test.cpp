/*
 * Exercises a stack of nested open folders on real directory trees, counting the process's open
 * descriptors to see what the stack holds. Each test opens a location, hands its descriptor to the
 * stack and goes down by name; the descent helper opens a child, pushes it and reads its listing,
 * and the identity it returns is compared later when the level is on top again. The tests cover
 * coming back up through a very deep chain, taking levels off and putting them back, and the
 * stricter way of opening a child that refuses links and other mounts.
 */
#include "engine/walk/folder_stack.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/deep_tree.h"
#include "support/open_descriptors.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::DeepTree;
using testing::OpenDescriptors;
using testing::TempTree;

// Device and inode together tell folders apart, so a level that was closed and opened again can be
// compared with what it was, though its descriptor number may differ.
FileIdentity IdentityOf(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    return {st.st_dev, st.st_ino};
}

// Goes down `name` from the top and reads the new level's entries whole.
FileIdentity Descend(FolderStack& stack, const char* name) {
    UniqueFd opened = stack.OpenChild(name);
    // The number is taken before the move below hands ownership to the stack; the identity and the
    // reading loop still need it.
    const int fd = opened.get();
    EXPECT_GE(fd, 0) << stack.Path() << name;
    const FileIdentity identity = IdentityOf(fd);
    stack.Push(std::move(opened), identity, name);
    while (stack.Top().entries.ReadMore(fd) == ListingRead::More) {
    }
    return identity;
}

TEST(FolderStack, ComesBackUpThroughClosedLevelsPastLinksAndLongPaths) {
    // 2,100 levels make a path longer than PATH_MAX; the link at the bottom
    // leads to another chain, whose ".." is not the level it was reached from.
    TempTree tree(testing::MemoryFolder());
    tree.Folder("a");
    tree.Folder("other");
    const DeepTree first(tree.Path("a"), 2100);
    const DeepTree second(tree.Path("other"), 100);
    ASSERT_TRUE(first.Complete() && second.Complete());
    const int bottom = first.OpenBottom();
    ASSERT_EQ(::symlinkat(tree.Path("other").c_str(), bottom, "e"), 0);
    // Counted with `bottom` already open, as it stays open past the last comparison.
    const std::size_t before = OpenDescriptors();

    FolderStack stack;
    const int location = ::open(tree.Path("a").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Index 0 is the location and index n the folder n levels below it: 2100 is the first chain's
    // bottom, 2101 the folder behind the link, 2201 the last.
    std::vector<FileIdentity> levels{IdentityOf(location)};
    stack.PushLocation(UniqueFd(location), levels[0], tree.Path("a"));
    while (stack.Top().entries.ReadMore(location) == ListingRead::More) {
    }
    for (int i = 0; i < 2100; ++i)
        levels.push_back(Descend(stack, "d"));
    levels.push_back(Descend(stack, "e"));
    for (int i = 0; i < 100; ++i)
        levels.push_back(Descend(stack, "d"));
    EXPECT_LE(OpenDescriptors(), before + FolderStack::kMaxOpenFolders);

    // No entry was handed out: every level is returned to, and must be the same folder.
    for (std::size_t depth = levels.size() - 1; depth > 0; --depth) {
        // At depth 2101 this leaves the link's target, whose ".." is the tree's root and not the
        // first chain's bottom, so following ".." there would fail the identity check.
        ASSERT_EQ(stack.Pop(), 0) << depth;
        ASSERT_EQ(IdentityOf(stack.Top().fd.get()), levels[depth - 1]) << depth;
        // Each name is one letter and a slash, the link "e" included: at depth 3 the top is two
        // levels down and the path ends in "/d/d/", 1 + 4 bytes after the location.
        const std::size_t expected = tree.Path("a").size() + 1 + 2 * (depth - 1);
        ASSERT_EQ(stack.Path().size(), expected) << depth;
    }
    EXPECT_EQ(stack.Pop(), 0);
    EXPECT_TRUE(stack.Empty());
    EXPECT_EQ(OpenDescriptors(), before);
    ::unlinkat(bottom, "e", 0);
    ::close(bottom);
}

TEST(FolderStack, FoldersDetachedAreAttachedBackAsTheyWere) {
    TempTree tree;
    tree.File("a/b/c/f.txt");
    tree.File("a/b/g.txt");
    tree.File("a/h.txt");
    const std::size_t before = OpenDescriptors();
    FolderStack stack;
    const int location = ::open(tree.Path("a").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    stack.PushLocation(UniqueFd(location), IdentityOf(location), tree.Path("a"));
    while (stack.Top().entries.ReadMore(location) == ListingRead::More) {
    }
    DirectoryEntry entry;
    while (stack.Top().entries.Next(entry) && entry.name != "b") {
    }
    // The position just past "b", where the listing of "a" has to go on once "b" is done.
    const std::size_t afterB = stack.Top().entries.Position();
    const FileIdentity b = Descend(stack, "b");
    const FileIdentity c = Descend(stack, "c");
    EXPECT_EQ(stack.Top().resumeInParent, 0u) << "c was entered before any entry of b";
    EXPECT_EQ(stack.At(1).resumeInParent, afterB);

    std::string cName, bName;
    // Detaching takes the top level, so "c" comes off before "b", and they are attached in the
    // opposite order.
    FolderLevel cLevel = stack.Detach(cName);
    FolderLevel bLevel = stack.Detach(bName);
    EXPECT_EQ(cName, "c");
    EXPECT_EQ(bName, "b");
    EXPECT_EQ(stack.Depth(), 1u);
    EXPECT_EQ(stack.Path(), tree.Path("a") + "/");
    // One descriptor is the location's, still in the stack; the other two belong to `cLevel` and
    // `bLevel`.
    EXPECT_EQ(OpenDescriptors(), before + 3) << "detached folders keep their descriptors";

    stack.Attach(std::move(bLevel), bName);
    stack.Attach(std::move(cLevel), cName);
    EXPECT_EQ(stack.Path(), tree.Path("a") + "/b/c/");
    EXPECT_EQ(IdentityOf(stack.Top().fd.get()), c);
    // The listing read before the detach came back with its level, still at its start.
    ASSERT_TRUE(stack.Top().entries.Next(entry));
    EXPECT_EQ(entry.name, "f.txt");
    // Two levels remain, "a" and "b".
    ASSERT_EQ(stack.PopTo(2), 0);
    EXPECT_EQ(IdentityOf(stack.Top().fd.get()), b);
    stack.Clear();
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(FolderStack, OpensOnItsMountOnlyAFolderNamedDirectly) {
    TempTree tree;
    tree.File("a/d/f.txt");
    tree.Link("a/link", "d");
    tree.Folder("a/m");
    // A mount where this may mount; without one, the rest still holds.
    const bool mounted = ::mount("tmpfs", tree.Path("a/m").c_str(), "tmpfs", 0, "size=64k") == 0;
    FolderStack stack;
    const int location = ::open(tree.Path("a").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    stack.PushLocation(UniqueFd(location), IdentityOf(location), tree.Path("a"));

    UniqueFd d = stack.OpenChildOnMount("d");
    ASSERT_TRUE(d) << std::strerror(errno);
    FolderEntries entries;
    ASSERT_TRUE(entries.ReadAll(d.get()));
    EXPECT_EQ(entries.SelfInode(), IdentityOf(d.get()).inode) << "the listing's \".\"";
    EXPECT_EQ(IdentityOf(d.get()).device, IdentityOf(location).device);

    // The link is refused although it leads to "d", a folder that opens under its own name.
    const std::pair<const char*, int> refused[] = {{"link", ELOOP}, {"missing", ENOENT}};
    for (const auto& [name, error] : refused) {
        // Cleared so that an error left from an earlier call cannot pass for the expected one.
        errno = 0;
        EXPECT_FALSE(stack.OpenChildOnMount(name)) << name;
        EXPECT_EQ(errno, error) << name;
    }
    if (mounted) {
        errno = 0;
        EXPECT_FALSE(stack.OpenChildOnMount("m"));
        EXPECT_EQ(errno, EXDEV);
        EXPECT_TRUE(stack.OpenChild("m")) << "the mount is opened the usual way";
        ::umount2(tree.Path("a/m").c_str(), MNT_DETACH);
    }
}

}  // namespace
}  // namespace sorvane
