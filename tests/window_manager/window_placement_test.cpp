// Maximizing, restoring, loading search files and a stored place off the
// screens, with openbox doing what a window manager does: restoring to a
// rectangle of its own keeping, reporting frames late and positions off by
// the frame.
#include <QApplication>
#include <QHeaderView>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "results/result_list_view.h"
#include "support/main_window_fixture.h"
#include "support/rect_print.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"
#include "window_manager_support.h"

namespace sorvane::testing {
namespace {

class PlacementDlg : public CSorvaneDlg {
public:
    using CSorvaneDlg::CSorvaneDlg;
    using CSorvaneDlg::LoadSearchFile;
};

class WindowPlacementTest : public MainWindowFixture<PlacementDlg> {
protected:
    WindowPlacementTest() { m_script.useRealWalk = true; }

    void SetUp() override {
        if (!g_windowManager)
            GTEST_SKIP() << "needs Xvfb, openbox and wmctrl";
    }

    static std::string Content(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The stored rectangle and state, as one text.
    std::string StoredRect() const {
        const std::string text = Content(StorePath());
        const std::size_t start = text.find("[Rect]\r\n");
        const std::size_t end = text.find("[Columns]");
        return start == std::string::npos ? text : text.substr(start, end - start);
    }
    static std::string Rect(int x, int y, int cx, int cy, int maximized) {
        return "[Rect]\r\nRectX=" + std::to_string(x) + "\r\nRectY=" + std::to_string(y) +
               "\r\nRectCX=" + std::to_string(cx) + "\r\nRectCY=" + std::to_string(cy) +
               "\r\nMaximized=" + std::to_string(maximized) + "\r\n";
    }

    // The window's rectangle as the X server has it, and its outer rectangle
    // (Qt's count of the frame may lag behind a change of state).
    struct ServerRects {
        QRect inner;
        QRect outer;
    };
    static ServerRects ActualRects(const QWidget& window) {
        const QString id = QStringLiteral("0x%1").arg(window.winId(), 0, 16);
        auto output = [](const QString& program, const QStringList& args) {
            QProcess process;
            process.start(program, args);
            process.waitForFinished(5000);
            return QString::fromLatin1(process.readAllStandardOutput());
        };
        const QString info = output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        auto field = [&](const char* name) {
            const qsizetype at = info.indexOf(QLatin1String(name));
            return at < 0 ? -1
                          : info.mid(at + qsizetype(std::strlen(name)))
                                .section(QLatin1Char('\n'), 0, 0)
                                .trimmed()
                                .toInt();
        };
        const QStringList extents =
            output(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")})
                .section(QLatin1Char('='), 1)
                .split(QLatin1Char(','));
        const QRect inner(field("Absolute upper-left X:"), field("Absolute upper-left Y:"),
                          field("Width:"), field("Height:"));
        if (extents.size() != 4)
            return {inner, {}};
        const int left = extents[0].trimmed().toInt(), right = extents[1].trimmed().toInt();
        const int top = extents[2].trimmed().toInt(), bottom = extents[3].trimmed().toInt();
        return {inner, inner.marginsAdded(QMargins(left, top, right, bottom))};
    }
    static QRect ActualFrame(const QWidget& window) { return ActualRects(window).outer; }

    // Waits until the window's placement has settled and Qt has the window's
    // rectangle as the X server has it: Qt has seen what the window manager
    // did last. (The placement counts a placement done once Qt has the
    // window where it asked for it.)
    static void Settle(PlacementDlg& window) {
        EXPECT_TRUE(PlacementSettles(window, kEventLimitMs)) << "the placement never settled";
        QRect actual;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                actual = ActualRects(window).inner;
                return window.Placement().IsSettled() && actual == window.geometry();
            },
            kEventLimitMs))
            << "Qt never saw what the window manager did: " << ::testing::PrintToString(actual)
            << " for Qt's " << ::testing::PrintToString(window.geometry());
    }

