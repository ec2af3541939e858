#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>

#include <set>
#include <string_view>
#include <type_traits>
#include <variant>

#include "options/option_table.h"
#include "settings_ui_test_support.h"

namespace sorvane::testing {
namespace {

using SettingsStoreTest = SettingsTest;

// Guards against any value that the window shows being lost between runs.
TEST_F(SettingsStoreTest, EverySettingSurvivesFromOneWindowToTheNext) {
    {
        auto first = OpenWindow();
        SetEveryOption(*first);
        first->SetNormalRect(QRect(40, 50, 900, 600));
        // Lets pending geometry events run first, so that the close stores the new rectangle.
        QApplication::processEvents();
        EXPECT_TRUE(first->close());
    }
    const std::string stored = Content(StorePath());
    // Searching backwards from position 0 can match only at the very start, so this also fixes the
    // order of the lines. The newest entry comes first: SetEveryOption adds *.doc and then *.txt,
    // so *.txt is FileList00. The text *.cpp was only typed, not added to the list, and is stored
    // under FileList.
    EXPECT_EQ(
        stored.rfind("[MRUList]\r\nFileList00=*.txt\r\nFileList01=*.doc\r\nFileList=*.cpp\r\n", 0),
        0u)
        << stored;
    // The values come from SetEveryOption: 65 is the width of column 5, as 60 + 5, and 3 is the
    // index chosen in the second size unit box.
    for (const char* line : {"RectX=40\r\n", "RectCX=900\r\n", "Maximized=0\r\n",
                             "Date modified=65\r\n", "Date/Time from=2009/03/14 - 08:05:00\r\n",
                             "Size type to=3\r\n", "Current Tab=1\r\n", "Language=German\r\n"})
        EXPECT_NE(stored.find(line), std::string::npos) << line;

    auto second = OpenWindow();
    ExpectEveryOption(*second);
    EXPECT_TRUE(Eventually([&] { return second->frameGeometry() == QRect(40, 50, 900, 600); }))
        << ::testing::PrintToString(second->frameGeometry());
}

// Guards against an option row whose control or stored value loses what it
// holds between two windows: every row with a key, changed from its default.
TEST_F(SettingsStoreTest, EveryStoredOptionRowSurvivesFromOneWindowToTheNext) {
    SearchOptions changed;
    std::set<std::string_view> keys;
    for (int page = 0; page < kOptionPageCount; ++page) {
        for (const OptionRow& row : OptionPageRows(page)) {
            if (row.key.empty())
                continue;
            EXPECT_TRUE(keys.insert(row.key).second) << "stored twice: " << row.key;
            const int n = static_cast<int>(keys.size());
            std::visit(
                [&](auto field) {
                    using Field = decltype(field);
                    if constexpr (std::is_same_v<Field, bool SearchOptions::*>)
                        changed.*field = true;
                    else if constexpr (std::is_same_v<Field, LocalDateTime SearchOptions::*>)
                        changed.*field = {2011, 4, n, 6, 7, n};
                    else if constexpr (std::is_same_v<Field, std::uint32_t SearchOptions::*>)
                        changed.*field = 1000 + n;
                    else if constexpr (std::is_same_v<Field, SizeUnit SearchOptions::*>)
                        changed.*field = SizeUnitAt(1 + n % 3);
                    else if constexpr (ListChoice<Field>)
                        changed.*field = ListChoiceAt(row, field, 1 + n % 2);
                    else
                        ADD_FAILURE() << "no changed value for " << row.key;
                },
                row.field);
        }
    }
    {
        auto first = OpenWindow();
        first->Tabs().Apply(changed);
        EXPECT_TRUE(first->close());
    }
    auto second = OpenWindow();
    SearchOptions back;
    second->Tabs().ReadInto(back);
    for (int page = 0; page < kOptionPageCount; ++page)
        for (const OptionRow& row : OptionPageRows(page))
            std::visit(
                [&](auto field) {
                    if constexpr (!std::is_same_v<decltype(field), std::monostate>) {
                        if (!row.key.empty()) {
                            EXPECT_TRUE(back.*field == changed.*field) << row.key;
                        }
                    }
                },
                row.field);
}

TEST_F(SettingsStoreTest, FirstStartShowsTheDefaults) {
    auto window = OpenWindow();
    const CSearch& search = window->Tabs().SearchPage();
    const CDateSize& dateSize = window->Tabs().DateSizePage();
    EXPECT_EQ(search.PatternBox()->count() + search.LocationsBox()->count() +
                  window->Tabs().SearchInFilesPage().ContentBox()->count(),
              0);
    EXPECT_EQ(search.PatternBox()->currentText(), QString());
    EXPECT_FALSE(search.SearchForFolders()->isChecked() || dateSize.SearchForDate()->isChecked());
    EXPECT_FALSE(search.SearchOnlyFolders()->isEnabled());
    EXPECT_EQ(dateSize.SizeFrom()->text(), QStringLiteral("0"));
    EXPECT_EQ(dateSize.SizeToUnit()->currentIndex(), 0);
    EXPECT_EQ(dateSize.DateFrom(),
              (LocalDateTime{QDate::currentDate().year(), QDate::currentDate().month(),
                             QDate::currentDate().day(), 0, 0, 0}));
    EXPECT_EQ(window->Tabs().currentIndex(), 0);
    EXPECT_EQ(window->LanguageName(), "");
    EXPECT_EQ(window->SearchButton().text(), QStringLiteral("Search"));
    // The default widths, widened where a column title needs more.
    const int widths[] = {150, 100, 100, 80, 80, 140, 140};
    for (int column = 0; column < 7; ++column)
        EXPECT_GE(window->ResultList().ColumnWidth(column), widths[column]);
    EXPECT_FALSE(std::filesystem::exists(StorePath())) << "reading writes nothing";
}

// A first window must show its results, not three rows of them: with no
// stored place (no store, or one without a "Rect" section) it is as wide as
// the smallest window, tall enough for 15 rows (the test's screen has room
// for them), inside the screen's available area and centred there. A stored
// place, however small, is used as stored.
TEST_F(SettingsStoreTest, FirstWindowWithoutAStoredPlaceShowsFifteenRows) {
    const struct {
        const char* store;  // nullptr: no settings file
        bool placeStored;
    } cases[] = {
        {nullptr, false},
        {"[Settings]\r\nCurrent Tab=1\r\n", false},
        {"[Rect]\r\nRectX=0\r\nRectY=0\r\nRectCX=0\r\nRectCY=0\r\n", true},
    };
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& c : cases) {
        const std::string name = c.store != nullptr ? c.store : "no store";
        std::filesystem::remove(StorePath());
        if (c.store != nullptr)
            m_tree.File("config/Kelmaris/Sorvane.ini", c.store);
        auto window = OpenWindow();
        const ResultListView& list = window->ResultList();
        const int rowHeight = list.verticalHeader()->defaultSectionSize();
        if (c.placeStored) {
            EXPECT_TRUE(Eventually([&] {
                return window->frameGeometry() == QRect(QPoint(0, 0), window->MinimumOuterSize());
            })) << name
                << ": " << ::testing::PrintToString(window->frameGeometry());
            EXPECT_LT(list.viewport()->height(), 15 * rowHeight) << name;
            continue;
        }
        EXPECT_TRUE(Eventually([&] { return list.viewport()->height() >= 15 * rowHeight; }))
            << name << ": " << list.viewport()->height() / rowHeight << " rows";
        const QRect frame = window->frameGeometry();
        EXPECT_EQ(frame.width(), window->MinimumOuterSize().width()) << name;
        EXPECT_TRUE(available.contains(frame)) << name << ": " << ::testing::PrintToString(frame);
        EXPECT_LE((frame.center() - available.center()).manhattanLength(), 2) << name;
        EXPECT_EQ(window->NormalRect(), frame) << name << ": kept as the normal rectangle";
    }
}

// A damaged store gives the defaults; the user is told once where the old
// file is kept, and the changes made since are stored at the close.
TEST_F(SettingsStoreTest, DamagedStoreIsKeptBesideTheUserToldAndChangesStored) {
    // The lines before the garbage are well formed and differ from the defaults, so the checks
    // below show that nothing is taken over from a damaged file, not even its readable part. The
    // escape \x02 ends at the g, which is no hex digit; a letter from a to f would be read as part
    // of it.
    const std::string damaged = "[Settings]\r\nLanguage=German\r\nCurrent Tab=2\r\n\x01\x02garbage";
    m_tree.File("config/Kelmaris/Sorvane.ini", damaged);
    {
        auto window = OpenWindow();
        EXPECT_EQ(window->LanguageName(), "");
        EXPECT_EQ(window->Tabs().currentIndex(), 0);
        EXPECT_TRUE(Eventually([&] { return !m_services.messages.empty(); }));
        // Stops the test here if the count is wrong, as the next check indexes the first message.
        ASSERT_EQ(m_services.messages.size(), 1u);
        EXPECT_TRUE(
            m_services.messages[0].text.contains(QString::fromStdString(StorePath() + ".damaged")))
            << m_services.messages[0].text.toStdString();
        window->SelectPage(2);
        EXPECT_TRUE(window->close());
    }
    EXPECT_EQ(Content(StorePath() + ".damaged"), damaged);
    EXPECT_NE(Content(StorePath()).find("Current Tab=2\r\n"), std::string::npos);
    EXPECT_EQ(Content(StorePath()).find("garbage"), std::string::npos);

    // Without this, the message from the first window would still be in the list when the second
    // one is checked.
    m_services.messages.clear();
    auto again = OpenWindow();
    EXPECT_EQ(again->Tabs().currentIndex(), 2);
    // Gives a queued message the chance to appear; otherwise the empty list would prove little.
    QApplication::processEvents();
    EXPECT_TRUE(m_services.messages.empty()) << "told once";
}

// A text typed into an empty box is kept for the next start; once erased,
// it must not come back from the store.
TEST_F(SettingsStoreTest, TextTypedIntoAnEmptyBoxIsKeptUntilErased) {
    for (const QString& typed : {QStringLiteral("*.cpp"), QString()}) {
        {
            auto window = OpenWindow();
            window->Tabs().SearchPage().PatternBox()->setEditText(typed);
            EXPECT_TRUE(window->close());
        }
        auto next = OpenWindow();
        EXPECT_EQ(next->Tabs().SearchPage().PatternBox()->currentText(), typed);
        EXPECT_EQ(next->Tabs().SearchPage().PatternBox()->count(), 0);
    }
}

// A hand-edited width no screen can show must not hide a column for good;
// 0 is a column the user dragged shut.
TEST_F(SettingsStoreTest, AbsurdColumnWidthsReadAsTheDefault) {
    int widest = 0;
    for (const QScreen* screen : QGuiApplication::screens())
        widest = std::max(widest, screen->geometry().width());
    const int most = ResultListView::kMostScreenWidths * widest;
    m_tree.File("config/Kelmaris/Sorvane.ini",
                "[Columns]\r\nFile=-500\r\nDirectory=0\r\nSize=1000000000\r\nAttribute=" +
                    std::to_string(most) + "\r\nType=" + std::to_string(most + 1) +
                    "\r\nDate modified=-1\r\n");
    auto window = OpenWindow();
    const ResultListView& list = window->ResultList();
    // The defaults, widened where a column title needs more.
    EXPECT_GE(list.ColumnWidth(0), 150);
    EXPECT_EQ(list.ColumnWidth(1), 0);
    EXPECT_GE(list.ColumnWidth(2), 100);
    EXPECT_LT(list.ColumnWidth(2), 1000);
    EXPECT_EQ(list.ColumnWidth(3), most);
    EXPECT_GE(list.ColumnWidth(4), 80);
    EXPECT_LT(list.ColumnWidth(4), 1000);
    EXPECT_GE(list.ColumnWidth(5), 140);
    EXPECT_LT(list.ColumnWidth(5), 1000);
}

TEST_F(SettingsStoreTest, MaximizedWindowComesBackMaximizedOverItsNormalRectangle) {
    {
        auto first = OpenWindow();
        first->SetNormalRect(QRect(30, 20, 880, 560));
        QApplication::processEvents();
        first->showMaximized();
        EXPECT_TRUE(Eventually([&] { return first->ShowState() == WindowShowState::Maximized; }));
        EXPECT_TRUE(first->close());
    }
    const std::string stored = Content(StorePath());
    // The rectangle stored is the normal one, set before maximizing, with the maximized state kept
    // beside it in a line of its own.
    EXPECT_NE(stored.find("RectX=30\r\nRectY=20\r\nRectCX=880\r\nRectCY=560\r\nMaximized=1\r\n"),
              std::string::npos)
        << stored;
    auto second = OpenWindow();
    EXPECT_TRUE(Eventually([&] { return second->isMaximized(); }));
    // Leaving the maximized state is what brings the restored normal rectangle into view.
    second->showNormal();
    EXPECT_TRUE(Eventually([&] { return second->frameGeometry() == QRect(30, 20, 880, 560); }))
        << ::testing::PrintToString(second->frameGeometry());
}

// A position kept from a screen that has gone must not put the window where
// nobody can see it.
TEST_F(SettingsStoreTest, PositionOffTheScreensIsCentredAtThePresentSize) {
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // One position lies right of all screens, one below them and one far to the left. The last
    // leaves room for the width: with the desktop starting at 0, a window of 700 at -5000 ends at
    // -4300, still out of sight.
    const QPoint stored[] = {
        {desktop.right() + 100, 10}, {10, desktop.bottom() + 100}, {desktop.left() - 5000, 10}};
    for (const QPoint& at : stored) {
        m_tree.File("config/Kelmaris/Sorvane.ini", "[Rect]\r\nRectX=" + std::to_string(at.x()) +
                                                       "\r\nRectY=" + std::to_string(at.y()) +
                                                       "\r\nRectCX=700\r\nRectCY=500\r\n");
        auto window = OpenWindow();
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Centred before the frame is known: off by at most the frame.
        EXPECT_TRUE(Eventually(
            [&] { return (window->frameGeometry().center() - centre).manhattanLength() <= 8; }));
        EXPECT_NE(window->frameGeometry().size(), QSize(700, 500)) << "keeps its present size";
    }
    // A window partly left of the desktop stays where it was put.
    m_tree.File("config/Kelmaris/Sorvane.ini",
                "[Rect]\r\nRectX=-100\r\nRectY=10\r\nRectCX=700\r\nRectCY=500\r\n");
    // From -100 a width of 700 still reaches to 600, so enough of the window is visible and the
    // position is honoured.
    auto window = OpenWindow();
    EXPECT_TRUE(Eventually([&] { return window->frameGeometry().x() < 0; }))
        << ::testing::PrintToString(window->frameGeometry());
}

// The stored place is kept for the next close until the user moves or
// sizes the window: a screen unplugged for a day must not cost the window its
// place for good.
TEST_F(SettingsStoreTest, PositionOffTheScreensIsStoredAgainUntilTheWindowIsMoved) {
    const std::string rect = "RectX=5000\r\nRectY=80\r\nRectCX=700\r\nRectCY=500\r\n";
    m_tree.File("config/Kelmaris/Sorvane.ini", "[Rect]\r\n" + rect);
    {
        auto window = OpenWindow();
        ASSERT_TRUE(PlacementSettles(*window));
        EXPECT_NE(window->frameGeometry().x(), 5000);
        EXPECT_TRUE(window->close());
    }
    EXPECT_NE(Content(StorePath()).find(rect), std::string::npos) << Content(StorePath());
    {
        auto window = OpenWindow();
        ASSERT_TRUE(PlacementSettles(*window));
        window->move(window->frameGeometry().topLeft() + QPoint(10, 10));
        QApplication::processEvents();
        EXPECT_TRUE(window->close());
    }
    EXPECT_EQ(Content(StorePath()).find("RectX=5000"), std::string::npos) << Content(StorePath());
}

}  // namespace
}  // namespace sorvane::testing
