// The search controller on its own, over the controls a search uses and a
// scripted run: start, rows and end; the ways a run stops; emptying the list
// and closing while a run ends.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "results/result_list_view.h"
#include "results/result_model.h"
#include "search_ui_support.h"
#include "texts/text_ids.h"
#include "ui/dialog_units.h"
#include "ui/search_controller.h"
#include "ui/search_page.h"
#include "ui/sorvane_tabs.h"

namespace sorvane::testing {
namespace {

class SearchControllerTest : public ::testing::Test {
protected:
    SearchControllerTest() {
        auto* tabs = new CSorvaneTabs(&m_window);
        tabs->InitPages(m_units, m_services, [] { return QString(); });
        auto* model = new ResultModel(m_services, &m_window);
        m_controls = std::make_unique<SearchControls>(SearchControls{
            *tabs, *model, *new ResultListView(*model, &m_window), *new QPushButton(&m_window),
            *new QLabel(&m_window), *new QLabel(&m_window), *new QLabel(&m_window),
            *new QLineEdit(&m_window), [](int textId) { return Text("English", textId); },
            [] { return std::string("English"); }});
        m_controller = std::make_unique<SearchController>(*m_controls, m_services,
                                                          m_script.Factory(), m_window);
        QObject::connect(m_controller.get(), &SearchController::ListReset,
                         [this] { ++m_listResets; });
        QObject::connect(m_controller.get(), &SearchController::CloseRequested,
                         [this] { ++m_closeRequests; });
        Search().PatternBox()->setEditText(QStringLiteral("*.txt"));
        Search().LocationsBox()->setEditText(QStringLiteral("/x"));
    }

    CSearch& Search() { return m_controls->tabs.SearchPage(); }
    ResultModel& Model() { return m_controls->model; }
    bool WaitUntilIdle() {
        return QTest::qWaitFor([this] { return !m_controller->IsRunning(); }, 10000);
    }
    bool WaitForRows(int rows) {
        return QTest::qWaitFor([&] { return Model().rowCount() == rows; }, 5000);
    }
    void StartHeld(int rows) {
        m_script.rows = rows;
        m_script.holdUntilStopped = true;
        m_controller->StartOrStop();
        ASSERT_TRUE(WaitForRows(rows));
    }

    ScopedEnv m_lang{"LANG", "C.UTF-8"};
    FakePlatformServices m_services;
    ScriptedSearch m_script;
    QWidget m_window;
    DialogUnits m_units{QApplication::font()};
    // The controls the controller was given, for the tests to look at.
    std::unique_ptr<SearchControls> m_controls;
    // Destroyed before the controls: its worker is joined while they stand.
    std::unique_ptr<SearchController> m_controller;
    int m_listResets = 0;
    int m_closeRequests = 0;
};

TEST_F(SearchControllerTest, StartLocksTheOptionsThenRowsCountersAndTheEnd) {
    m_script.rows = 3;
    m_controller->StartOrStop();
    EXPECT_TRUE(m_controller->IsRunning());
    EXPECT_EQ(m_script.lastOptions.patternText, "*.txt");
    EXPECT_EQ(m_script.lastOptions.locationsText, "/x");
    EXPECT_EQ(m_listResets, 1);
    EXPECT_FALSE(Search().PatternBox()->isEnabled());
    EXPECT_EQ(m_controls->searchButton.text(), Text("English", ids::kTextCancel));
    EXPECT_EQ(m_controls->statusLine.text(), Text("English", ids::kTextSearchInProgress));
    EXPECT_FALSE(Search().ClearResultsButton()->isEnabled());

    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Model().rowCount(), 3);
    EXPECT_EQ(m_controls->foundValue.text(), QStringLiteral("3"));
    EXPECT_EQ(m_controls->searchedValue.text(), QStringLiteral("3"));
    EXPECT_EQ(m_controls->statusLine.text(), Text("English", ids::kTextReady));
    EXPECT_EQ(m_controls->searchButton.text(), Text("English", ids::kTextSearchButton));
    EXPECT_TRUE(Search().PatternBox()->isEnabled());
    EXPECT_TRUE(Search().ClearResultsButton()->isEnabled());
    EXPECT_EQ(Search().PatternBox()->findText(QStringLiteral("*.txt")), 0) << "into the history";
    EXPECT_TRUE(m_services.messages.empty());
    EXPECT_EQ(m_closeRequests, 0);
}

// Only a run that ended by itself with nothing found says so; a press while
// running stops the run and starts none.
TEST_F(SearchControllerTest, NoResultsMessageOnlyForARunThatFinished) {
    struct Case {
        bool stopped;
        std::size_t messages;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.stopped);
        m_services.messages.clear();
        m_script.starts = 0;
        m_script.holdUntilStopped = c.stopped;
        m_controller->StartOrStop();
        if (c.stopped)
            m_controller->StartOrStop();
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_EQ(m_script.starts, 1);
        ASSERT_EQ(m_services.messages.size(), c.messages);
        if (c.messages > 0) {
            EXPECT_EQ(m_services.messages[0].text, Text("English", ids::kTextNoResults));
        }
    }
}

TEST_F(SearchControllerTest, StopKeepsTheRowsFoundSoFar) {
    StartHeld(5);
    m_controller->Stop();
    ASSERT_TRUE(WaitUntilIdle());
    // A worker slow to see the stop may be let go of before it does.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_script.stopsSeen.load() == 1; }, 5000));
    EXPECT_EQ(Model().rowCount(), 5);
    EXPECT_EQ(m_controls->foundValue.text(), QStringLiteral("5"));
}

// The "R" button and Clear History: the list empties at once; a running
// search keeps the options locked and leaves the list empty when it ends.
TEST_F(SearchControllerTest, StopAndClearEmptiesTheListNowAndAfterTheRun) {
    StartHeld(4);
    m_controller->StopAndClearResults();
    EXPECT_EQ(Model().rowCount(), 0);
    EXPECT_EQ(m_listResets, 2);
    EXPECT_FALSE(Search().PatternBox()->isEnabled());
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Model().rowCount(), 0);
    EXPECT_EQ(m_controls->foundValue.text(), QStringLiteral("0"));
    EXPECT_EQ(m_controls->searchedValue.text(), QStringLiteral("0"));
    EXPECT_TRUE(Search().PatternBox()->isEnabled());
    EXPECT_FALSE(Search().ClearResultsButton()->isEnabled());
    EXPECT_TRUE(m_services.messages.empty());

    // Idle: only the list empties.
    Model().AppendRows({ResultRow{"f", "/d/", "", " ", "", "", ""}});
    m_controller->StopAndClearResults();
    EXPECT_EQ(Model().rowCount(), 0);
    EXPECT_EQ(m_listResets, 3);
    EXPECT_EQ(m_script.starts, 1);
}

// Closing while running: the close is asked for only once the worker has
// ended, and the rows stay for the settings written then.
TEST_F(SearchControllerTest, StopAndCloseAsksToCloseOnceTheRunHasEnded) {
    StartHeld(2);
    m_controller->StopAndClose();
    EXPECT_EQ(m_closeRequests, 0);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(m_closeRequests, 1);
    EXPECT_EQ(Model().rowCount(), 2);
    EXPECT_TRUE(m_services.messages.empty());
}

}  // namespace
}  // namespace sorvane::testing
