// Opening, showing the folder, copying, deleting, properties and dragging of
// found entries, through the main window with fake desktop services.
#include <unistd.h>

#include "actions_test_support.h"
#include "texts/resource_ids.h"

namespace sorvane::testing {
namespace {

using Paths = std::vector<std::string>;
using Kind = PlatformServices::MessageKind;

// Real entries in a temporary folder, one row each: a.txt, b.txt, c.txt and
// a name whose bytes are not UTF-8.
class ItemActionsTest : public ActionsTest {
protected:
    TempTree m_tree;
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so a path that was decoded to text on
    // its way would not compare equal.
    const std::string m_oddName = "odd\xFF\xFE.txt";

    // The order fixes the row numbers used below: 0 is a.txt, 1 b.txt, 2 c.txt and 3 the odd name.
    // The files exist on disk because some actions depend on whether the entry is still there.
    void SetUp() override {
        for (const std::string& name :
             {std::string("a.txt"), std::string("b.txt"), std::string("c.txt"), m_oddName}) {
            m_tree.File("sub/" + name, "x");
            Append({Row(m_tree.Root() + "sub/", name, "1 KB")});
        }
    }
    // Must join the parts exactly as SetUp() splits them between folder and file, since the tests
    // compare whole paths.
    std::string PathOf(const std::string& name) { return m_tree.Root() + "sub/" + name; }
    void Command(int command, bool shift = false) { Window().RunListCommand(command, shift); }
};

TEST_F(ItemActionsTest, OneRowOpensWithoutAQuestion) {
    Select({1});
    Command(ids::kCmdOpen);
    // The fake services record each box in messages instead of showing it, so an empty list proves
    // that nothing was asked.
    EXPECT_TRUE(m_services.messages.empty());
    EXPECT_EQ(m_services.opened, (Paths{PathOf("b.txt")}));
}

TEST_F(ItemActionsTest, SeveralRowsOpenOnlyAfterYes) {
    // Selected as 2, 0, 1 but opened as a, b, c: the list's order counts, not the order of
    // selecting.
    Select({2, 0, 1});
    m_services.answer = PlatformServices::Answer::No;
    Command(ids::kCmdOpen);
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].text, QStringLiteral("Execute 3 files?"));
    EXPECT_EQ(m_services.messages[0].kind, Kind::YesNo);
    EXPECT_TRUE(m_services.opened.empty());

    // The selection survives the refusal, so the same command can be repeated. Nothing was opened
    // before, so the paths below come from this run alone.
    m_services.answer = PlatformServices::Answer::Yes;
    Command(ids::kCmdOpen);
    EXPECT_EQ(m_services.opened, (Paths{PathOf("a.txt"), PathOf("b.txt"), PathOf("c.txt")}));
}

TEST_F(ItemActionsTest, TheQuestionFollowsTheLanguage) {
    // The fixture starts in English, so a German question can only come from this change.
    Window().SetLanguageName("German");
    Window().ApplyLanguage();
    Select({0, 1});
    Command(ids::kCmdOpen);
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].text, QStringLiteral("Möchten Sie 2 Dateien ausführen?"));
}

TEST_F(ItemActionsTest, GoneEntriesAreSkippedSilentlyAndAFailureDoesNotStopTheRest) {
    ASSERT_EQ(::unlink(PathOf("a.txt").c_str()), 0);
    m_services.answer = PlatformServices::Answer::Yes;
    // Every open now fails, yet the fake still records the attempt: b.txt and c.txt appear in
    // opened although neither succeeded.
    m_services.openError = QStringLiteral("No application is registered for this file");
    Select({0, 1, 2});
    Command(ids::kCmdOpen);
    EXPECT_EQ(m_services.opened, (Paths{PathOf("b.txt"), PathOf("c.txt")}));
    // One question and two failures make 3; a box for the missing a.txt would make it 4.
    ASSERT_EQ(m_services.messages.size(), 3u);  // the question, then one box per failure
    EXPECT_EQ(m_services.messages[1].kind, Kind::Error);
    EXPECT_EQ(m_services.messages[1].text, m_services.openError);
}

