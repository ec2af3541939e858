#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fs/file_text.h"
#include "settings/ini/settings_store.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

std::string Content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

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
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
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
        FileSizeLimit limit(100);
        EXPECT_EQ(ReplaceFileAtomically(path, std::string(5000, 'x')), EFBIG);
    }
    EXPECT_EQ(Content(path), "old content");
    EXPECT_EQ(Names(tree.Root()), std::vector<std::string>{"a.qvr"});

    tree.Folder("folder.qvr");
    EXPECT_NE(ReplaceFileAtomically(tree.Path("folder.qvr"), "x"), 0);
    EXPECT_NE(ReplaceFileAtomically(tree.Path("missing/a.qvr"), "x"), 0);
    EXPECT_EQ(Names(tree.Root()), (std::vector<std::string>{"a.qvr", "folder.qvr"}));
}

TEST(ReadWholeFile, TellsMissingFromUnreadable) {
    TempTree tree;
    std::string content = "stale";
    EXPECT_EQ(ReadWholeFile(tree.File("a", "abc"), content, 10), 0);
    EXPECT_EQ(content, "abc");
    EXPECT_EQ(ReadWholeFile(tree.Path("none"), content, 10), ENOENT);
    EXPECT_EQ(ReadWholeFile(tree.Folder("dir"), content, 10), EINVAL);
    EXPECT_EQ(ReadWholeFile(tree.File("big", std::string(11, 'x')), content, 10), EFBIG);
    EXPECT_EQ(content, "");
}

TEST(SettingsStore, PathFollowsXdgConfigHomeThenHome) {
    struct Case {
        const char* config;
        const char* home;
        std::string path;
    };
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

// The user's file must never be made worse: what cannot be read or parsed
// gives defaults and is left exactly as it was.
TEST(SettingsStore, DamagedOrUnreadableFileGivesDefaultsAndIsNeverWritten) {
    const std::string damaged[] = {
        std::string("[Rect]\r\nRectX=9\r\n\0\0\0\0", 21),
        "[Rect]\r\nRectX=9\r\nthis is no ini line\r\n",
        "[Settings]\r\nLanguage=\xE9\r\n",
    };
    for (const std::string& text : damaged) {
        TempTree tree;
        const std::string path = tree.File("Kelmaris/Sorvane.ini", text);
        SettingsStore store(path);
        store.Load();
        EXPECT_FALSE(store.Writable());
        EXPECT_EQ(store.Document().Number("Rect", "RectX", 0), 0);
        store.Document().SetNumber("Rect", "RectX", 1);
        EXPECT_NE(store.Save(), 0);
        store.Document().Set("MRUList", "FileList", "x");
        EXPECT_NE(store.RemoveSection("MRUList"), 0);
        EXPECT_EQ(Content(path), text);
        EXPECT_EQ(Names(tree.Path("Kelmaris")), std::vector<std::string>{"Sorvane.ini"});
    }

    TempTree tree;
    const std::string folder = tree.Folder("Kelmaris/Sorvane.ini");
    SettingsStore store(folder);
    store.Load();
    EXPECT_FALSE(store.Writable());
    EXPECT_NE(store.Save(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(SettingsStore, RemovingTheHistoryReachesTheFileAtOnceAndKeepsTheRest) {
    TempTree tree;
    const std::string path = tree.File(
        "Sorvane.ini", "[MRUList]\r\nFileList00=a\r\nFileListCount=1\r\n[Rect]\r\nRectX=3\r\n");
    SettingsStore store(path);
    store.Load();
    EXPECT_EQ(store.RemoveSection("mrulist"), 0);
    EXPECT_EQ(Content(path), "[Rect]\r\nRectX=3\r\n");
    EXPECT_EQ(store.RemoveSection("MRUList"), 0) << "nothing left to remove";
}

}  // namespace
}  // namespace sorvane
