// The window placement on a bare main window that forwards its events, as
// the program's window does: the normal rectangle through maximizing, a
// stored place off the screens, the minimum size and timer 0. The window
// manager's part is tested with a real one in tests/window_manager.
#include <QApplication>
#include <QMainWindow>

#include "ui/window_placement.h"
#include "ui_test_support.h"

namespace sorvane::testing {
namespace {

class PlacedWindow : public QMainWindow {
public:
    WindowPlacement placement{*this};

protected:
    void resizeEvent(QResizeEvent* event) override {
        QMainWindow::resizeEvent(event);
        placement.OnResized();
    }
    void moveEvent(QMoveEvent* event) override {
        QMainWindow::moveEvent(event);
        placement.OnMoved();
    }
    void changeEvent(QEvent* event) override {
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange)
            placement.OnStateChanged();
    }
    void showEvent(QShowEvent* event) override {
        QMainWindow::showEvent(event);
        placement.OnShown();
    }
};

class WindowPlacementTest : public ::testing::Test {
protected:
    PlacedWindow m_window;
    WindowPlacement& m_placement = m_window.placement;

    void SetUp() override {
        m_placement.SetMinimumSizes(QSize(200, 150), QSize(0, 0));
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
};

// The stored rectangle is the restored one, whatever the window did since.
TEST_F(WindowPlacementTest, NormalRectangleOutlastsMaximizing) {
    const QRect normal(30, 40, 500, 400);
    m_placement.SetNormalRect(normal);
    QApplication::processEvents();
    EXPECT_EQ(m_window.frameGeometry(), normal);

    m_window.showMaximized();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_placement.ShowState() == WindowShowState::Maximized; }));
    EXPECT_EQ(m_placement.NormalRect(), normal);
    m_window.showNormal();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_placement.ShowState() == WindowShowState::Restored; }));
    EXPECT_EQ(m_placement.NormalRect(), normal);
    EXPECT_EQ(m_window.frameGeometry(), normal);

    // A move of the user's renews it.
    m_window.move(60, 70);
    QApplication::processEvents();
    EXPECT_EQ(m_placement.NormalRect(), QRect(60, 70, 500, 400));
}

// A place no screen shows is kept (the screen may only be unplugged for the
// day) while the window stands elsewhere, until the user moves it.
TEST_F(WindowPlacementTest, PlaceOffTheScreensIsKeptUntilTheUserMoves) {
    const QRect kept(9000, 9000, 500, 400);
    const QRect shown(20, 30, 500, 400);
    m_placement.PlaceWindow(kept, shown);
    QApplication::processEvents();
    EXPECT_EQ(m_window.frameGeometry(), shown);
    EXPECT_EQ(m_placement.RestoredRect(), shown);
    EXPECT_EQ(m_placement.NormalRect(), kept);

    // Reports that change nothing keep it.
    m_placement.OnMoved();
    m_placement.OnResized();
    EXPECT_EQ(m_placement.NormalRect(), kept);

    m_window.resize(m_window.size() + QSize(20, 0));
    QApplication::processEvents();
    EXPECT_EQ(m_placement.NormalRect(), shown.adjusted(0, 0, 20, 0));
}

// The minimum grows with the dialog units of the font (never below the
// template's own) and by what the texts added to the template.
TEST(WindowPlacementSizeTest, MinimumSizeFollowsTheDialogUnits) {
    struct Case {
        int baseWidth, baseHeight;
        QSize growth, minimum;
    };
    const Case cases[] = {
        {6, 13, {0, 0}, {590, 350}}, {7, 15, {0, 0}, {688, 404}},  {12, 26, {0, 0}, {1180, 700}},
        {5, 11, {0, 0}, {590, 350}}, {6, 13, {20, 8}, {610, 358}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPlacement::ScaledMinimumSize(c.baseWidth, c.baseHeight, c.growth),
                  c.minimum)
            << c.baseWidth << 'x' << c.baseHeight;
}

// The outer minimum, or the client minimum (inside the frame) where that is
// larger.
TEST_F(WindowPlacementTest, WindowCannotBeMadeSmallerThanTheMinimum) {
    m_placement.SetMinimumSizes(QSize(300, 250), QSize(360, 100));
    m_window.resize(100, 100);
    QApplication::processEvents();
    const QSize frame = m_window.frameGeometry().size() - m_window.geometry().size();
    EXPECT_EQ(m_placement.MinimumOuterSize(), QSize(360 + frame.width(), 250));
    EXPECT_EQ(m_window.frameGeometry().size(), m_placement.MinimumOuterSize());
}

TEST_F(WindowPlacementTest, TimerZeroMaximizesOnlyWhenTheStateSaysSo) {
    for (const WindowShowState state : {WindowShowState::Restored, WindowShowState::Maximized}) {
        SCOPED_TRACE(state == WindowShowState::Maximized ? "maximized" : "restored");
        int done = 0;
        const QMetaObject::Connection connection =
            QObject::connect(&m_placement, &WindowPlacement::Timer0Done, [&] { ++done; });
        m_placement.SetShowState(state);
        m_placement.StartTimer0();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done == 1; }));
        QApplication::processEvents();
        EXPECT_EQ(m_window.isMaximized(), state == WindowShowState::Maximized);
        QObject::disconnect(connection);
    }
}

}  // namespace
}  // namespace sorvane::testing
