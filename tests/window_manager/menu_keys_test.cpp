// The menu bar's keys where a window manager hands the keyboard around: a
// menu closed by Escape leaves the bar holding the keyboard, and the window's
// own Enter and Escape do not take the bar's.
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include "support/main_window_fixture.h"
#include "support/widget_lookup.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"
#include "window_manager_support.h"

namespace sorvane::testing {
namespace {

class MenuKeysTest : public MainWindowFixture<> {
protected:
    MenuKeysTest() : MainWindowFixture("C.UTF-8", "English", WindowFocus::Active) {}

    void SetUp() override {
        if (!g_windowManager)
            GTEST_SKIP() << "needs Xvfb, openbox and wmctrl";
    }
    static bool Waited(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, 5000);
    }
};

// Escape closes the menu and leaves its title highlighted: Enter opens it
// again, a second Escape gives the keyboard back to the control that had it.
// Neither starts or stops a search.
TEST_F(MenuKeysTest, EscapeAndEnterInTheMenuBarAreTheBarsKeys) {
    CSorvaneDlg& window = Window();
    QComboBox& patterns = *window.Tabs().SearchPage().PatternBox();
    patterns.setFocus();
    ASSERT_TRUE(Waited([&] { return patterns.hasFocus(); }));
    QMenu* help = window.menuBar()->actions().at(2)->menu();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(Waited([&] { return QApplication::activePopupWidget() == help; }));
    QTest::keyClick(help, Qt::Key_Escape);
    ASSERT_TRUE(Waited([&] { return QApplication::activePopupWidget() == nullptr; }));
    ASSERT_TRUE(Waited([&] { return QApplication::focusWidget() == window.menuBar(); }));
    QTest::keyClick(window.menuBar(), Qt::Key_Return);
    ASSERT_TRUE(Waited([&] { return QApplication::activePopupWidget() == help; }));
    EXPECT_FALSE(window.Search().IsRunning());
    QTest::keyClick(help, Qt::Key_Escape);
    ASSERT_TRUE(Waited([&] { return QApplication::focusWidget() == window.menuBar(); }));
    QTest::keyClick(window.menuBar(), Qt::Key_Escape);
    EXPECT_TRUE(Waited([&] { return patterns.hasFocus(); }));
}

}  // namespace
}  // namespace sorvane::testing
