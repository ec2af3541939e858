#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/shell/trash.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempTree;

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
    const std::string encoded =
        PercentEncodedPath(fs::canonical(m_tree.Path("docs")).string() + "/report 1.txt")
            .toStdString();
    EXPECT_NE(encoded.find("report%201.txt"), std::string::npos);
    EXPECT_TRUE(std::regex_match(
        info, std::regex("\\[Trash Info\\]\nPath=" + encoded +
                         "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
        << info;
}

TEST_F(TrashTest, BytesThatAreNotUtf8ArePercentEncoded) {
    const std::string file = m_tree.File("caf\xe9.txt");
    EXPECT_TRUE(MoveEntriesToTrash({file}).empty());
    EXPECT_TRUE(fs::exists(Trash("files/caf\xe9.txt")));
    EXPECT_NE(ReadFile(Trash("info/caf\xe9.txt.trashinfo")).find("/caf%E9.txt\n"),
              std::string::npos);
}

TEST_F(TrashTest, NameClashGetsUniqueNameAndKeepsBothEntries) {
    const std::string first = m_tree.File("a/notes.txt", "first");
    const std::string second = m_tree.File("b/notes.txt", "second");
    const std::string third = m_tree.File("c/notes.txt", "third");
    EXPECT_TRUE(MoveEntriesToTrash({first, second, third}).empty());

    EXPECT_EQ(ReadFile(Trash("files/notes.txt")), "first");
    EXPECT_EQ(ReadFile(Trash("files/notes.2.txt")), "second");
    EXPECT_EQ(ReadFile(Trash("files/notes.3.txt")), "third");
    EXPECT_NE(ReadFile(Trash("info/notes.2.txt.trashinfo")).find("/b/notes.txt\n"),
              std::string::npos);
}

TEST_F(TrashTest, MissingEntryReportsErrorAndOthersStillGo) {
    const std::string before = m_tree.File("one");
    const std::string missing = m_tree.Path("gone");
    const std::string folder = m_tree.Folder("dir/inner");
    m_tree.File("dir/inner/x", "x");

    const auto errors = MoveEntriesToTrash({before, missing, m_tree.Path("dir") + "/"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(QString::fromStdString(missing) + QStringLiteral(": ")));
    EXPECT_TRUE(fs::exists(Trash("files/one")));
    EXPECT_EQ(ReadFile(Trash("files/dir/inner/x")), "x");
    EXPECT_FALSE(fs::exists(folder));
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
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(kept), "keep");
}

}  // namespace
}  // namespace sorvane