TEST_F(ItemActionsTest, DoubleClickOpensOnlyTheClickedRow) {
    // With three rows selected, opening the selection would first ask about 3 files. No message
    // and one path show that the double click ignores the selection.
    Select({0, 1, 2});
    const QRect cell = List().visualRect(Model().index(1, kColumnFile));
    // visualRect() gives viewport coordinates, so the click must go to the viewport and not to the
    // list itself.
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(m_services.messages.empty());
    EXPECT_EQ(m_services.opened, (Paths{PathOf("b.txt")}));
}

TEST_F(ItemActionsTest, ShowFolderShowsTheMarkRowInItsFolderEvenWhenTheEntryIsGone) {
    Select({0, 2});  // row 2 is the current one
    ASSERT_EQ(::unlink(PathOf("c.txt").c_str()), 0);
    Command(ids::kCmdShowFolder);
    EXPECT_TRUE(m_services.opened.empty());
    using Shown = std::vector<std::pair<std::string, std::string>>;
    // Each record pairs the entry with its folder. Two rows are selected, but only the current one
    // is shown, and its path is handed on without checking that it exists.
    EXPECT_EQ(m_services.shownInFolder, (Shown{{PathOf("c.txt"), m_tree.Root() + "sub/"}}));
    EXPECT_TRUE(m_services.messages.empty());
}

// The selection mark is the anchor of a Shift+click range (the row of the
// last plain or Ctrl click), not the range's end.
TEST_F(ItemActionsTest, ShowFolderAfterAShiftClickRangeTakesItsAnchor) {
    // Real clicks are needed here: Select() works on the selection model directly and never makes
    // a Shift+click range.
    auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QRect cell = List().visualRect(Model().index(row, kColumnFile));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, modifiers, cell.center());
    };
    using Shown = std::vector<std::pair<std::string, std::string>>;
    const std::string folder = m_tree.Root() + "sub/";
    click(1, Qt::NoModifier);
    // The range runs from 1 to 3 and leaves row 3 current, so taking the current row would show
    // the odd name instead of b.txt.
    click(3, Qt::ShiftModifier);
    EXPECT_EQ(List().SelectedRows(), (std::vector<int>{1, 2, 3}));
    Command(ids::kCmdShowFolder);
    // Row 2 was selected, so this click deselects it and still becomes the anchor; the next range
    // runs from 2 up to 0, and c.txt is expected.
    click(2, Qt::ControlModifier);  // a Ctrl click moves the mark
    click(0, Qt::ShiftModifier);
    Command(ids::kCmdShowFolder);
    EXPECT_EQ(m_services.shownInFolder,
              (Shown{{PathOf("b.txt"), folder}, {PathOf("c.txt"), folder}}));
}

TEST_F(ItemActionsTest, ShowFolderFailureIsShown) {
    Select({1});
    // The fake reports this same error for showing a folder as for opening an entry.
    m_services.openError = QStringLiteral("xdg-open: No such file or directory");
    Command(ids::kCmdShowFolder);
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].kind, Kind::Error);
    EXPECT_EQ(m_services.messages[0].text, m_services.openError);
}

TEST_F(ItemActionsTest, PathBytesThatAreNotUtf8ReachTheServicesIntact) {
    Select({3});
    Command(ids::kCmdOpen);
    Command(ids::kCmdCopy);
    Command(ids::kCmdProperties);
    Command(ids::kCmdShowFolder);
    // Opening a single row asks nothing, so the answer is first needed for deleting.
    m_services.answer = PlatformServices::Answer::Yes;
    Command(ids::kCmdDelete);
    Command(ids::kCmdDelete, true);
    const Paths odd{PathOf(m_oddName)};
    EXPECT_EQ(m_services.opened, odd);
    // One inner list per call, so these comparisons check the number of calls as well as the
    // paths.
    EXPECT_EQ(m_services.copied, (std::vector<Paths>{odd}));
    EXPECT_EQ(m_services.propertiesShown, (std::vector<Paths>{odd}));
    EXPECT_EQ(m_services.trashed, (std::vector<Paths>{odd}));
    EXPECT_EQ(m_services.deleted, (std::vector<Paths>{odd}));
    ASSERT_EQ(m_services.shownInFolder.size(), 1u);
    EXPECT_EQ(m_services.shownInFolder[0].first, odd[0]);
}