    std::unique_ptr<PlacementDlg> OpenWindow() {
        auto window = MainWindowFixture::OpenWindow();
        Settle(*window);
        return window;
    }

    // What a double click on the title bar does: the window manager toggles
    // the maximized state. Returns once the window has the new state and
    // its placement has settled.
    static void ToggleMaximized(PlacementDlg& window) {
        const bool wasMaximized = window.isMaximized();
        const QString id = QStringLiteral("0x%1").arg(window.winId(), 0, 16);
        EXPECT_EQ(
            QProcess::execute(QStringLiteral("wmctrl"),
                              {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-b"),
                               QStringLiteral("toggle,maximized_vert,maximized_horz")}),
            0);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window.isMaximized() != wasMaximized; }, kEventLimitMs))
            << "the window manager never toggled the state";
        Settle(window);
    }

    // Loads the restored search file `path`, whose rectangle is `outer`:
    // the window ends there, and so does its normal rectangle.
    void LoadRestored(PlacementDlg& window, const std::string& path, const QRect& outer,
                      int round) {
        m_services.openFileChoice = path;
        window.LoadSearchFile();
        Settle(window);
        EXPECT_FALSE(window.isMaximized()) << "round " << round;
        EXPECT_EQ(ActualFrame(window), outer) << "round " << round;
        EXPECT_EQ(window.NormalRect(), outer) << "round " << round;
    }

    // How long a test waits for the window manager's answer: generous, as
    // a loaded machine may take seconds.
    static constexpr int kEventLimitMs = 10000;
};

// Each maximize and restore leaves the stored rectangle and the restored
// window's outer frame exactly as they were, start after start.
TEST_F(WindowPlacementTest, MaximizeAndRestoreCyclesDoNotMoveOrGrowTheWindow) {
    const std::string stored = Rect(100, 80, 800, 600, 1);
    m_tree.File("config/Kelmaris/Sorvane.ini", stored);
    for (int start = 0; start < 3; ++start) {
        auto window = OpenWindow();
        EXPECT_TRUE(window->isMaximized()) << "start " << start;
        ToggleMaximized(*window);
        EXPECT_FALSE(window->isMaximized());
        EXPECT_EQ(ActualFrame(*window), QRect(100, 80, 800, 600)) << "start " << start;
        ToggleMaximized(*window);
        EXPECT_TRUE(window->isMaximized());
        EXPECT_TRUE(window->close());
        EXPECT_EQ(StoredRect(), stored) << "start " << start;
    }
}

// Started maximized, the window restored by the user (a double click on the
// title bar) soon after it shows stays restored at its normal place: the
// placement does not take the user's restore for an old report of its own.
TEST_F(WindowPlacementTest, RestoreByTheUserRightAfterAMaximizedStartStays) {
    m_tree.File("config/Kelmaris/Sorvane.ini", Rect(100, 80, 800, 600, 1));
    PlacementDlg window(m_services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isMaximized(); }, 5000));
    // The window manager's answer to the request to maximize has come.
    Settle(window);
    ToggleMaximized(window);
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(ActualFrame(window), QRect(100, 80, 800, 600));
    EXPECT_TRUE(window.close());
    EXPECT_EQ(StoredRect(), Rect(100, 80, 800, 600, 0));
}

// Loading search files while the window is maximized gives each file's
// rectangle and state.
TEST_F(WindowPlacementTest, SearchFilesLoadedWhileMaximizedGiveTheirRectangleAndState) {
    const std::string maximized = Rect(100, 80, 800, 600, 1);
    const std::string restored = Rect(200, 150, 900, 600, 0);
    const std::string big = m_tree.File("big.qvr", maximized);
    const std::string small = m_tree.File("small.qvr", restored);
    auto window = OpenWindow();
    for (int round = 0; round < 2; ++round) {
        m_services.openFileChoice = big;
        window->LoadSearchFile();
        Settle(*window);
        EXPECT_TRUE(window->isMaximized()) << "round " << round;
        LoadRestored(*window, small, QRect(200, 150, 900, 600), round);
    }
    m_services.openFileChoice = big;
    window->LoadSearchFile();
    Settle(*window);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(StoredRect(), maximized);
}

