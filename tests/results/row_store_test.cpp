/*
 * Checks that RowStore gives back the rows appended to it unchanged while keeping them compact.
 * The tests append rows built by MakeRow and read them back whole, by column or as a full path,
 * mostly against a plain vector of the same rows. They also pin down that folder texts are shared,
 * that Permute either reorders whole rows or changes nothing, and that Clear leaves a store that
 * can be filled again.
 */
#include "results/row_store.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace sorvane {
namespace {

// The default attribute, a single space, marks a row that is not a folder; tests pass "D" or "DH"
// for one that is.
ResultRow MakeRow(std::string directory, std::string file, std::string attribute = " ") {
    ResultRow row;
    row.directory = std::move(directory);
    row.file = std::move(file);
    row.size = "12 KB";
    row.attribute = std::move(attribute);
    row.type = "TXT";
    row.dateModified = "2008/12/24 - 13:05:09";
    row.dateCreated = "";
    return row;
}

TEST(RowStoreTest, KeepsEveryTextOfARowIncludingEmptyAndLongOnes) {
    // Lengths around the one-byte varint limit and beyond 64 KiB must come
    // back whole, and empty texts must stay empty.
    const std::vector<std::size_t> lengths = {0, 1, 127, 128, 300, 70000, 2u << 20};
    RowStore store;
    std::vector<ResultRow> rows;
    for (std::size_t length : lengths) {
        ResultRow row = MakeRow("/d/", std::string(length, 'x'));
        // The lengths give types of 0, 1, 127, 128, 100, 0 and 152 bytes, so this field crosses
        // the one-byte limit too, and long names also meet short or empty types.
        row.type = std::string(length % 200, 'T');
        row.dateCreated = length % 2 ? "2001/01/01 - 00:00:00" : "";
        rows.push_back(row);
        store.Append(row);
    }
    ASSERT_EQ(store.Size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(store.Row(i), rows[i]) << "row " << i;
        for (int column = 0; column < kColumnCount; ++column)
            EXPECT_EQ(store.Text(i, column), rows[i].Text(column));
    }
}

TEST(RowStoreTest, RowsOfOneFolderShareOneDirectoryText) {
    // Depth-first walks come back to a folder after a subfolder: the folder's
    // text must still be stored once.
    RowStore store;
    store.Append(MakeRow("/data/", "a"));
    store.Append(MakeRow("/data/", "sub", "D"));
    store.Append(MakeRow("/data/sub/", "b"));
    store.Append(MakeRow("/data/", "c"));
    EXPECT_EQ(store.DirectoryCount(), 2u);
    EXPECT_EQ(store.DirectoryId(0), store.DirectoryId(3));
    EXPECT_NE(store.DirectoryId(0), store.DirectoryId(2));
    // Comparing addresses proves that one stored text is shared; comparing the texts would also
    // pass with duplicates.
    EXPECT_EQ(&store.Directory(0), &store.Directory(1));
    EXPECT_EQ(&store.Directory(0), &store.Directory(3));
    EXPECT_EQ(store.Directory(2), "/data/sub/");
}

TEST(RowStoreTest, FullPathKeepsBytesThatAreNotUtf8) {
    RowStore store;
    // \xE9 starts a three-byte sequence in UTF-8 and cannot be followed by a slash, and \xFF and
    // \xFE never occur in it, so any conversion through Unicode text could alter these bytes.
    const std::string directory = "/tmp/caf\xE9/";
    const std::string file = "na\xFF\xFEme.txt";
    store.Append(MakeRow(directory, file));
    store.Append(MakeRow(directory, "x", "DH"));
    EXPECT_EQ(store.FullPath(0), directory + file);
    EXPECT_FALSE(store.IsFolder(0));
    EXPECT_TRUE(store.IsFolder(1));
}

TEST(RowStoreTest, PermuteMovesWholeRowsAndRefusesNonPermutations) {
    RowStore store;
    std::vector<ResultRow> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back(MakeRow("/d" + std::to_string(i % 2) + "/", "f" + std::to_string(i)));
        rows.back().size = std::to_string(i) + " KB";
        store.Append(rows.back());
    }
    // order[i] is the old index of the row that moves to position i: row 4 comes first and row 0
    // ends up at position 2. The inverse is {2, 4, 1, 3, 0}, so applying the order in the wrong
    // direction fails the test.
    const std::vector<std::uint32_t> order = {4, 2, 0, 3, 1};
    ASSERT_TRUE(store.Permute(order));
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(store.Row(i), rows[order[i]]) << "position " << i;

    const std::vector<std::vector<std::uint32_t>> refused = {
        {0, 1, 2, 3},        // too short
        {0, 1, 2, 3, 3},     // a row twice, one lost
        {0, 1, 2, 3, 5},     // out of range
        {0, 1, 2, 3, 4, 5},  // too long
    };
    // The store is already permuted here, so a refused call must leave the rows in that order, not
    // in the order they were appended.
    for (const auto& bad : refused) {
        EXPECT_FALSE(store.Permute(bad));
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(store.Row(i), rows[order[i]]);
    }
}

TEST(RowStoreTest, ClearEmptiesAndTheStoreIsUsableAfterwards) {
    RowStore store;
    store.Append(MakeRow("/a/", "1"));
    store.Append(MakeRow("/b/", "2"));
    store.Clear();
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(store.DirectoryCount(), 0u);
    EXPECT_EQ(store.MemoryBytes(), 0u);
    // "/b/" was the second folder before Clear; now it must be registered afresh as the sole one.
    store.Append(MakeRow("/b/", "3"));
    EXPECT_EQ(store.FullPath(0), "/b/3");
    EXPECT_EQ(store.DirectoryCount(), 1u);
}

TEST(RowStoreTest, AMillionTypicalRowsFitTheMemoryBudget) {
    // Typical rows: 20 rows per folder, names of about 20 bytes. The whole
    // GUI may use 250 MB at a million rows; the rows must leave most of it.
    RowStore store;
    constexpr std::size_t kRows = 1'000'000;
    ResultRow row = MakeRow("", "");
    row.dateCreated = row.dateModified;
    for (std::size_t i = 0; i < kRows; ++i) {
        // The row object is reused, so the folder set at row 0 also serves rows 1 to 19. The last
        // row, 999999, falls in folder 999999 / 20 = 49999.
        if (i % 20 == 0)
            row.directory = "/home/user/projects/some/deeper/folder" + std::to_string(i / 20) + "/";
        row.file = "document_" + std::to_string(i) + ".txt";
        store.Append(row);
    }
    EXPECT_EQ(store.DirectoryCount(), kRows / 20);
    // This is 157286400 bytes, or about 157 per row, folder texts included.
    EXPECT_LT(store.MemoryBytes(), 150u * 1024 * 1024);
    EXPECT_EQ(store.FullPath(kRows - 1),
              "/home/user/projects/some/deeper/folder49999/document_999999.txt");
}

}  // namespace
}  // namespace sorvane
