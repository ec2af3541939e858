// The search run as the window drives it: start, progress, the ways to stop,
// the end of a run and its one message.
#include <QAction>
#include <QCheckBox>
#include <QLabel>

#include <optional>
#include <string>

#include "platform/fs/file_text.h"
#include "results/result_model.h"
#include "search_run/program_end.h"
#include "search_run/worker_keeper.h"
#include "search_ui_support.h"
#include "settings/ini/ini_document.h"
#include "settings/ini/stored_settings.h"
#include "support/posted_events.h"
#include "texts/text_ids.h"
#include "ui/search_page.h"
#include "ui/sorvane_tabs.h"

namespace sorvane::testing {
namespace {

TEST_F(SearchWindowTest, RealRunFillsListCountersAndHistoryThenIdles) {
    m_tree.File("a/notes.txt", "x");
    m_tree.File("a/b/more.TXT", "y");
    m_tree.File("a/other.doc", "z");
    CSorvaneDlg& window = Window();
    Search(QStringLiteral("*.txt"), QString::fromStdString(m_tree.Path("a")));
    EXPECT_TRUE(Running());
    EXPECT_EQ(SearchButton().text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(Box(ids::kPatternBox).isEnabled());
    ASSERT_TRUE(WaitUntilIdle());

    EXPECT_EQ(window.Results().rowCount(), 2);
    EXPECT_EQ(Counter(ids::kFoundValue), QStringLiteral("2"));
    // The last count stays shown after the run.
    EXPECT_EQ(Counter(ids::kSearchedValue), QStringLiteral("4"));
    EXPECT_EQ(Status(), QStringLiteral("Ready"));
    EXPECT_EQ(SearchButton().text(), QStringLiteral("Search"));
    EXPECT_TRUE(Box(ids::kPatternBox).isEnabled());
    EXPECT_TRUE(Find<QPushButton>(window, ids::kClearResultsButton)->isEnabled());
    EXPECT_TRUE(m_services.messages.empty());
    // The three box texts went into their histories.
    EXPECT_EQ(Box(ids::kPatternBox).findText(QStringLiteral("*.txt")), 0);
    EXPECT_EQ(Box(ids::kLocationsBox).count(), 1);
}

TEST_F(SearchWindowTest, EmptyLocationWithChooserCancelledEndsWithNoResultsMessage) {
    Search(QString(), QString());
    ASSERT_EQ(m_services.folderTitles.size(), 1u);  // the chooser opened first
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].text, Text("English", ids::kTextNoResults));
    EXPECT_EQ(m_services.messages[0].kind, PlatformServices::MessageKind::Information);
}

TEST_F(SearchWindowTest, ChosenFolderReplacesTheEmptyLocation) {
    m_tree.File("picked/x.txt");
    m_services.folderChoice = m_tree.Path("picked");
    CSorvaneDlg& window = Window();
    Search(QStringLiteral("x"), QString());
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Box(ids::kLocationsBox).currentText(), QString::fromStdString(m_tree.Path("picked")));
    EXPECT_EQ(window.Results().rowCount(), 1);
}

TEST_F(SearchWindowTest, SecondPressOnlyStopsAndAStoppedRunShowsNoMessage) {
    m_script.useRealWalk = false;
    m_script.holdUntilStopped = true;
    Search(QStringLiteral("nothing"), QStringLiteral("/"));
    SearchButton().click();  // asks the run to stop, starts nothing
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(m_services.messages.empty());
    EXPECT_EQ(SearchButton().text(), QStringLiteral("Search"));
}