TEST_F(ItemActionsTest, CopyAndPropertiesTakeTheSelectedRowsInListOrder) {
    Command(ids::kCmdCopy);
    Command(ids::kCmdProperties);  // nothing selected: no sheet
    Select({2, 0});
    Command(ids::kCmdCopy);
    Command(ids::kCmdProperties);
    const Paths both{PathOf("a.txt"), PathOf("c.txt")};
    // With no row selected the clipboard still gets an empty file list.
    EXPECT_EQ(m_services.copied, (std::vector<Paths>{Paths{}, both}));
    // One record against two in copied: the call without a selection reached the clipboard but not
    // the properties.
    EXPECT_EQ(m_services.propertiesShown, (std::vector<Paths>{both}));
}

// The sheet of our own, shown where no file manager answers, speaks the
// window's language.
TEST_F(ItemActionsTest, PropertiesColumnsFollowTheLanguage) {
    const struct {
        const char* language;
        std::vector<std::string> titles;
    } cases[] = {
        {"English", {"File", "Directory", "Size", "Date Modified", "Date Created", "Permissions"}},
        {"German",
         {"Datei", "Verzeichnis", "Größe", "Geändert am", "Erstellt am", "Zugriffsrechte"}},
        {"Japanese", {"ファイル", "ディレクトリ", "サイズ", "更新日時", "作成日時", "アクセス権"}},
    };
    // Without a selection no sheet is requested, so this row has to stay selected through each
    // change of language.
    Select({0});
    for (const auto& c : cases) {
        Window().SetLanguageName(c.language);
        Window().ApplyLanguage();
        Command(ids::kCmdProperties);
        // Stops the test before back() is called on an empty list, which would be undefined.
        ASSERT_FALSE(m_services.propertiesTitles.empty()) << c.language;
        std::vector<std::string> shown;
        // The records of earlier languages stay in the list, so only the last one belongs to this
        // case.
        for (const QString& title : m_services.propertiesTitles.back())
            shown.push_back(title.toStdString());
        EXPECT_EQ(shown, c.titles) << c.language;
    }
}

TEST_F(ItemActionsTest, DeleteAsksFirstAndKeepsTheRows) {
    Select({0, 1});
    m_services.answer = PlatformServices::Answer::No;
    Command(ids::kCmdDelete);
    EXPECT_TRUE(m_services.trashed.empty());
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].kind, Kind::YesNo);
    EXPECT_EQ(m_services.messages[0].text, QStringLiteral("Move these 2 entries to the trash?"));

    m_services.answer = PlatformServices::Answer::Yes;
    Command(ids::kCmdDelete);
    // Both paths arrive in a single call, not in one call for each entry.
    EXPECT_EQ(m_services.trashed, (std::vector<Paths>{{PathOf("a.txt"), PathOf("b.txt")}}));
    EXPECT_TRUE(m_services.deleted.empty());
    // All 4 rows remain even after Yes; in these tests only a drag takes rows out of the list.
    EXPECT_EQ(Model().rowCount(), 4);
}