// A restored search file loaded while the window manager has yet to carry
// out the maximizing of the one loaded before: its restore comes after that,
// and the window still ends at the file's rectangle.
TEST_F(WindowPlacementTest, RestoredFileLoadedWhileAMaximizeIsUnderWayGivesItsRectangle) {
    const std::string big = m_tree.File("big.qvr", Rect(100, 80, 800, 600, 1));
    const std::string small = m_tree.File("small.qvr", Rect(200, 150, 900, 600, 0));
    auto window = OpenWindow();
    for (int round = 0; round < 3; ++round) {
        m_services.openFileChoice = big;
        window->LoadSearchFile();
        // Qt counts the window maximized as soon as it asks for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, kEventLimitMs));
        LoadRestored(*window, small, QRect(200, 150, 900, 600), round);
    }
}

// A search file in another language loaded while the window is maximized:
// the window is relabelled, hidden and shown again only once the window
// manager has restored it, so it comes back restored at the file's
// rectangle.
TEST_F(WindowPlacementTest, SearchFileInAnotherLanguageLoadedWhileMaximizedComesBackRestored) {
    m_tree.File("config/Kelmaris/Sorvane.ini", Rect(100, 80, 800, 600, 1));
    const std::string german = m_tree.File(
        "german.qvr", Rect(200, 150, 900, 600, 0) + "[Settings]\r\nLanguage=German\r\n");
    auto window = OpenWindow();
    ASSERT_TRUE(window->isMaximized());
    m_services.openFileChoice = german;
    window->LoadSearchFile();
    Settle(*window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(ActualFrame(*window), QRect(200, 150, 900, 600));
    EXPECT_EQ(window->Tabs().tabText(2), QStringLiteral("Inhalt suchen"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(StoredRect(), Rect(200, 150, 900, 600, 0));
}

// A place off the screens centres the window but is stored again, through
// maximizing and restoring, until the user moves the window.
TEST_F(WindowPlacementTest, PlaceOffTheScreensIsKeptUntilTheWindowIsMoved) {
    const std::string stored = Rect(5000, 80, 800, 600, 0);
    m_tree.File("config/Kelmaris/Sorvane.ini", stored);
    {
        auto window = OpenWindow();
        EXPECT_LT(ActualFrame(*window).x(), 1600);
        ToggleMaximized(*window);
        ToggleMaximized(*window);
        EXPECT_TRUE(window->close());
    }
    EXPECT_EQ(StoredRect(), stored);
    auto window = OpenWindow();
    window->move(300, 200);
    // The window manager's report of the move renews the normal rectangle.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return window->NormalRect().topLeft() == QPoint(300, 200) &&
                   window->Placement().IsSettled();
        },
        kEventLimitMs));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(StoredRect().rfind("[Rect]\r\nRectX=300\r\nRectY=200\r\n", 0), 0u) << StoredRect();
}

// The window manager draws the frame only after the first show: a first
// window, with no stored place, must still show 15 rows of results with its
// whole frame inside the work area, and keep that as its place.
TEST_F(WindowPlacementTest, FirstWindowShowsFifteenRowsWithItsFrameInTheWorkArea) {
    QRect placed;
    {
        auto window = OpenWindow();
        const ResultListView& list = window->ResultList();
        EXPECT_GE(list.viewport()->height(), 15 * list.verticalHeader()->defaultSectionSize());
        placed = ActualFrame(*window);
        EXPECT_TRUE(window->screen()->availableGeometry().contains(placed))
            << placed.x() << ',' << placed.y() << ' ' << placed.width() << 'x' << placed.height();
        EXPECT_TRUE(window->close());
    }
    EXPECT_EQ(
        StoredRect().rfind(Rect(placed.x(), placed.y(), placed.width(), placed.height(), 0), 0), 0u)
        << StoredRect();
}

}  // namespace
}  // namespace sorvane::testing