TEST_F(SearchWindowTest, EveryStopKeepsTheRowsFoundSoFar) {
    CSorvaneDlg& window = Window();
    m_script.useRealWalk = false;
    m_script.holdUntilStopped = true;
    m_script.rows = 7;
    const auto stopBy = std::vector<std::function<void()>>{
        [&] { SearchButton().click(); },
        [&] { PressKey(ids::kResultList, Qt::Key_Escape); },
        [&] { PressKey(ids::kPatternBox, Qt::Key_Return); },
    };
    for (std::size_t i = 0; i < stopBy.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& stop = stopBy[i];
        Search(QString(), QStringLiteral("/"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Results().rowCount() == 7; }, 5000));
        EXPECT_EQ(Counter(ids::kFoundValue), QStringLiteral("7"));
        stop();
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_EQ(window.Results().rowCount(), 7);
        EXPECT_EQ(Counter(ids::kFoundValue), QStringLiteral("7"));
    }
    EXPECT_TRUE(m_services.messages.empty());
}

TEST_F(SearchWindowTest, ClosingDuringRunWaitsForTheWorkerThenClosesAndSavesOnce) {
    CSorvaneDlg& window = Window();
    m_script.useRealWalk = false;
    m_script.holdUntilStopped = true;
    Search(QString(), QStringLiteral("/"));
    window.close();
    EXPECT_TRUE(window.isVisible());  // the window stays while the worker ends
    EXPECT_FALSE(StoreWritten());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    EXPECT_FALSE(Running());
    ASSERT_TRUE(StoreWritten());
    // Written once: nothing writes it again afterwards.
    std::filesystem::remove(m_tree.Path("config/Kelmaris/Sorvane.ini"));
    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_FALSE(StoreWritten());
}

TEST_F(SearchWindowTest, ClearResultsButtonDuringRunEmptiesTheListWhenTheRunEnds) {
    CSorvaneDlg& window = Window();
    m_script.useRealWalk = false;
    m_script.holdUntilStopped = true;
    m_script.rows = 3;
    Search(QString(), QStringLiteral("/"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Results().rowCount() == 3; }, 5000));
    auto* clearButton = Find<QPushButton>(window, ids::kClearResultsButton);
    EXPECT_FALSE(clearButton->isEnabled());  // never while a search runs
    emit window.Tabs().SearchPage().ClearResultsClicked();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(window.Results().rowCount(), 0);
    EXPECT_EQ(Counter(ids::kFoundValue), QStringLiteral("0"));
    EXPECT_FALSE(clearButton->isEnabled());
}

TEST_F(SearchWindowTest, LockedControlsComeBackInTheStateTheirBoxesSay) {
    CSorvaneDlg& window = Window();
    m_script.useRealWalk = false;
    m_script.holdUntilStopped = true;
    Find<QCheckBox>(window, ids::kSearchForFolders)->click();
    Search(QString(), QStringLiteral("/"));
    for (int id : {ids::kSearchOnlyFolders, ids::kSearchForDate, ids::kSizeFrom, ids::kContentBox,
                   ids::kBrowseButton, ids::kAppendLocationButton})
        EXPECT_FALSE(Find<QWidget>(window, id)->isEnabled()) << id;
    EXPECT_TRUE(SearchButton().isEnabled());
    SearchButton().click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(Find<QWidget>(window, ids::kSearchOnlyFolders)->isEnabled());
    EXPECT_TRUE(Find<QWidget>(window, ids::kSearchForDate)->isEnabled());
    EXPECT_FALSE(Find<QWidget>(window, ids::kSizeFrom)->isEnabled());  // its box is off
    EXPECT_FALSE(Find<QWidget>(window, ids::kContentBox)->isEnabled());
}

TEST_F(SearchWindowTest, ANewRunRightAfterTheLastShowsOnlyItsOwnRows) {
    CSorvaneDlg& window = Window();
    m_script.useRealWalk = false;
    m_script.rows = 5;
    m_script.holdUntilStopped = true;
    Search(QString(), QStringLiteral("/"));
    SearchButton().click();
    ASSERT_TRUE(WaitUntilIdle());
    m_script.rows = 2;
    m_script.holdUntilStopped = false;
    SearchButton().click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(window.Results().rowCount(), 2);
    EXPECT_EQ(Counter(ids::kFoundValue), QStringLiteral("2"));
}

