#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

#include "support/fake_platform_services.h"
#include "support/scripted_search.h"
#include "support/temp_tree.h"
#include "support/widget_lookup.h"
#include "texts/language_texts.h"
#include "texts/resource_ids.h"
#include "ui/sorvane_dlg.h"

namespace sorvane::testing {

inline QString Text(std::string_view language, int id) {
    return QString::fromStdString(LoadLanguageString(language, id));
}

// A shown main window in English with a recording fake of the services,
// whose searches run `m_script`: the real walk unless a test scripts them.
class SearchWindowTest : public ::testing::Test {
protected:
    SearchWindowTest() { m_script.useRealWalk = true; }

    ScopedEnv m_lcAll{"LC_ALL", nullptr};
    ScopedEnv m_lcMessages{"LC_MESSAGES", nullptr};
    ScopedEnv m_lang{"LANG", "en_GB.UTF-8"};
    ScopedEnv m_tz{"TZ", "Europe/Berlin"};
    TempTree m_tree;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_tree.Path("config").c_str()};
    FakePlatformServices m_services;
    ScriptedSearch m_script;
    std::unique_ptr<CSorvaneDlg> m_window;

    CSorvaneDlg& Window() {
        if (!m_window) {
            m_window = std::make_unique<CSorvaneDlg>(m_services, m_script.Factory());
            m_window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        }
        return *m_window;
    }
    bool Running() { return Window().Search().IsRunning(); }
    // Waits (running the event loop) until no search runs.
    bool WaitUntilIdle() {
        return QTest::qWaitFor([this] { return !Running(); }, 10000);
    }
    // Whether the window has written the per-user settings store.
    bool StoreWritten() const {
        return std::filesystem::exists(m_tree.Path("config/Kelmaris/Sorvane.ini"));
    }
    QComboBox& Box(int id) { return *Find<QComboBox>(Window(), id); }
    QPushButton& SearchButton() { return *Find<QPushButton>(Window(), ids::kSearchButton); }
    QString Status() { return Find<QLineEdit>(Window(), ids::kStatusLine)->text(); }
    QString Counter(int id) { return Find<QLabel>(Window(), id)->text(); }
    // Presses `key` in control `id` as a user would: focused, window active.
    void PressKey(int id, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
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