TEST_F(ItemActionsTest, DeleteWithShiftAsksToDeleteForGood) {
    Select({1});
    m_services.answer = PlatformServices::Answer::No;
    Command(ids::kCmdDelete, true);
    ASSERT_EQ(m_services.messages.size(), 1u);
    // A single entry is named in the question, while two are only counted, as in the test above.
    EXPECT_EQ(m_services.messages[0].text,
              QStringLiteral("Delete \"b.txt\" permanently? It cannot be restored."));
    EXPECT_TRUE(m_services.deleted.empty());

    m_services.answer = PlatformServices::Answer::Yes;
    Command(ids::kCmdDelete, true);
    EXPECT_EQ(m_services.deleted, (std::vector<Paths>{{PathOf("b.txt")}}));
    EXPECT_TRUE(m_services.trashed.empty());
}

TEST_F(ItemActionsTest, DeleteFailuresAreShownOneLineEach) {
    Select({0, 1, 2});
    m_services.answer = PlatformServices::Answer::Yes;
    // The errors the fake hands back, one per failed entry; b.txt has none and so adds no line to
    // the box.
    m_services.trashErrors = {QStringLiteral("a.txt: Permission denied"),
                              QStringLiteral("c.txt: Read-only file system")};
    Command(ids::kCmdDelete);
    // The question and one box for both failures. Opening differs: it shows a box for each
    // failure.
    ASSERT_EQ(m_services.messages.size(), 2u);
    EXPECT_EQ(m_services.messages[1].kind, Kind::Error);
    EXPECT_EQ(m_services.messages[1].text,
              QStringLiteral("a.txt: Permission denied\nc.txt: Read-only file system"));
}

TEST_F(ItemActionsTest, DeleteWithNothingSelectedAsksNothing) {
    Command(ids::kCmdDelete);
    EXPECT_TRUE(m_services.messages.empty());
    EXPECT_TRUE(m_services.trashed.empty());
}

struct DragCase {
    // What the fake drag reports as its outcome; filesMoved says separately whether the files
    // vanish meanwhile, so the two can disagree.
    Qt::DropAction action;
    bool filesMoved;
    int rowsLeft;
};

class ItemActionsDragTest : public ItemActionsTest,
                            public ::testing::WithParamInterface<DragCase> {};

// After a copy or move, the selected rows whose entries are gone leave the
// list; a cancelled drag changes nothing even when the files went meanwhile.
TEST_P(ItemActionsDragTest, RowsOfMovedEntriesLeaveTheList) {
    const DragCase param = GetParam();
    Select({0, 2, 3});
    m_services.dropAction = param.action;
    // Runs while the drag is in progress, before its outcome is known to the window. It borrows
    // param, which outlives the emit below.
    m_services.duringDrag = [this, &param] {
        if (!param.filesMoved)
            return;
        // The target moved a.txt and the odd name away, and c.txt stayed.
        ::unlink(PathOf("a.txt").c_str());
        ::unlink(PathOf(m_oddName).c_str());
    };
    // Stands in for the mouse gesture. The handler has finished when emit returns, so the checks
    // can follow at once.
    emit List().DragRequested();
    ASSERT_EQ(m_services.dragged.size(), 1u);
    EXPECT_EQ(m_services.dragged[0], (Paths{PathOf("a.txt"), PathOf("c.txt"), PathOf(m_oddName)}));
    EXPECT_EQ(Model().rowCount(), param.rowsLeft);
    // Of 4 rows, a.txt and the odd name go. c.txt was dragged but still exists, and b.txt was not
    // selected, so both stay.
    if (param.rowsLeft == 2) {
        EXPECT_EQ(Files(), (std::vector<std::string>{"b.txt", "c.txt"}));
    }
}

// The last case loses its files too but reports IgnoreAction, so all 4 rows stay: the outcome is
// decisive, not the missing files alone.
INSTANTIATE_TEST_SUITE_P(DropResults, ItemActionsDragTest,
                         ::testing::Values(DragCase{Qt::MoveAction, true, 2},
                                           DragCase{Qt::CopyAction, false, 4},
                                           DragCase{Qt::IgnoreAction, true, 4}));

}  // namespace
}  // namespace sorvane::testing
