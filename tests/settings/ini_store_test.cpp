#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fs/file_text.h"
#include "settings/ini/settings_store.h"
#include "support/scratch_tmpfs.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

// A file that cannot be opened gives an empty string too, so comparing with "" does not prove that
// the file exists.
std::string Content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Sorted because directory_iterator has no fixed order. Names with a leading dot are listed as
// well, so a temporary file left behind shows up.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Lets writes fail past `bytes` of file size with EFBIG, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Going past the limit raises SIGXFSZ, which ends the process by default. Only when the
        // signal is ignored does the write fail with EFBIG.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered. With the hard limit unchanged, the destructor can raise
        // it again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the handler, so no write can meet the small limit while the
        // signal would end the process.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST(ReplaceFileAtomically, ReplacesWholeKeepsModeAndLeavesNoTemporaryFile) {
    TempTree tree;
    const std::string path = tree.File("a.qvr", "old");
    ::chmod(path.c_str(), 0640);
    EXPECT_EQ(ReplaceFileAtomically(path, "new\r\n"), 0);
    EXPECT_EQ(Content(path), "new\r\n");
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The mask drops the file type bits; 0640 was set before the call and must outlast it.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(tree.Root()), std::vector<std::string>{"a.qvr"});

    EXPECT_EQ(ReplaceFileAtomically(tree.Path("fresh.qvr"), "x"), 0);
    EXPECT_EQ(Content(tree.Path("fresh.qvr")), "x");
}

// A dotfile link (settings kept in another folder) must stay a link.
TEST(ReplaceFileAtomically, WritesThroughASymbolicLink) {
    TempTree tree;
    const std::string target = tree.File("real/Sorvane.ini", "old");
    const std::string link = tree.Link("Sorvane.ini", target);
    EXPECT_EQ(ReplaceFileAtomically(link, "new"), 0);
    // is_symlink looks at the link itself, so a plain file put in its place would fail here even
    // with the right content.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Content(target), "new");
    EXPECT_EQ(Names(tree.Path("real")), std::vector<std::string>{"Sorvane.ini"});
}

// A write that fails half way (disk full) must leave the old file whole and
// no temporary file behind.
TEST(ReplaceFileAtomically, FailedWriteLeavesTheOldFileAndNoTemporary) {
    TempTree tree;
    const std::string path = tree.File("a.qvr", "old content");
    {
        // The limit holds for the whole process, so the block ends it before the rest of the test
        // makes more files.
        FileSizeLimit limit(100);
        EXPECT_EQ(ReplaceFileAtomically(path, std::string(5000, 'x')), EFBIG);
    }
    EXPECT_EQ(Content(path), "old content");
    EXPECT_EQ(Names(tree.Root()), std::vector<std::string>{"a.qvr"});

    tree.Folder("folder.qvr");
    // A folder in the way and a missing parent folder are both errors. The list of names below
    // shows that the parent is not created, unlike on the first save of a SettingsStore.
    EXPECT_NE(ReplaceFileAtomically(tree.Path("folder.qvr"), "x"), 0);
    EXPECT_NE(ReplaceFileAtomically(tree.Path("missing/a.qvr"), "x"), 0);
    EXPECT_EQ(Names(tree.Root()), (std::vector<std::string>{"a.qvr", "folder.qvr"}));
}

// A file written in parts (an export of many rows) shows nothing of them
// until it is committed, and nothing at all when it is dropped uncommitted.
TEST(FileReplacement, PartsAppearWholeOnCommitAndNotAtAllWithout) {
    TempTree tree;
    const std::string path = tree.File("rows.csv", "old");
    {
        FileReplacement dropped(path);
        dropped.Write("a,");
        dropped.Write("b\r\n");
        EXPECT_EQ(dropped.Error(), 0);
    }
    EXPECT_EQ(Content(path), "old");
    EXPECT_EQ(Names(tree.Root()), std::vector<std::string>{"rows.csv"});

    FileReplacement written(path);
    written.Write("a,");
    EXPECT_EQ(Content(path), "old");
    written.Write("b\r\n");
    EXPECT_EQ(written.Commit(), 0);
    EXPECT_EQ(Content(path), "a,b\r\n");
    EXPECT_EQ(Names(tree.Root()), std::vector<std::string>{"rows.csv"});

    FileReplacement nowhere(tree.Path("missing/rows.csv"));
    EXPECT_EQ(nowhere.Error(), ENOENT);
    nowhere.Write("x");
    EXPECT_EQ(nowhere.Commit(), ENOENT);
}

