/*
 * Checks the table model on its own, without a view: signal spies count its notifications and a
 * recording service notes its icon requests. Rows are built by MakeRow() or Batch(), go in through
 * AppendRows() and are read back as cell data, as rows and as full paths. The tests cover what a
 * view relies on, such as one insertion per batch, a reset on clearing and persistent indexes that
 * follow a reordering.
 */
#include "results/result_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "results/row_store.h"
#include "support/fake_platform_services.h"

namespace sorvane {
namespace {

// Remembers what the model asked icons for.
class IconRecordingServices : public testing::FakePlatformServices {
public:
    std::vector<std::pair<std::string, bool>> iconCalls;
    // Records first, then forwards to the fake, so the model still gets the fake's icon.
    QIcon IconFor(const std::string& path, bool isFolder) override {
        iconCalls.emplace_back(path, isFolder);
        return FakePlatformServices::IconFor(path, isFolder);
    }
};

ResultRow MakeRow(std::string directory, std::string file, std::string attribute = " ") {
    ResultRow row;
    row.directory = std::move(directory);
    row.file = std::move(file);
    row.attribute = std::move(attribute);
    // A folder, told by an attribute starting with D such as "DH", has no size text.
    row.size = row.attribute.starts_with('D') ? "" : "1 KB";
    row.dateModified = "2008/12/24 - 13:05:09";
    return row;
}

std::vector<ResultRow> Batch(const std::string& directory, int first, int count) {
    std::vector<ResultRow> rows;
    for (int i = first; i < first + count; ++i)
        rows.push_back(MakeRow(directory, "f" + std::to_string(i)));
    return rows;
}

class ResultModelTest : public ::testing::Test {
protected:
    IconRecordingServices m_services;
    ResultModel m_model{m_services};
};

TEST_F(ResultModelTest, EachBatchIsOneInsertionAtTheEnd) {
    // One insertion per batch keeps a million rows from costing a million
    // view updates.
    QSignalSpy inserted(&m_model, &QAbstractItemModel::rowsInserted);
    m_model.AppendRows(Batch("/a/", 0, 3));
    // An empty batch must not notify: three calls, two insertions.
    m_model.AppendRows({});
    m_model.AppendRows(Batch("/a/", 3, 1000));
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    // Arguments 1 and 2 of rowsInserted are the first and last row, both inclusive: 1000 rows from
    // row 3 end at 3 + 1000 - 1 = 1002.
    EXPECT_EQ(inserted[1][1].toInt(), 3);
    EXPECT_EQ(inserted[1][2].toInt(), 1002);
    EXPECT_EQ(m_model.rowCount(), 1003);
    EXPECT_EQ(m_model.Row(1002).file, "f1002");
    // Both batches share "/a/", which the store keeps once.
    EXPECT_EQ(m_model.Store().DirectoryCount(), 1u);
}

TEST_F(ResultModelTest, ShowsTextsLeftAlignedWithTheFullTextAsTip) {
    ResultRow row = MakeRow("/home/ü/", "Bericht.TXT");
    row.size = "1,024 KB";
    row.type = "TXT";
    m_model.AppendRows({row});
    for (int column = 0; column < kColumnCount; ++column) {
        const QModelIndex cell = m_model.index(0, column);
        const QString expected = QString::fromStdString(row.Text(column));
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), expected) << column;
        EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), expected) << column;
        // The mask drops a vertical flag, which may be combined with the horizontal one.
        EXPECT_EQ(
            cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
            Qt::AlignLeft)
            << column;
    }
}

TEST_F(ResultModelTest, InvalidUtf8ShowsReplacementButFullPathKeepsTheBytes) {
    // \xC3 opens a two-byte sequence, but "(" is no continuation byte, so the sequence is
    // malformed.
    const std::string directory = "/tmp/\xC3(/";
    const std::string file = "bad\xFFname";
    m_model.AppendRows({MakeRow(directory, file)});
    EXPECT_TRUE(m_model.index(0, kColumnFile).data().toString().contains(QChar(0xFFFD)));
    EXPECT_TRUE(m_model.index(0, kColumnDirectory).data().toString().contains(QChar(0xFFFD)));
    EXPECT_EQ(m_model.FullPath(0), directory + file);
    EXPECT_EQ(m_model.Row(0).file, file);
}

TEST_F(ResultModelTest, IconOnlyInTheFileColumnAskedByPathAndFolderFlag) {
    m_model.AppendRows({MakeRow("/x/", "doc.txt"), MakeRow("/x/", "sub", "DH")});
    m_model.index(0, kColumnFile).data(Qt::DecorationRole);
    m_model.index(1, kColumnFile).data(Qt::DecorationRole);
    // Starts at 1 to pass over the File column at 0; a request from another column would add a
    // third call.
    for (int column = 1; column < kColumnCount; ++column)
        m_model.index(0, column).data(Qt::DecorationRole);
    const std::vector<std::pair<std::string, bool>> expected = {{"/x/doc.txt", false},
                                                                {"/x/sub", true}};
    EXPECT_EQ(m_services.iconCalls, expected);
}

TEST_F(ResultModelTest, ClearRemovesEveryRowAndFreesTheStore) {
    m_model.AppendRows(Batch("/a/", 0, 10));
    QSignalSpy reset(&m_model, &QAbstractItemModel::modelReset);
    m_model.Clear();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(m_model.rowCount(), 0);
    // Zero bytes means the storage is given back, not just emptied for reuse.
    EXPECT_EQ(m_model.Store().MemoryBytes(), 0u);
    m_model.AppendRows(Batch("/b/", 0, 1));
    EXPECT_EQ(m_model.FullPath(0), "/b/f0");
}

TEST_F(ResultModelTest, ColumnTitlesStartEmptyAndFollowSetColumnTitle) {
    for (int column = 0; column < kColumnCount; ++column)
        EXPECT_TRUE(
            m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty());
    QSignalSpy changed(&m_model, &QAbstractItemModel::headerDataChanged);
    m_model.SetColumnTitle(kColumnSize, "Größe");
    // One past the last column: it is ignored without a signal, so the count below stays 1.
    m_model.SetColumnTitle(kColumnCount, "ignored");
    EXPECT_EQ(m_model.headerData(kColumnSize, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Größe"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][1].toInt(), kColumnSize);
}

TEST_F(ResultModelTest, PermuteReordersRowsAndMovesPersistentIndexes) {
    // A selection (persistent indexes) must stay on the same row after a sort.
    m_model.AppendRows(Batch("/a/", 0, 4));
    // Follows f1, which the reversal of four rows moves from row 1 to 3 - 1 = 2.
    const QPersistentModelIndex kept(m_model.index(1, kColumnType));
    QSignalSpy layout(&m_model, &QAbstractItemModel::layoutChanged);
    ASSERT_TRUE(m_model.Permute({3, 2, 1, 0}));
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(m_model.Row(0).file, "f3");
    EXPECT_EQ(m_model.FullPath(3), "/a/f0");
    EXPECT_EQ(kept.row(), 2);
    EXPECT_EQ(kept.column(), kColumnType);
    // 0 appears twice and 3 is missing, so this is no permutation. It is refused and leaves the
    // rows as they were; applying it would double f3 and lose f0.
    EXPECT_FALSE(m_model.Permute({0, 0, 1, 2}));
    EXPECT_EQ(m_model.Row(0).file, "f3");
    EXPECT_EQ(kept.row(), 2);
}

}  // namespace
}  // namespace sorvane
