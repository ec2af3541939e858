// The window without a mouse: Tab and Shift+Tab through every control and
// out of the result list, one Tab stop per date or time picker, and the
// list's context menu from the keyboard.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "results/result_list_view.h"
#include "results/result_model.h"
#include "ui/sorvane_tabs.h"
#include "ui_test_support.h"

namespace sorvane::testing {
namespace {

// The real window (its own key handling, no stand-ins), shown and active.
class KeyboardTest : public MainWindowFixture<> {
protected:
    KeyboardTest() : MainWindowFixture("C.UTF-8", {}, WindowFocus::Active) {
        m_script.useRealWalk = true;
    }

    void SetUp() override {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        std::vector<ResultRow> rows;
        for (const char* name : {"f0", "f1", "f2"})
            rows.push_back({name, "/d/", "1 KB", "A", "", "", ""});
        m_window->Results().AppendRows(rows);
    }
    QWidget* Get(int id) { return Find(*m_window, id); }
    // Presses `key` in the focused control and returns the control that has
    // the focus afterwards.
    QWidget* Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The focus may still be on its way back from a popup just closed.
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClick(focus, key, modifiers);
        return QApplication::focusWidget();
    }
    // The control `focus` stands for: a drop-down box's own edit counts as
    // the box.
    static QWidget* Control(QWidget* focus) {
        while (focus != nullptr && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        return focus;
    }
};

TEST_F(KeyboardTest, TabWalksTheWindowInTemplateOrderAndLeavesTheList) {
    Get(ids::kPatternBox)->setFocus(Qt::TabFocusReason);
    const std::vector<int> expected = {ids::kLocationsBox,         ids::kBrowseButton,
                                       ids::kAppendLocationButton, ids::kSearchForFolders,
                                       ids::kNoSubdirectory,       ids::kMatchCase,
                                       ids::kSearchOnlyTitle,      ids::kPatternModeList,
                                       ids::kSearchButton,         ids::kResultList};
    for (int id : expected)
        EXPECT_EQ(Control(Press(Qt::Key_Tab)), Get(id)) << "Tab to control " << id;

    // Inside the list the arrow keys move; Tab leaves it at once.
    auto& list = m_window->ResultList();
    list.setCurrentIndex(list.model()->index(0, 0));
    Press(Qt::Key_Down);
    EXPECT_EQ(list.currentIndex().row(), 1);
    EXPECT_EQ(Control(Press(Qt::Key_Right)), Get(ids::kResultList));
    EXPECT_NE(Control(Press(Qt::Key_Tab)), Get(ids::kResultList)) << "Tab leaves the list";

    // Going on, Tab comes round to the first page control again.
    QWidget* focus = nullptr;
    for (int i = 0; i < 5 && focus != Get(ids::kPatternBox); ++i)
        focus = Control(Press(Qt::Key_Tab));
    EXPECT_EQ(focus, Get(ids::kPatternBox));

    // Shift+Tab walks back and also leaves the list.
    list.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Control(Press(Qt::Key_Backtab, Qt::ShiftModifier)), Get(ids::kSearchButton));
    EXPECT_EQ(Control(Press(Qt::Key_Tab)), Get(ids::kResultList));
}

// Each picker is one stop; its fields are reached with the arrow keys.
TEST_F(KeyboardTest, EachDateAndTimePickerIsOneTabStop) {
    m_window->SelectPage(1);
    static_cast<QCheckBox*>(Get(ids::kSearchForDate))->click();
    Get(ids::kSearchForDate)->setFocus(Qt::TabFocusReason);
    for (int id : {ids::kTodayButton, ids::kDateFrom, ids::kTimeFrom, ids::kDateTo, ids::kTimeTo,
                   ids::kSearchForSize})
        EXPECT_EQ(Control(Press(Qt::Key_Tab)), Get(id)) << "Tab to control " << id;
    for (int id : {ids::kTimeTo, ids::kDateTo, ids::kTimeFrom})
        EXPECT_EQ(Control(Press(Qt::Key_Backtab, Qt::ShiftModifier)), Get(id))
            << "Shift+Tab to control " << id;

    auto* time = static_cast<QTimeEdit*>(Get(ids::kTimeFrom));
    time->setCurrentSectionIndex(0);
    Press(Qt::Key_Right);
    EXPECT_EQ(time->currentSectionIndex(), 1);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    EXPECT_EQ(time->currentSectionIndex(), 2) << "stays on the last field";
    Press(Qt::Key_Left);
    EXPECT_EQ(time->currentSectionIndex(), 1);
    EXPECT_EQ(Control(QApplication::focusWidget()), time);
}

// The Menu key and Shift+F10 open the list's context menu for the selection.
// Tab into the list focuses a row without selecting it: the keys select that
// row first, as a click on it would, and open the menu for it.
TEST_F(KeyboardTest, MenuKeyAndShiftF10OpenTheContextMenuForTheFocusedRow) {
    auto& list = m_window->ResultList();
    // The items of the menu the key opened, read and closed from a timer
    // while the menu runs its own loop inside the key press; empty when no
    // menu opened. The menu is closed only once the window system has
    // activated it: closed before, it leaves no window active when that
    // activation comes, and the next key would find no receiver. Returns
    // once the list has the keyboard back.
    const auto menuShown = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QStringList items;
        QTimer look;
        look.setInterval(0);
        QDeadlineTimer limit(10000);
        QObject::connect(&look, &QTimer::timeout, [&items, &look, &limit] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            const bool active = QGuiApplication::focusWindow() == menu->windowHandle();
            if (active || limit.hasExpired()) {
                EXPECT_TRUE(active) << "the menu was never activated";
                look.stop();
                for (const QAction* action : menu->actions())
                    items << WithoutMnemonic(action->text());
                menu->close();
            }
        });
        look.start();
        QTest::keyClick(&list, key, modifiers);
        look.stop();
        EXPECT_TRUE(QTest::qWaitFor([&list] {
            return QApplication::activePopupWidget() == nullptr &&
                   QApplication::focusWidget() == &list;
        }));
        return items;
    };
    Get(ids::kSearchButton)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(Press(Qt::Key_Tab), &list);
    ASSERT_EQ(list.currentIndex().row(), 0);
    ASSERT_EQ(list.SelectedRowCount(), 0);
    EXPECT_TRUE(menuShown(Qt::Key_Menu, Qt::NoModifier).contains(QStringLiteral("Open")));
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(m_window->SelectedValue().text(), QStringLiteral("1"));

    // Ctrl+Down moves the focus without selecting.
    list.clearSelection();
    Press(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(list.SelectedRowCount(), 0);
    EXPECT_TRUE(menuShown(Qt::Key_F10, Qt::ShiftModifier).contains(QStringLiteral("Properties")));
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(list.SelectionMarkRow(), 1);

    // A selection elsewhere is the menu's as it stands.
    list.selectionModel()->select(list.model()->index(2, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.selectionModel()->setCurrentIndex(list.model()->index(0, 0),
                                           QItemSelectionModel::NoUpdate);
    EXPECT_FALSE(menuShown(Qt::Key_Menu, Qt::NoModifier).isEmpty());
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
    EXPECT_TRUE(menuShown(Qt::Key_F10, Qt::NoModifier).isEmpty()) << "F10 alone is no menu key";
}

}  // namespace
}  // namespace sorvane::testing