// A stop must bring the window back within 100 ms (measured in bench/); a
// test allows far more, but much less than a blocked worker would take.
constexpr int kStopBoundMs = 2000;

// A share that stops answering: the work blocks in a request that ignores
// the stop flag. The window is Ready again with the rows found, a new search
// runs to its end meanwhile, and what the old work reports once the server
// answers reaches neither the list nor the counters.
TEST_F(SearchWindowTest, AHungRequestNeverHoldsUpTheWindow) {
    CSorvaneDlg& window = Window();
    const std::shared_ptr<HungRequest> hang = SearchIntoHang(4, QString(), QStringLiteral("/"));
    ASSERT_TRUE(hang);
    SearchButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Running(); }, kStopBoundMs));
    EXPECT_TRUE(hang->Waiting());
    EXPECT_EQ(Status(), QStringLiteral("Ready"));
    EXPECT_EQ(SearchButton().text(), QStringLiteral("Search"));
    EXPECT_TRUE(Box(ids::kPatternBox).isEnabled());
    EXPECT_EQ(window.Results().rowCount(), 4);
    EXPECT_EQ(Counter(ids::kFoundValue), QStringLiteral("4"));

    m_script.hang = nullptr;
    m_script.rows = 2;
    SearchButton().click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(hang->Waiting());
    EXPECT_EQ(window.Results().rowCount(), 2);

    hang->Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hang->Returned(); }, 10000));
    // Anything the returned worker could still bring would come with what waits now.
    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_EQ(window.Results().rowCount(), 2);
    for (int row = 0; row < window.Results().rowCount(); ++row)
        EXPECT_EQ(window.Results().Row(row).file, "row" + std::to_string(row));
    EXPECT_EQ(Counter(ids::kFoundValue), QStringLiteral("2"));
    EXPECT_EQ(Counter(ids::kSearchedValue), QStringLiteral("2"));
    EXPECT_EQ(Status(), QStringLiteral("Ready")) << "no count of what was not searched";
    EXPECT_TRUE(m_services.messages.empty());
}

// Emptying the list and closing, asked while the work is blocked, are done
// as after any stop: the list empties and the window stays; or the window
// goes off the screen with the settings written. The blocked worker is kept
// until it returns, for the program to join at its end.
TEST_F(SearchWindowTest, ClearAndCloseWhileARequestHangsActAsAfterAStop) {
    struct Case {
        const char* name;
        bool close;
        int rowsAfter;
    };
    for (const Case c : {Case{"clear", false, 0}, Case{"close", true, 3}}) {
        SCOPED_TRACE(c.name);
        CSorvaneDlg& window = Window();
        const std::shared_ptr<HungRequest> hang = SearchIntoHang(3, QString(), QStringLiteral("/"));
        ASSERT_TRUE(hang);
        if (c.close)
            window.close();
        else
            emit window.Tabs().SearchPage().ClearResultsClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Running(); }, kStopBoundMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible() != c.close; }, kStopBoundMs));
        EXPECT_EQ(StoreWritten(), c.close);
        EXPECT_TRUE(hang->Waiting());
        EXPECT_EQ(window.Results().rowCount(), c.rowsAfter);
        EXPECT_GE(WorkerKeeper::Process().Count(), 1u);
        EXPECT_TRUE(m_services.messages.empty());

        hang->Release();
        WorkerKeeper::Process().JoinAll();
        EXPECT_TRUE(hang->Returned());
        ASSERT_TRUE(PostedEventsHandled());
        EXPECT_EQ(window.Results().rowCount(), c.rowsAfter);
    }
}

