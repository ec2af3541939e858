/*
 * Drives the real main window through its controls and checks what a user would see: starting
 * state, layout under resizing, stored geometry, closing, counters, keys and the record of search
 * options. Most tests change the window, let the event loop run and then read the controls back by
 * number. Searches are scripted: StartHeldSearch keeps one running until it is stopped, m_script
 * counts starts and stops, and m_services records the questions that would have been put to the
 * user. A test that starts a search waits for its end before it relies on the idle state.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "results/result_list_view.h"
#include "results/result_model.h"
#include "ui/date_size_page.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_tabs.h"
#include "ui_test_support.h"

namespace sorvane::testing {
namespace {

// Builds rows that differ only in their name: Rows(2) gives f0 and f1, both in /d/. A count of
// zero gives an empty list.
std::vector<ResultRow> Rows(int count) {
    std::vector<ResultRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"f" + std::to_string(i), "/d/", "1 KB", "A", "", "", ""});
    return rows;
}

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, EveryControlCarriesItsNumber) {
    const int numbers[] = {ids::kTabControl,       ids::kSearchButton,
                           ids::kResultList,       ids::kFoundCaption,
                           ids::kFoundValue,       ids::kSelectedCaption,
                           ids::kSelectedValue,    ids::kSearchedCaption,
                           ids::kSearchedValue,    ids::kEtchedLine,
                           ids::kStatusLine,       ids::kSizeGrip,
                           ids::kPatternBox,       ids::kLocationsBox,
                           ids::kBrowseButton,     ids::kAppendLocationButton,
                           ids::kSearchForFolders, ids::kSearchOnlyFolders,
                           ids::kNoSubdirectory,   ids::kMatchCase,
                           ids::kSearchOnlyTitle,  ids::kClearResultsButton,
                           ids::kPatternLabel,     ids::kLocationsLabel,
                           ids::kSearchForDate,    ids::kTodayButton,
                           ids::kDateFrom,         ids::kTimeFrom,
                           ids::kDateTo,           ids::kTimeTo,
                           ids::kSearchForSize,    ids::kSizeFrom,
                           ids::kSizeFromUnit,     ids::kSizeTo,
                           ids::kSizeToUnit,       ids::kDateFromLabel,
                           ids::kDateToLabel,      ids::kSizeFromLabel,
                           ids::kSizeToLabel,      ids::kSearchContent,
                           ids::kContentBox,       ids::kContentMatchCase};
    // EXPECT rather than ASSERT, so one run reports every number that is missing and not just the
    // first. The lookup starts at the window and must also reach controls on option pages that are
    // not in front.
    for (int id : numbers)
        EXPECT_NE(Find(Window(), id), nullptr) << "control " << id;
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Sorvane"));
}

// Guards against counters or the "R" button starting in a state that
// promises results where there are none.
TEST_F(MainWindowTest, StartsEmptyWithZeroCountersAndDefaultColumns) {
    EXPECT_EQ(Get<QLabel>(ids::kFoundValue)->text(), QStringLiteral("0"));
    EXPECT_EQ(Get<QLabel>(ids::kSelectedValue)->text(), QStringLiteral("0"));
    EXPECT_EQ(Get<QLabel>(ids::kSearchedValue)->text(), QStringLiteral("0"));
    EXPECT_FALSE(Get(ids::kClearResultsButton)->isEnabled());
    EXPECT_EQ(Get<QLineEdit>(ids::kStatusLine)->text(), QStringLiteral("Ready"));
    EXPECT_EQ(Get<QPushButton>(ids::kSearchButton)->text(), QStringLiteral("Search"));
    auto* list = Get<ResultListView>(ids::kResultList);
    // A default width grows only as far as the title of the widest language
    // needs.
    for (int column = 0; column < 7; ++column) {
        // A column may be wider than its default but not narrower. The upper limit applies only to
        // a widened one: with a size hint of 80 it may be at most 160 wide. The hint belongs to
        // the title shown now, while the width allows for the widest language, hence the factor of
        // two.
        const int width = list->ColumnWidth(column);
        EXPECT_GE(width, CSorvaneDlg::kDefaultColumnWidths[column]) << "column " << column;
        if (width > CSorvaneDlg::kDefaultColumnWidths[column]) {
            EXPECT_LE(width, 2 * list->header()->sectionSizeHint(column)) << "column " << column;
        }
    }
    list->SetColumnWidth(0, 61);
    EXPECT_EQ(list->ColumnWidth(0), 61) << "a stored width other than the default is kept";
    EXPECT_EQ(list->model()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Date Modified"));
}

// The right-hand controls follow the right edge, the list and the tab
// control widen, the status line follows the bottom, and nothing else moves.
TEST_F(MainWindowTest, WiderAndTallerWindowMovesAndGrowsByTheSameAmount) {
    CSorvaneDlg& window = Window();
    // The expected change of one control: how far its top left corner moves and how much its size
    // grows. Both are differences, so the table holds no absolute positions that would depend on
    // the font.
    struct Seen {
        int id;
        QPoint move;
        QSize grow;
    };
    const Seen expected[] = {
        {ids::kSearchButton, {100, 0}, {0, 0}},
        {ids::kFoundCaption, {100, 0}, {0, 0}},
        {ids::kFoundValue, {100, 0}, {0, 0}},
        {ids::kSelectedCaption, {100, 0}, {0, 0}},
        {ids::kSelectedValue, {100, 0}, {0, 0}},
        {ids::kSearchedCaption, {100, 0}, {0, 0}},
        {ids::kSearchedValue, {100, 0}, {0, 0}},
        {ids::kResultList, {0, 0}, {100, 50}},
        {ids::kStatusLine, {0, 50}, {100, 0}},
        {ids::kTabControl, {0, 0}, {100, 0}},
        {ids::kSizeGrip, {100, 50}, {0, 0}},
        {ids::kPatternBox, {0, 0}, {100, 0}},
        {ids::kLocationsBox, {0, 0}, {100, 0}},
        {ids::kBrowseButton, {100, 0}, {0, 0}},
        {ids::kAppendLocationButton, {100, 0}, {0, 0}},
        {ids::kClearResultsButton, {100, 0}, {0, 0}},
        {ids::kSearchForFolders, {0, 0}, {0, 0}},
        {ids::kPatternLabel, {0, 0}, {0, 0}},
        {ids::kContentBox, {0, 0}, {0, 0}},
        {ids::kSizeFrom, {0, 0}, {0, 0}},
        {ids::kDateTo, {0, 0}, {0, 0}},
    };
    // Runs parallel to the expected table, entry i for entry i, and must be filled before the
    // resize.
    std::vector<QRect> before;
    for (const Seen& seen : expected)
        before.push_back(Get(seen.id)->geometry());

    window.resize(window.size() + QSize(100, 50));
    QApplication::processEvents();

    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // geometry() is relative to the parent, so a control on a page is measured within that
        // page. The status line, for example, must move by (0, 50) and grow by (100, 0).
        const QRect after = Get(expected[i].id)->geometry();
        EXPECT_EQ(after.topLeft() - before[i].topLeft(), expected[i].move)
            << "control " << expected[i].id;
        EXPECT_EQ(after.size() - before[i].size(), expected[i].grow)
            << "control " << expected[i].id;
    }
}

// A page hidden while the window widened must not keep its old layout.
TEST_F(MainWindowTest, SearchPageWidenedWhileHiddenCatchesUpWhenShown) {
    CSorvaneDlg& window = Window();
    // Taken while the search page is still as wide as the window gives it, as the base for the 100
    // pixels added below.
    const int boxWidth = Get(ids::kPatternBox)->width();
    const int buttonLeft = Get(ids::kBrowseButton)->x();
    window.SelectPage(2);
    window.resize(window.size() + QSize(100, 0));
    // Lets the resize arrive while the search page is hidden. Without this the page could be back
    // in front before the new size is handled, and the case would not be tested.
    QApplication::processEvents();
    window.SelectPage(0);
    QApplication::processEvents();
    EXPECT_EQ(Get(ids::kPatternBox)->width(), boxWidth + 100);
    EXPECT_EQ(Get(ids::kBrowseButton)->x(), buttonLeft + 100);
}

// The status line has no size of its own to compare with: its height comes from the counter
// fields, its left edge and width from the result list.
TEST_F(MainWindowTest, StatusLineIsAsHighAndWideAsItsNeighbours) {
    const QRect status = Get(ids::kStatusLine)->geometry();
    EXPECT_EQ(status.height(), Get(ids::kFoundValue)->height());
    EXPECT_EQ(status.left(), Get(ids::kResultList)->x());
    EXPECT_EQ(status.width(), Get(ids::kResultList)->width());
}

// 590 by 350 pixels at the template's font, more with a larger one.
TEST_F(MainWindowTest, CannotBeMadeSmallerThanTheMinimum) {
    CSorvaneDlg& window = Window();
    // An outer size, frame included, so it is compared with frameGeometry() below and not with
    // size().
    const QSize minimum = window.MinimumOuterSize();
    EXPECT_GE(minimum.width(), CSorvaneDlg::kMinimumSize.width());
    EXPECT_GE(minimum.height(), CSorvaneDlg::kMinimumSize.height());
    // Well below the minimum in both directions, so width and height must each be held back.
    window.resize(200, 100);
    QApplication::processEvents();
    EXPECT_EQ(window.frameGeometry().size(), minimum);
}

// A larger font makes the minimum larger by its dialog units.
TEST_F(MainWindowTest, MinimumGrowsWithTheFont) {
    // The font belongs to the whole application. It is put back before the checks, and no ASSERT
    // stands in between that could leave the test early and hand the changed font to later tests.
    const QFont old = QApplication::font();
    QSize sizes[2];
    for (int i = 0; i < 2; ++i) {
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), i == 0 ? 8 : 16));
        // A window of its own for each font, built after the font is set and gone before the next
        // pass.
        CSorvaneDlg window(m_services);
        window.show();
        sizes[i] = window.MinimumOuterSize();
    }
    QApplication::setFont(old);
    // The font doubles from 8 to 16 points, but only growth by more than half is required, which
    // leaves room for rounding and for parts that do not scale. A width of 590 would have to
    // exceed 885.
    EXPECT_GT(sizes[1].width(), sizes[0].width() * 3 / 2);
    EXPECT_GT(sizes[1].height(), sizes[0].height() * 3 / 2);
}

// The stored rectangle must be the restored one, or a maximized window
// would come back at full size but not maximized.
TEST_F(MainWindowTest, MaximizingKeepsTheNormalRectangleAndRecordsTheState) {
    CSorvaneDlg& window = Window();
    window.resize(900, 600);
    QApplication::processEvents();
    // Remembered before maximizing, since frameGeometry() then describes the maximized window and
    // can no longer serve as the reference.
    const QRect normal = window.NormalRect();
    EXPECT_EQ(normal, window.frameGeometry()) << "the outer rectangle";
    EXPECT_EQ(window.ShowState(), WindowShowState::Restored);

    window.showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(window.ShowState(), WindowShowState::Maximized);
    EXPECT_EQ(window.NormalRect(), normal);

    window.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(window.ShowState(), WindowShowState::Restored);
}

TEST_F(MainWindowTest, StoredRectanglePlacesTheOuterFrame) {
    CSorvaneDlg& window = Window();
    // The rectangle given is that of the outer frame. If it were taken for the client area, the
    // frame would come out larger than 900 by 600 wherever the window has a border.
    window.SetNormalRect(QRect(30, 40, 900, 600));
    QApplication::processEvents();
    EXPECT_EQ(window.frameGeometry(), QRect(30, 40, 900, 600));
    EXPECT_EQ(window.NormalRect(), QRect(30, 40, 900, 600));
    // Smaller than the minimum in both directions. Only the size is checked afterwards, not the
    // position.
    window.SetNormalRect(QRect(30, 40, 300, 200));
    QApplication::processEvents();
    EXPECT_EQ(window.frameGeometry().size(), window.MinimumOuterSize())
        << "enlarged to the minimum";
}

TEST_F(MainWindowTest, TimerZeroMaximizesWhenTheStateSaysSo) {
    CSorvaneDlg& window = Window();
    window.SetShowState(WindowShowState::Maximized);
    window.StartTimer0();
    // The maximizing comes from the timer, so the event loop has to run first; qWaitFor does that
    // while it polls.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));
}

// Closing while a search runs must not end the window under the worker.
TEST_F(MainWindowTest, CloseWhileRunningOnlyAsksTheSearchToStop) {
    CSorvaneDlg& window = Window();
    StartHeldSearch();
    // Removed after the search has started, so a store file found later was written after this
    // point.
    std::filesystem::remove(StorePath());
    // close() returns false when the window refuses the close event. The request is not lost: it
    // stops the search, and the window closes once the run is over.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(std::filesystem::exists(StorePath())) << "no settings written yet";

    // Once the run has ended the window closes by itself, the settings written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    // Exactly one stop: the delayed close must not ask the search a second time.
    EXPECT_EQ(m_script.stopsSeen.load(), 1);
    EXPECT_FALSE(window.Search().IsRunning());
    EXPECT_TRUE(std::filesystem::exists(StorePath()));
}

TEST_F(MainWindowTest, CountersAndClearButtonFollowTheList) {
    CSorvaneDlg& window = Window();
    window.Results().AppendRows(Rows(3));
    // The counters are not tied to the model here; they are brought up to date by this call.
    window.RefreshCounters();
    EXPECT_EQ(Get<QLabel>(ids::kFoundValue)->text(), QStringLiteral("3"));
    EXPECT_TRUE(Get(ids::kClearResultsButton)->isEnabled());

    window.ResultList().selectAll();
    EXPECT_EQ(Get<QLabel>(ids::kSelectedValue)->text(), QStringLiteral("0"))
        << "the selection is counted only at the refresh points";
    window.RefreshCounters();
    EXPECT_EQ(Get<QLabel>(ids::kSelectedValue)->text(), QStringLiteral("3"));

    StartHeldSearch(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Results().rowCount() == 3; }, 5000));
    window.RefreshCounters();
    EXPECT_FALSE(Get(ids::kClearResultsButton)->isEnabled()) << "disabled while a search runs";

    // No RefreshCounters follows this stop: the end of the run itself has to enable the button
    // again.
    window.Search().Stop();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(Get(ids::kClearResultsButton)->isEnabled());
    // Clearing must reset all three counters and disable the button by itself, again without a
    // refresh from the test.
    QTest::mouseClick(Get<QPushButton>(ids::kClearResultsButton), Qt::LeftButton);
    EXPECT_EQ(window.Results().rowCount(), 0);
    for (int id : {ids::kFoundValue, ids::kSelectedValue, ids::kSearchedValue})
        EXPECT_EQ(Get<QLabel>(id)->text(), QStringLiteral("0"));
    EXPECT_FALSE(Get(ids::kClearResultsButton)->isEnabled());
}

// Adds key presses aimed at a single control, so a test can show that the same key means different
// things depending on where the focus is.
class KeyTest : public WindowTest {
protected:
    // Types `key` into control `id`, which lies on option page `page` or
    // on the window itself.
    void Press(int id, Qt::Key key, int page = 0) {
        Window().activateWindow();
        // An inactive window has no focus widget, and the key would have no receiver. A failed
        // ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        // The page must be in front before its control can take the focus. For a control on the
        // window itself the default simply brings page 0 forward.
        Window().SelectPage(page);
        QWidget* control = Get(id);
        control->setFocus();
        // Sent to whichever widget really holds the focus, as a typed key would be, which need not
        // be the control itself.
        QTest::keyClick(QApplication::focusWidget(), key);
    }
};

TEST_F(KeyTest, EnterInThePatternBoxStartsASearch) {
    Window().Tabs().SearchPage().LocationsBox()->setEditText(QStringLiteral("/"));
    Press(ids::kPatternBox, Qt::Key_Return);
    EXPECT_EQ(m_script.starts, 1);
    // The first search must be over, since the search button stops a running one instead of
    // starting another. Key_Return is the main key and Key_Enter the one on the keypad, so both
    // are covered.
    ASSERT_TRUE(WaitUntilIdle());
    Press(ids::kSearchButton, Qt::Key_Enter);
    EXPECT_EQ(m_script.starts, 2);
    ASSERT_TRUE(WaitUntilIdle());
}

TEST_F(KeyTest, EscapeStopsARunningSearchAndNeverCloses) {
    Press(ids::kLocationsBox, Qt::Key_Escape);
    EXPECT_EQ(m_script.starts, 0) << "Escape starts nothing";
    StartHeldSearch();
    // Pressed on the third page this time, so Escape has to work from a page other than the first,
    // and the window has to outlive it.
    Press(ids::kSearchContent, Qt::Key_Escape, 2);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(m_script.stopsSeen.load(), 1);
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(KeyTest, EnterOnSelectedRowsOpensThemInsteadOfSearching) {
    // Rows are selected on purpose: Enter on the list must prefer them to starting a search.
    Window().Results().AppendRows(Rows(2));
    Window().ResultList().selectAll();
    Press(ids::kResultList, Qt::Key_Return);
    // Two rows: the question whether to open them both comes first.
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].kind, PlatformServices::MessageKind::YesNo);
    EXPECT_EQ(m_script.starts, 0);
}

// Keys typed in a page other than Enter and Escape belong to its controls.
TEST_F(KeyTest, OtherKeysReachTheWindowOnlyOutsideThePages) {
    Window().Results().AppendRows(Rows(2));
    // The selection is in place before the first Delete, so if the key got from the pattern box to
    // the window, the question would appear and be recorded.
    Window().ResultList().selectAll();
    Press(ids::kPatternBox, Qt::Key_Delete);
    EXPECT_TRUE(m_services.messages.empty());
    // The list's Delete asks whether to delete the selected rows.
    Press(ids::kResultList, Qt::Key_Delete);
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].kind, PlatformServices::MessageKind::YesNo);
}

TEST_F(MainWindowTest, OptionsRecordHoldsEveryControl) {
    CSorvaneDlg& window = Window();
    CSearch& search = window.Tabs().SearchPage();
    // Controls are looked up within their page and set without bringing it to the front; the
    // record must hold what they contain whichever page is showing.
    Find<QComboBox>(search, ids::kPatternBox)->setEditText(QStringLiteral("a;b"));
    Find<QComboBox>(search, ids::kLocationsBox)->setEditText(QStringLiteral("/x;/y"));
    Find<QCheckBox>(search, ids::kSearchForFolders)->click();
    Find<QCheckBox>(search, ids::kSearchOnlyFolders)->click();
    Find<QCheckBox>(search, ids::kSearchOnlyTitle)->click();
    CDateSize& dateSize = window.Tabs().DateSizePage();
    Find<QCheckBox>(dateSize, ids::kSearchForSize)->click();
    auto* from = Find<QLineEdit>(dateSize, ids::kSizeFrom);
    // Emptied first, so the text checked below consists of the typed characters alone. The edit
    // drops "a" and "-", which turns "12a-3" into "123" and the recorded size into 123.
    from->clear();
    QTest::keyClicks(from, QStringLiteral("12a-3"));
    Find<QComboBox>(dateSize, ids::kSizeFromUnit)->setCurrentIndex(2);
    // Index -1 means that no entry is chosen in the box, and the record must express that as
    // NoUnit. Index 2 above stands for Megabytes.
    Find<QComboBox>(dateSize, ids::kSizeToUnit)->setCurrentIndex(-1);
    Find<QCheckBox>(window.Tabs().SearchInFilesPage(), ids::kSearchContent)->click();

    const SearchOptions options = window.ReadSearchOptions();
    EXPECT_EQ(options.patternText, "a;b");
    EXPECT_EQ(options.locationsText, "/x;/y");
    EXPECT_TRUE(options.searchForFolders);
    EXPECT_TRUE(options.searchOnlyFolders);
    EXPECT_FALSE(options.noSubdirectory);
    EXPECT_FALSE(options.matchCase);
    EXPECT_TRUE(options.searchOnlyTitle);
    EXPECT_FALSE(options.searchForDate);
    // The pickers were not touched, so these are their starting values: the range begins in hour 0
    // and ends on second 59.
    EXPECT_EQ(options.dateFrom.hour, 0);
    EXPECT_EQ(options.dateTo.second, 59);
    EXPECT_TRUE(options.searchForSize);
    EXPECT_EQ(from->text(), QStringLiteral("123")) << "size edits take digits only";
    EXPECT_EQ(options.sizeFrom, 123u);
    EXPECT_EQ(options.sizeFromUnit, SizeUnit::Megabytes);
    EXPECT_EQ(options.sizeTo, 0u);
    EXPECT_EQ(options.sizeToUnit, SizeUnit::NoUnit);
    EXPECT_TRUE(options.searchContent);
    EXPECT_FALSE(options.contentMatchCase);
}

}  // namespace
}  // namespace sorvane::testing