TEST(ReadWholeFile, TellsMissingFromUnreadable) {
    TempTree tree;
    std::string content = "stale";
    EXPECT_EQ(ReadWholeFile(tree.File("a", "abc"), content, 10), 0);
    EXPECT_EQ(content, "abc");
    EXPECT_EQ(ReadWholeFile(tree.Path("none"), content, 10), ENOENT);
    EXPECT_EQ(ReadWholeFile(tree.Folder("dir"), content, 10), EINVAL);
    // One byte over the limit of 10 gives EFBIG and an empty content, not the first ten bytes.
    EXPECT_EQ(ReadWholeFile(tree.File("big", std::string(11, 'x')), content, 10), EFBIG);
    EXPECT_EQ(content, "");
}

TEST(SettingsStore, PathFollowsXdgConfigHomeThenHome) {
    struct Case {
        const char* config;
        const char* home;
        std::string path;
    };
    // An empty or relative XDG_CONFIG_HOME counts as not set, so the path is built from HOME. With
    // neither variable the path is empty.
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/Kelmaris/Sorvane.ini"},
        {nullptr, "/home/u", "/home/u/.config/Kelmaris/Sorvane.ini"},
        {"", "/home/u", "/home/u/.config/Kelmaris/Sorvane.ini"},
        {"relative", "/home/u", "/home/u/.config/Kelmaris/Sorvane.ini"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv config("XDG_CONFIG_HOME", c.config);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(SettingsStore::DefaultPath(), c.path);
    }
}