// The program closed while a request hangs ends at once after its wait, with
// the window's settings written whole: the histories of the run it stopped
// are in the store when the process ends.
TEST_F(SearchWindowTest, TheProgramEndsAfterAHungCloseWithTheSettingsWritten) {
    CSorvaneDlg& window = Window();
    const std::shared_ptr<HungRequest> hang =
        SearchIntoHang(3, QStringLiteral("*.txt"), QStringLiteral("/srv/share"));
    ASSERT_TRUE(hang);
    window.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, kStopBoundMs));
    m_window.reset();

    std::optional<int> endedWith;
    std::string storeAtEnd;
    const auto endNow = [&](int status) {
        endedWith = status;
        EXPECT_EQ(ReadWholeFile(StorePath(), storeAtEnd, 1 << 20), 0);
    };
    EXPECT_EQ(EndProgram(WorkerKeeper::Process(), 5, std::chrono::milliseconds(20), endNow), 5);
    EXPECT_EQ(endedWith, 5);
    EXPECT_TRUE(hang->Waiting());
    const std::optional<IniDocument> stored = IniDocument::ParseStrict(storeAtEnd);
    ASSERT_TRUE(stored.has_value()) << storeAtEnd;
    const StoredSettings settings = ReadStoredSettings(*stored);
    EXPECT_EQ(settings.patterns.entries, std::vector<std::string>{"*.txt"});
    EXPECT_EQ(settings.locations.entries, std::vector<std::string>{"/srv/share"});

    hang->Release();
    WorkerKeeper::Process().JoinAll();
    EXPECT_TRUE(hang->Returned());
}

// What a run could not search shows at the end of the status line, in the
// window's language, while it runs and after; a clean run adds nothing.
TEST_F(SearchWindowTest, StatusLineEndsWithWhatCouldNotBeSearched) {
    CSorvaneDlg& window = Window();
    m_script.useRealWalk = false;
    m_script.rows = 1;
    m_script.foldersUnreadable = 2;
    m_script.filesUnopened = 1;
    m_script.holdUntilStopped = true;
    Search(QString(), QStringLiteral("/"));
    const QString english = QStringLiteral(" \u2014 3 not searched");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status().endsWith(english); }, 10000))
        << Status().toStdString();
    EXPECT_TRUE(Status().startsWith(Text("English", ids::kTextSearchInProgress)));
    window.findChild<QAction*>(QString::number(ids::kCmdGerman))->trigger();
    EXPECT_EQ(Status(), Text("German", ids::kTextSearchInProgress) +
                            QStringLiteral(" \u2014 3 nicht durchsucht"));
    SearchButton().click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Status(),
              Text("German", ids::kTextReady) + QStringLiteral(" \u2014 3 nicht durchsucht"));
    window.findChild<QAction*>(QString::number(ids::kCmdEnglish))->trigger();
    EXPECT_EQ(Status(), QStringLiteral("Ready") + english);
    // Emptying the list lets the last run's count go with its rows.
    Find<QPushButton>(window, ids::kClearResultsButton)->click();
    EXPECT_EQ(Status(), QStringLiteral("Ready"));

    m_script.foldersUnreadable = 0;
    m_script.filesUnopened = 0;
    m_script.holdUntilStopped = false;
    SearchButton().click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Counter(ids::kSearchedValue), QStringLiteral("1"));
    EXPECT_EQ(Status(), QStringLiteral("Ready"));
}

TEST_F(SearchWindowTest, RowsKeepTheLanguageTheirRunStartedWith) {
    m_tree.File("d/f.txt", "x", 1230120309);  // 2008-12-24 13:05:09 in Berlin
    CSorvaneDlg& window = Window();
    window.SetLanguageName("German");
    Search(QStringLiteral("f.txt"), QString::fromStdString(m_tree.Path("d")));
    window.SetLanguageName("English");  // a switch during the run changes nothing
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(window.Results().rowCount(), 1);
    EXPECT_EQ(window.Results().Row(0).dateModified, "24.12.2008 - 13:05:09");
}

}  // namespace
}  // namespace sorvane::testing
