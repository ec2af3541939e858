/*
 * Drives a real main window from tests. The fixture sets locale, time zone and config folder
 * through the environment, then builds a ScriptedDlg the first time a test asks for its window. A
 * test sets the window's public switches before it starts a search, because MakeSearchWork reads
 * them when the run is made. It then fills the boxes and clicks through Search, waits with
 * WaitUntilIdle and reads the outcome from the widgets.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "support/fake_platform_services.h"
#include "support/temp_tree.h"
#include "support/widget_lookup.h"
#include "texts/language_texts.h"
#include "texts/resource_ids.h"
#include "ui/sorvane_dlg.h"

namespace sorvane::testing {

inline QString Text(std::string_view language, int id) {
    return QString::fromStdString(LoadLanguageString(language, id));
}

// A main window whose run can be the real walk or a scripted one: `rows`
// rows, then, when `holdUntilStopped`, waiting until the run is asked to stop.
class ScriptedDlg : public CSorvaneDlg {
public:
    using CSorvaneDlg::CSorvaneDlg;

    bool useRealWalk = true;
    int rows = 0;
    bool holdUntilStopped = false;
    int settingsWrites = 0;

    bool Running() const { return IsSearchRunning(); }

    // Waits (running the event loop) until no search runs.
    bool WaitUntilIdle() {
        // Gives up after 10000 ms and returns false, so a run held by holdUntilStopped has to be
        // asked to stop first.
        return QTest::qWaitFor([this] { return !IsSearchRunning(); }, 10000);
    }

protected:
    SearchRun::Work MakeSearchWork(SearchOptions options, NamePattern pattern,
                                   std::string runLanguage) override {
        if (useRealWalk)
            return CSorvaneDlg::MakeSearchWork(std::move(options), std::move(pattern),
                                               std::move(runLanguage));
        // Both values are copied into the lambda, so the work does not touch the window while it
        // runs, and later changes reach only the next run.
        return [rows = rows, hold = holdUntilStopped](SearchSink& sink) {
            for (int i = 0; i < rows; ++i) {
                ResultRow row;
                row.file = "row" + std::to_string(i);
                row.directory = "/scripted/";
                row.attribute = " ";
                sink.OnEntrySearched(row.directory, row.file);
                sink.OnRowFound(std::move(row));
            }
            // The 1 ms sleep keeps a held run from using a whole core.
            while (hold && !sink.StopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
    void WriteAllSettings() override { ++settingsWrites; }
};

// A shown main window in English with a recording fake of the services.
class SearchWindowTest : public ::testing::Test {
protected:
    ScopedEnv m_lcAll{"LC_ALL", nullptr};
    ScopedEnv m_lcMessages{"LC_MESSAGES", nullptr};
    ScopedEnv m_lang{"LANG", "en_GB.UTF-8"};
    ScopedEnv m_tz{"TZ", "Europe/Berlin"};
    TempTree m_tree;
    // Must stay below m_tree, which its initializer uses. Members are destroyed from the bottom
    // up, so the window goes before the services it was built with.
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_tree.Path("config").c_str()};
    FakePlatformServices m_services;
    std::unique_ptr<ScriptedDlg> m_window;

    // Built on first use, so a test can prepare m_services or m_tree before the constructor runs.
    ScriptedDlg& Window() {
        if (!m_window) {
            m_window = std::make_unique<ScriptedDlg>(m_services);
            m_window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        }
        return *m_window;
    }
    QComboBox& Box(int id) { return *Find<QComboBox>(Window(), id); }
    QPushButton& SearchButton() { return *Find<QPushButton>(Window(), ids::kSearchButton); }
    QString Status() { return Find<QLineEdit>(Window(), ids::kStatusLine)->text(); }
    QString Counter(int id) { return Find<QLabel>(Window(), id)->text(); }
    // Presses `key` in control `id` as a user would: focused, window active.
    void PressKey(int id, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // On failure ASSERT_TRUE leaves only this method; the calling test goes on without the key
        // press.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        Find<QWidget>(Window(), id)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    void Search(const QString& pattern, const QString& locations) {
        Box(ids::kPatternBox).setEditText(pattern);
        Box(ids::kLocationsBox).setEditText(locations);
        SearchButton().click();
    }
};

}  // namespace sorvane::testing
