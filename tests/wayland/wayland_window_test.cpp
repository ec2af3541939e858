#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "settings/ini/ini_document.h"
#include "support/main_window_fixture.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"
#include "ui/start_arguments.h"
#include "wayland_support.h"

namespace sorvane::testing {
namespace {

template <class Condition>
bool Eventually(Condition condition, int milliseconds = 5000) {
    return QTest::qWaitFor(condition, milliseconds);
}

// The [Rect] values of the store.
struct StoredRect {
    int x, y, width, height, maximized;
};

StoredRect ReadRect(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const IniDocument document = IniDocument::Parse(text.str());
    return {document.Number("Rect", "RectX", -1), document.Number("Rect", "RectY", -1),
            document.Number("Rect", "RectCX", -1), document.Number("Rect", "RectCY", -1),
            document.Number("Rect", "Maximized", -1)};
}

// The fixture's settings folder and locale; the windows are opened as the
// program opens them.
class WaylandWindowTest : public MainWindowFixture<> {
protected:
    void SetUp() override {
        if (!g_waylandMissing.empty())
            GTEST_SKIP() << "no Wayland compositor: " << g_waylandMissing;
        ASSERT_TRUE(QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
    }

    ScopedEnv m_tz{"TZ", "Europe/Berlin"};
};

// A window cannot place itself under Wayland, and where the compositor put
// it is no choice of the user's: the stored left and top stay as read, while
// the size and the maximized state are stored as elsewhere.
TEST_F(WaylandWindowTest, SearchRunsAndTheStoredPlaceStaysWhileTheSizeIsStored) {
    const std::string store = m_tree.File("config/Kelmaris/Sorvane.ini",
                                          "[Rect]\r\nRectX=321\r\nRectY=123\r\nRectCX=800\r\n"
                                          "RectCY=560\r\nMaximized=0\r\n");
    m_tree.File("files/a.txt", "a");
    m_tree.File("files/sub/b.txt", "b");
    m_tree.File("files/c.log", "c");
    QSize stored;
    {
        auto window = OpenMainWindow(m_services, MakeWalkWork,
                                     {QString::fromStdString(m_tree.Path("files"))});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->Tabs().SearchPage().PatternBox()->setEditText(QStringLiteral("*.txt"));
        window->SearchButton().click();
        ASSERT_TRUE(Eventually([&] { return !window->Search().IsRunning(); }));
        EXPECT_EQ(window->FoundValue().text(), QStringLiteral("2"));

        // Resized as a user would: until the window takes the new size as
        // its own (the compositor may be still settling the first one).
        const QSize wanted = window->size() + QSize(120, 80);
        ASSERT_TRUE(Eventually(
            [&] {
                if (window->size() != wanted)
                    window->resize(wanted);
                return window->NormalRect().size() == window->frameGeometry().size() &&
                       window->size() == wanted;
            },
            10000));
        stored = window->NormalRect().size();
        window->close();
        ASSERT_TRUE(Eventually([&] { return !window->isVisible(); }));
    }
    StoredRect rect = ReadRect(store);
    EXPECT_EQ(rect.x, 321);
    EXPECT_EQ(rect.y, 123);
    EXPECT_EQ(rect.width, stored.width());
    EXPECT_EQ(rect.height, stored.height());
    EXPECT_NE(rect.width, 800) << "the size the user gave is stored";
    EXPECT_EQ(rect.maximized, 0);
    EXPECT_TRUE(m_services.messages.empty());

    {
        auto window = OpenMainWindow(m_services, MakeWalkWork, {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->showMaximized();
        ASSERT_TRUE(Eventually([&] { return window->ShowState() == WindowShowState::Maximized; }));
        window->close();
        ASSERT_TRUE(Eventually([&] { return !window->isVisible(); }));
    }
    rect = ReadRect(store);
    EXPECT_EQ(rect.maximized, 1);
    EXPECT_EQ(rect.x, 321);
    EXPECT_EQ(rect.y, 123);
    EXPECT_EQ(rect.width, stored.width()) << "the normal size, not the maximized one";
    EXPECT_EQ(rect.height, stored.height());
}

}  // namespace
}  // namespace sorvane::testing
