/*
 * Moves real entries to a trash folder and deletes others, then reads the disk to see what became
 * of them. A trashed entry is kept in two places under one stored name: the entry itself in files/
 * and, in info/, a small text with its original path and deletion time. Both calls take a batch of
 * paths and give back an error text for an entry that failed, so an empty list means that all went
 * well.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "platform/shell/trash.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempTree;

// A file that can't be opened gives an empty string, so a missing one shows up as a mismatch in
// the comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The home trash lies inside the fixture tree, on the same file system as
// the entries, so every move is a rename into it.
class TrashTest : public ::testing::Test {
protected:
    // Declared before m_dataHome, whose initialiser needs the tree's path; members are set up in
    // this order and torn down in reverse.
    TempTree m_tree;
    ScopedEnv m_dataHome{"XDG_DATA_HOME", m_tree.Path("data").c_str()};
    std::string Trash(const std::string& relative) const {
        return m_tree.Path("data/Trash/" + relative);
    }
};

TEST_F(TrashTest, FileLandsInTrashWithInfoNamingItsPlace) {
    const std::string file = m_tree.File("docs/report 1.txt", "content");
    EXPECT_TRUE(MoveEntriesToTrash({file}).empty());

    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFile(Trash("files/report 1.txt")), "content");
    const std::string info = ReadFile(Trash("info/report 1.txt.trashinfo"));
    // The file has left its place, so only its folder can be resolved by canonical; the name is
    // added after.
    const std::string encoded =
        PercentEncodedPath(fs::canonical(m_tree.Path("docs")).string() + "/report 1.txt")
            .toStdString();
    // PercentEncodedPath makes the expected text too, so its treatment of the space is checked on
    // its own.
    EXPECT_NE(encoded.find("report%201.txt"), std::string::npos);
    // regex_match must cover the whole text, so a missing or additional line fails.
    EXPECT_TRUE(std::regex_match(
        info, std::regex("\\[Trash Info\\]\nPath=" + encoded +
                         "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
        << info;
}

TEST_F(TrashTest, BytesThatAreNotUtf8ArePercentEncoded) {
    const std::string file = m_tree.File("caf\xe9.txt");
    EXPECT_TRUE(MoveEntriesToTrash({file}).empty());
    // The stored name keeps the raw byte; only the info file's text is encoded.
    EXPECT_TRUE(fs::exists(Trash("files/caf\xe9.txt")));
    EXPECT_NE(ReadFile(Trash("info/caf\xe9.txt.trashinfo")).find("/caf%E9.txt\n"),
              std::string::npos);
}

TEST_F(TrashTest, NameClashGetsUniqueNameAndKeepsBothEntries) {
    const std::string first = m_tree.File("a/notes.txt", "first");
    const std::string second = m_tree.File("b/notes.txt", "second");
    const std::string third = m_tree.File("c/notes.txt", "third");
    EXPECT_TRUE(MoveEntriesToTrash({first, second, third}).empty());

    // The first keeps its name; later ones get a number before the extension, counted from 2 in
    // the order given.
    EXPECT_EQ(ReadFile(Trash("files/notes.txt")), "first");
    EXPECT_EQ(ReadFile(Trash("files/notes.2.txt")), "second");
    EXPECT_EQ(ReadFile(Trash("files/notes.3.txt")), "third");
    EXPECT_NE(ReadFile(Trash("info/notes.2.txt.trashinfo")).find("/b/notes.txt\n"),
              std::string::npos);
}

// Names of 246 to 255 bytes leave no room for ".trashinfo" in the info
// file's name. Such an entry is kept under a shorter unique name that starts
// like its own (whole characters where the name is UTF-8) and keeps its
// extension; its info file names the original path, so nothing is lost.
TEST_F(TrashTest, NameTooLongForItsInfoFileIsKeptUnderShortenedName) {
    // 124 letters of two bytes are 248; with "ab" and "c.txt" that makes 255 bytes.
    std::string umlauts;
    for (int i = 0; i < 124; ++i)
        umlauts += "\xC3\xA4";
    struct Case {
        std::string name;
        std::string start;      // what the stored name begins with
        std::string extension;  // what it ends with
    };
    const std::vector<Case> cases = {
        {"ab" + umlauts + "c.txt", "ab\xC3\xA4\xC3\xA4", ".txt"},  // 255 bytes
        {std::string(255, '\xFF'), "\xFF\xFF\xFF", ""},            // not UTF-8
        {std::string(246, 'n'), "nnnn", ""},                       // the shortest too long
        {"x." + std::string(253, 'e'), "x.eee", ""},               // no room for the extension
    };
    // Each name twice, from two folders: the second copy needs another name.
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_LE(cases[i].name.size(), 255u);
        // ".trashinfo" is 10 bytes, so 245 is the longest name that still fits in 255.
        ASSERT_GT(cases[i].name.size() + 10, 255u);
        for (int copy = 0; copy < 2; ++copy)
            paths.push_back(m_tree.File("from" + std::to_string(copy) + "/" + cases[i].name,
                                        std::to_string(i) + "/" + std::to_string(copy)));
    }
    const auto errors = MoveEntriesToTrash(paths);
    for (const QString& error : errors)
        ADD_FAILURE() << error.toStdString();

    // Shortened names aren't known beforehand, so each copy is found by its content, such as "2/1"
    // for the second copy of the third case.
    std::map<std::string, std::string> stored;  // content -> name in files/
    for (const auto& entry : fs::directory_iterator(Trash("files")))
        stored[ReadFile(entry.path().string())] = entry.path().filename().string();
    ASSERT_EQ(stored.size(), paths.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        for (int copy = 0; copy < 2; ++copy) {
            const std::string content = std::to_string(i) + "/" + std::to_string(copy);
            SCOPED_TRACE(content);
            ASSERT_EQ(stored.count(content), 1u);
            const std::string& name = stored[content];
            EXPECT_LE(name.size() + 10, 255u);
            EXPECT_EQ(name.rfind(c.start, 0), 0u) << name;
            // An empty extension compares the empty end of the name and so passes for any name.
            EXPECT_EQ(name.substr(name.size() - c.extension.size()), c.extension) << name;
            if (c.name.front() != '\xFF') {
                // Decoding puts a replacement character for a broken sequence, so a name cut
                // within a two-byte letter wouldn't come back the same.
                EXPECT_EQ(QString::fromUtf8(name).toUtf8().toStdString(), name)
                    << "cut inside a character";
            }
            const std::string original =
                fs::canonical(m_tree.Path("from" + std::to_string(copy))).string() + "/" + c.name;
            EXPECT_NE(ReadFile(Trash("info/" + name + ".trashinfo"))
                          .find("\nPath=" + PercentEncodedPath(original).toStdString() + "\n"),
                      std::string::npos);
        }
    }
}

TEST_F(TrashTest, MissingEntryReportsErrorAndOthersStillGo) {
    const std::string before = m_tree.File("one");
    const std::string missing = m_tree.Path("gone");
    const std::string folder = m_tree.Folder("dir/inner");
    m_tree.File("dir/inner/x", "x");

    // The trailing slash must not reach the stored name: the folder is expected as files/dir.
    const auto errors = MoveEntriesToTrash({before, missing, m_tree.Path("dir") + "/"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(QString::fromStdString(missing) + QStringLiteral(": ")));
    EXPECT_TRUE(fs::exists(Trash("files/one")));
    EXPECT_EQ(ReadFile(Trash("files/dir/inner/x")), "x");
    EXPECT_FALSE(fs::exists(folder));
    // A failed move leaves no info file behind.
    EXPECT_FALSE(fs::exists(Trash("info/gone.trashinfo")));
}

TEST_F(TrashTest, DeleteRemovesFilesAndFoldersButNotLinkTargets) {
    const std::string file = m_tree.File("f");
    m_tree.File("folder/sub/deep", "x");
    const std::string kept = m_tree.File("kept/inside", "keep");
    const std::string link = m_tree.Link("link", m_tree.Path("kept"));
    const std::string missing = m_tree.Path("missing");

    const auto errors = DeleteEntries({file, missing, m_tree.Path("folder"), link});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(QString::fromStdString(missing)));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(m_tree.Path("folder")));
    // is_symlink looks at the link itself, where exists would follow it to its target.
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(kept), "keep");
}

}  // namespace
}  // namespace sorvane
