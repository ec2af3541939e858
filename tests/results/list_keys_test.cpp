// The result list's context menu, clicks and keys in the main window.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "actions_test_support.h"
#include "texts/language_texts.h"
#include "texts/resource_ids.h"
#include "texts/text_ids.h"

namespace sorvane::testing {
namespace {

using Paths = std::vector<std::string>;

class ListKeysTest : public ActionsTest {
protected:
    void SetUp() override {
        Append({Row("/nowhere/", "a.txt", "1 KB"), Row("/nowhere/", "b.txt", "2 KB"),
                Row("/nowhere/", "c.txt", "3 KB")});
    }

    // Right-clicks row `row` and hands the menu, while it shows, to `during`,
    // which closes it or chooses an item; false when no menu came.
    bool RightClick(int row, const std::function<void(QMenu&)>& during) {
        bool shown = false;
        QTimer::singleShot(0, &Window(), [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            shown = true;
            during(*menu);
            menu->close();
        });
        const QPoint pos = List().visualRect(Model().index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, List().viewport()->mapToGlobal(pos));
        QApplication::sendEvent(List().viewport(), &event);
        // The timer fires inside the menu's loop, or here when none opened.
        QApplication::processEvents();
        return shown;
    }
    // What a right click on row `row` showed: the items' texts and commands
    // (a separator as an empty text and command 0), empty when no menu came.
    // `choose` is the command to pick, 0 to close the menu.
    std::vector<std::pair<QString, int>> RightClick(int row, int choose = 0) {
        std::vector<std::pair<QString, int>> items;
        const bool shown = RightClick(row, [&](QMenu& menu) {
            for (QAction* action : menu.actions())
                items.emplace_back(action->text(), action->objectName().toInt());
            for (QAction* action : menu.actions())
                if (choose != 0 && action->objectName().toInt() == choose)
                    action->trigger();
        });
        EXPECT_EQ(shown, !items.empty());
        return items;
    }
    // The Sort by items a right click showed, each as its text and whether
    // it was checked; chooses the item of column `choose`, if any.
    std::vector<std::pair<QString, bool>> SortBy(int choose = -1) {
        std::vector<std::pair<QString, bool>> items;
        RightClick(0, [&](QMenu& menu) {
            QMenu* sortBy = menu.actions().back()->menu();
            ASSERT_NE(sortBy, nullptr);
            for (QAction* action : sortBy->actions())
                items.emplace_back(action->text(), action->isChecked());
            if (choose >= 0)
                sortBy->actions().at(choose)->trigger();
        });
        return items;
    }
    void FocusList() {
        List().setFocus();
        ASSERT_TRUE(List().hasFocus());
    }
};

TEST_F(ListKeysTest, ContextMenuShowsTheFiveItemsInTheCurrentLanguage) {
    Window().SetLanguageName("German");
    Window().ApplyLanguage();
    Select({1});
    const std::vector<std::pair<QString, int>> expected = {
        {QStringLiteral("Öffnen"), ids::kCmdOpen},
        {QStringLiteral("Kopieren"), ids::kCmdCopy},
        {QString(), 0},
        {QStringLiteral("Löschen"), ids::kCmdDelete},
        {QStringLiteral("Ordner öffnen"), ids::kCmdShowFolder},
        {QString(), 0},
        {QStringLiteral("Eigenschaften"), ids::kCmdProperties},
        {QString(), 0},
        {QStringLiteral("Sortieren nach"), 0}};
    std::vector<std::pair<QString, int>> shown = RightClick(1);
    for (auto& [text, command] : shown)
        text = WithoutMnemonic(text);
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(m_services.opened.empty());
}

// The Sort by items are the column titles; choosing one does what a click on
// its header does, and the menu then shows the column checked with the arrow
// its header shows.
TEST_F(ListKeysTest, SortByItemsSortAsTheirHeaderClicksAndShowTheSort) {
    Select({0});
    const std::vector<std::pair<QString, bool>> unsorted = SortBy();
    ASSERT_EQ(unsorted.size(), 7u);
    for (std::size_t column = 0; column < unsorted.size(); ++column) {
        EXPECT_EQ(
            WithoutMnemonic(unsorted[column].first),
            QString::fromStdString(LoadLanguageString("English", ids::kColumnTitles[column])));
        EXPECT_FALSE(unsorted[column].second) << "no sort yet";
    }
    EXPECT_EQ(unsorted[kColumnSize].first, QStringLiteral("&Size"));
    EXPECT_EQ(unsorted[kColumnType].first, QStringLiteral("F&iletype"));

    // Size: largest first on the first choice, then the other way round.
    SortBy(kColumnSize);
    EXPECT_EQ(Files(), (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));
    EXPECT_EQ(SortBy(kColumnSize)[kColumnSize],
              std::make_pair(QStringLiteral("&Size \u25BC"), true));
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(List().header()->sortIndicatorSection(), kColumnSize);
    const std::vector<std::pair<QString, bool>> sorted = SortBy();
    EXPECT_EQ(sorted[kColumnSize], std::make_pair(QStringLiteral("&Size \u25B2"), true));
    EXPECT_FALSE(sorted[kColumnFile].second);

    // A header click is seen there too, and its next choice continues it.
    ClickHeader(kColumnFile);
    EXPECT_EQ(SortBy(kColumnFile)[kColumnFile],
              std::make_pair(QStringLiteral("&File \u25BC"), true));
    EXPECT_EQ(Files(), (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));
}

TEST_F(ListKeysTest, RightClickWithoutSelectionRefreshesCountersAndShowsNoMenu) {
    Select({});
    EXPECT_EQ(FoundCounter(), QStringLiteral("0"));  // rows were appended without a refresh
    // The helper sends a context menu event without a mouse press, so the click itself does not
    // select row 0.
    EXPECT_TRUE(RightClick(0).empty());
    EXPECT_EQ(FoundCounter(), QStringLiteral("3"));
    EXPECT_EQ(SelectedCounter(), QStringLiteral("0"));
}

TEST_F(ListKeysTest, MenuItemRunsItsCommandOnTheSelectedRows) {
    Select({0, 2});
    RightClick(2, ids::kCmdCopy);
    EXPECT_EQ(m_services.copied, (std::vector<Paths>{{"/nowhere/a.txt", "/nowhere/c.txt"}}));
    EXPECT_EQ(SelectedCounter(), QStringLiteral("2"));

    RightClick(2, ids::kCmdShowFolder);  // the folder does not exist: nothing opens
    EXPECT_TRUE(m_services.opened.empty());
    RightClick(2, ids::kCmdProperties);
    EXPECT_EQ(m_services.propertiesShown.size(), 1u);
}

TEST_F(ListKeysTest, ContextMenuKeyOpensTheMenu) {
    Select({1});
    bool shown = false;
    QTimer::singleShot(0, &Window(), [&shown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shown = true;
            popup->close();
        }
    });
    // RightClick() sends a mouse event; this one carries the Keyboard reason, and its point is
    // fixed instead of taken from the selected row.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            List().viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(List().viewport(), &event);
    QApplication::processEvents();
    EXPECT_TRUE(shown) << "the keyboard's context-menu request opens the menu too";
}

TEST_F(ListKeysTest, LeftClickRefreshesTheCounters) {
    const QRect cell = List().visualRect(Model().index(1, kColumnSize));
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(FoundCounter(), QStringLiteral("3"));
    EXPECT_EQ(SelectedCounter(), QStringLiteral("1"));
}

TEST_F(ListKeysTest, CtrlASelectsEveryRowThenRefreshesAndKeepsTheCurrentRow) {
    Select({1});
    FocusList();
    QTest::keyClick(&List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(List().SelectedRowCount(), 3);
    EXPECT_EQ(SelectedCounter(), FoundCounter());
    EXPECT_EQ(SelectedCounter(), QStringLiteral("3"));
    // Selecting everything must not move the current row to the first or last one.
    EXPECT_EQ(List().currentIndex().row(), 1);
}

TEST_F(ListKeysTest, CtrlCCopiesTheFileListAndTheListDoesNotCopyItsCellOverIt) {
    // A marker: the view's own Ctrl+C handling would put the current cell's text on the clipboard
    // in its place, while the fake service leaves the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    FocusList();
    QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);  // nothing selected
    Select({1});
    QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_services.copied, (std::vector<Paths>{Paths{}, Paths{"/nowhere/b.txt"}}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(ListKeysTest, DeleteKeyActsOnlyWhenTheListHasTheFocus) {
    Select({0});
    // With No nothing is deleted and each accepted key leaves exactly one message, so the counts
    // go 0, 1, 2.
    m_services.answer = PlatformServices::Answer::No;
    // Row 0 stays selected, so focus alone explains why the key has no effect here.
    Window().SearchButton().setFocus();
    QTest::keyClick(&Window().SearchButton(), Qt::Key_Delete);
    EXPECT_TRUE(m_services.messages.empty());

    FocusList();
    QTest::keyClick(&List(), Qt::Key_Delete);
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].text, QStringLiteral("Move \"a.txt\" to the trash?"));
    QTest::keyClick(&List(), Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(m_services.messages.size(), 2u);
    EXPECT_EQ(m_services.messages[1].text,
              QStringLiteral("Delete \"a.txt\" permanently? It cannot be restored."));
}

TEST_F(ListKeysTest, EnterInTheListAsksBeforeOpeningSeveral) {
    Select({0, 1});
    FocusList();
    m_services.answer = PlatformServices::Answer::No;
    QTest::keyClick(&List(), Qt::Key_Return);
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].text, QStringLiteral("Execute 2 files?"));
}

}  // namespace
}  // namespace sorvane::testing