TEST(SettingsStore, FirstSaveCreatesThePrivateFolderAndTheFile) {
    TempTree tree;
    SettingsStore store(tree.Path("config/Kelmaris/Sorvane.ini"));
    store.Load();
    // A missing file leaves the store writable, since there is nothing a save could destroy.
    EXPECT_TRUE(store.Writable());
    store.Document().SetNumber("Rect", "RectX", 4);
    EXPECT_EQ(store.Save(), 0);
    EXPECT_EQ(Content(store.Path()), "[Rect]\r\nRectX=4\r\n");
    struct stat st {};
    ::stat(tree.Path("config/Kelmaris").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    SettingsStore again(store.Path());
    again.Load();
    EXPECT_EQ(again.Document().Number("Rect", "RectX", 0), 4);
}

// A damaged file gives defaults, is kept beside byte for byte, and from then
// on the store is written as usual: the user's later changes are not lost.
TEST(SettingsStore, DamagedFileIsKeptBesideOnceAndTheStoreWrittenAgain) {
    // The cases are zero bytes at the end, a line without =, a last line cut short and a byte that
    // is not valid UTF-8. The first needs its length, 17 characters of text plus 4 zero bytes,
    // because a string made from the literal alone would stop at the first zero.
    const std::string damaged[] = {
        std::string("[Rect]\r\nRectX=9\r\n\0\0\0\0", 21),
        "[Rect]\r\nRectX=9\r\nthis is no ini line\r\n",
        "[Rect]\r\nRectX=9\r\nRect",
        "[Settings]\r\nLanguage=\xE9\r\n",
    };
    for (const std::string& text : damaged) {
        TempTree tree;
        const std::string path = tree.File("Kelmaris/Sorvane.ini", text);
        SettingsStore store(path);
        store.Load();
        EXPECT_EQ(store.FoundDamage(), SettingsStore::Damage::KeptCopy);
        EXPECT_EQ(store.DamagedCopy(), path + ".damaged");
        EXPECT_EQ(Content(path + ".damaged"), text);
        EXPECT_TRUE(store.Writable());
        // The intact line RectX=9 is not used either: one bad spot makes the whole file count as
        // damaged.
        EXPECT_EQ(store.Document().Number("Rect", "RectX", 0), 0);
        store.Document().SetNumber("Rect", "RectX", 1);
        EXPECT_EQ(store.Save(), 0);
        EXPECT_EQ(Content(path), "[Rect]\r\nRectX=1\r\n");

        // A second store acts as the next start of the program: it finds the file just saved,
        // reports no damage and leaves the kept copy as it is.
        SettingsStore next(path);
        next.Load();
        EXPECT_EQ(next.FoundDamage(), SettingsStore::Damage::None) << "told once";
        EXPECT_EQ(next.Document().Number("Rect", "RectX", 0), 1);
        EXPECT_EQ(Content(path + ".damaged"), text);
    }
}

// An older kept copy is never written over: the same bytes use it again,
// other bytes go under the next free name, and with no free name left the
// damaged file itself is left alone.
TEST(SettingsStore, KeptCopiesAreNeverWrittenOver) {
    TempTree tree;
    const std::string path = tree.File("Sorvane.ini", "broken one");
    tree.File("Sorvane.ini.damaged", "older damage");
    SettingsStore store(path);
    store.Load();
    // The plain name is taken by other bytes, so the copy goes under the first numbered name,
    // which ends in 2.
    EXPECT_EQ(store.DamagedCopy(), path + ".damaged.2");
    EXPECT_EQ(Content(path + ".damaged"), "older damage");
    EXPECT_EQ(Content(path + ".damaged.2"), "broken one");

    // Load leaves the damaged file in place, so a second Load meets the same damage again.
    store.Load();
    EXPECT_EQ(store.DamagedCopy(), path + ".damaged.2") << "the same bytes: no third copy";
    EXPECT_EQ(Names(tree.Root()).size(), 3u);

    // Fills the names up to .damaged.9, so none of the nine is free or holds the bytes of "broken
    // two".
    for (int i = 3; i <= 9; ++i)
        tree.File("Sorvane.ini.damaged." + std::to_string(i), "other");
    tree.File("Sorvane.ini", "broken two");
    store.Load();
    EXPECT_EQ(store.FoundDamage(), SettingsStore::Damage::NotKept);
    // The damaged file is now the only copy of its bytes, so saving is refused.
    EXPECT_FALSE(store.Writable());
    EXPECT_NE(store.Save(), 0);
    EXPECT_EQ(Content(path), "broken two");
}

// A file that cannot be read for another reason may still hold the user's
// settings: defaults, and the file is never written over.
TEST(SettingsStore, UnreadableFileGivesDefaultsAndIsNeverWritten) {
    TempTree tree;
    const std::string folder = tree.Folder("Kelmaris/Sorvane.ini");
    SettingsStore store(folder);
    store.Load();
    EXPECT_EQ(store.FoundDamage(), SettingsStore::Damage::None);
    EXPECT_FALSE(store.Writable());
    EXPECT_NE(store.Save(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file: no permission case";
    const std::string path = tree.File("locked/Sorvane.ini", "[Rect]\r\nRectX=9\r\n");
    ::chmod(path.c_str(), 0);
    SettingsStore locked(path);
    locked.Load();
    EXPECT_FALSE(locked.Writable());
    EXPECT_EQ(locked.Save(), EACCES) << "the reason it was not read";
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(Content(path), "[Rect]\r\nRectX=9\r\n");
}

// Only this program's own temporaries of the store's file, and only old
// ones, are removed: a young one may be a save under way in another window.
TEST(SettingsStore, LoadRemovesStaleTemporaryFilesOfTheStore) {
    TempTree tree;
    // A minute past the limit, so the time the test takes cannot change the outcome.
    const std::int64_t old = std::time(nullptr) - SettingsStore::kStaleTemporarySeconds - 60;
    const std::int64_t young = std::time(nullptr) - 60;
    struct Case {
        const char* name;
        std::int64_t mtime;
        bool removed;
    };
    // A temporary name is a dot, the store's file name, another dot and exactly six letters or
    // digits. The ones that stay have seven characters, a hyphen, another file's name, no leading
    // dot, or are only a minute old.
    const Case cases[] = {
        {".Sorvane.ini.a1B2c3", old, true},    {".Sorvane.ini.XXXXXX", old, true},
        {".Sorvane.ini.a1B2c3x", old, false},  {".Sorvane.ini.a1-2c3", old, false},
        {".Other.ini.a1B2c3", old, false},     {"Sorvane.ini.a1B2c3", old, false},
        {".Sorvane.ini.young1", young, false},
    };
    for (const Case& c : cases)
        tree.File(std::string("cfg/") + c.name, "partial", c.mtime);
    // "folder" has six letters, so name and age both fit; it stays because it is a folder.
    tree.Folder("cfg/.Sorvane.ini.folder");
    TempTree::SetTime(tree.Path("cfg/.Sorvane.ini.folder"), old);
    SettingsStore store(tree.Path("cfg/Sorvane.ini"));
    store.Load();
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(tree.Path(std::string("cfg/") + c.name)), !c.removed)
            << c.name;
    EXPECT_TRUE(std::filesystem::exists(tree.Path("cfg/.Sorvane.ini.folder")));
}

// A file far larger than any store is damaged: it is set aside under the
// next free name by renaming (a copy of gigabytes would fill the disk), and
// the store starts afresh.
TEST(SettingsStore, OversizedFileIsRenamedAsideNeverCopied) {
    TempTree tree;
    const std::string path = tree.File("Sorvane.ini");
    ASSERT_EQ(::truncate(path.c_str(), 16 * 1024 * 1024 + 1), 0);
    tree.File("Sorvane.ini.damaged", "older damage");
    struct stat before {};
    ::stat(path.c_str(), &before);
    SettingsStore store(path);
    store.Load();
    EXPECT_EQ(store.FoundDamage(), SettingsStore::Damage::KeptCopy);
    EXPECT_EQ(store.DamagedCopy(), path + ".damaged.2");
    struct stat kept {};
    ASSERT_EQ(::stat(store.DamagedCopy().c_str(), &kept), 0);
    EXPECT_EQ(kept.st_ino, before.st_ino) << "renamed, not copied";
    EXPECT_EQ(Content(path + ".damaged"), "older damage");
    EXPECT_TRUE(store.Writable());
    EXPECT_EQ(store.Save(), 0);
    EXPECT_EQ(Content(path), "");

    // Exactly 16 MB is still read.
    const std::string limit = tree.File("limit/Sorvane.ini");
    ASSERT_EQ(::truncate(limit.c_str(), 16 * 1024 * 1024), 0);
    SettingsStore atLimit(limit);
    atLimit.Load();
    EXPECT_EQ(atLimit.DamagedCopy(), limit + ".damaged") << "NUL bytes: damaged, kept by copy";
    EXPECT_TRUE(std::filesystem::exists(limit));
}

// The settings folder on a tmpfs of the test's own, filled up or mounted
// read-only after the store's files were put there: what Load finds, what
// Save answers, and what is on the disk afterwards.
TEST(SettingsStore, FullOrReadOnlyDiskFailsTheSaveWithItsReasonAndKeepsTheFile) {
    enum class Disk { Full, ReadOnly };
    struct Case {
        const char* fixture;
        Disk disk;
        bool oversized;  // the store's file larger than 16 MB
        std::string expected;
    };
    const std::string noSpace = std::strerror(ENOSPC);
    const std::string readOnly = std::strerror(EROFS);
    const Case cases[] = {
        {"full disk", Disk::Full, false,
         "damage 0 writable 1 | save " + noSpace + " | Sorvane.ini=[Rect]\r\nRectX=9\r\n"},
        {"read-only disk", Disk::ReadOnly, false,
         "damage 0 writable 1 | save " + readOnly + " | Sorvane.ini=[Rect]\r\nRectX=9\r\n"},
        // Renaming needs no free block: the file is set aside all the same.
        {"full disk, oversized store", Disk::Full, true,
         "damage 1 writable 1 | save " + noSpace + " | Sorvane.ini.damaged=16777217 bytes"},
        // Left alone, and announced as such: Save refuses without trying.
        {"read-only disk, oversized store", Disk::ReadOnly, true,
         "damage 2 writable 0 | save " + std::string(std::strerror(EPERM)) +
             " | Sorvane.ini=16777217 bytes"},
    };
    for (const Case& c : cases) {
        const std::string outcome = testing::RunWithOwnMounts([&] {
            TempTree tree;
            const std::string folder = tree.Folder("config");
            const testing::ScratchTmpfs disk(folder, 256 * 1024);
            if (!disk.Mounted())
                return std::string(testing::kNoOwnMounts) + disk.Reason();
            const std::string path =
                tree.File("config/Kelmaris/Sorvane.ini", "[Rect]\r\nRectX=9\r\n");
            if (c.oversized && ::truncate(path.c_str(), 16 * 1024 * 1024 + 1) != 0)
                return std::string("no oversized file");
            if (!(c.disk == Disk::Full ? disk.Fill() : disk.MakeReadOnly()))
                return std::string("the disk could not be made full or read-only");
            SettingsStore store(path);
            store.Load();
            std::string text = "damage " + std::to_string(static_cast<int>(store.FoundDamage())) +
                               " writable " + std::to_string(store.Writable());
            store.Document().SetNumber("Rect", "RectX", 1);
            text += " | save " + std::string(std::strerror(store.Save()));
            for (const std::string& name : Names(tree.Path("config/Kelmaris"))) {
                const std::string content = Content(tree.Path("config/Kelmaris/" + name));
                text +=
                    " | " + name + "=" +
                    (content.size() > 100 ? std::to_string(content.size()) + " bytes" : content);
            }
            return text;
        });
        if (outcome.rfind(testing::kNoOwnMounts, 0) == 0)
            GTEST_SKIP() << "no tmpfs can be mounted here (" << outcome << ")";
        EXPECT_EQ(outcome, c.expected) << c.fixture;
    }
}

TEST(SettingsStore, RemovingTheHistoryReachesTheFileAtOnceAndKeepsTheRest) {
    TempTree tree;
    const std::string path = tree.File(
        "Sorvane.ini", "[MRUList]\r\nFileList00=a\r\nFileListCount=1\r\n[Rect]\r\nRectX=3\r\n");
    SettingsStore store(path);
    store.Load();
    // The section is found in any case, and the file changes without a call to Save.
    EXPECT_EQ(store.RemoveSection("mrulist"), 0);
    EXPECT_EQ(Content(path), "[Rect]\r\nRectX=3\r\n");
    EXPECT_EQ(store.RemoveSection("MRUList"), 0) << "nothing left to remove";
}

}  // namespace
}  // namespace sorvane
