#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <memory>

#include "support/fake_platform_services.h"
#include "support/scripted_search.h"
#include "support/temp_tree.h"
#include "support/widget_lookup.h"
#include "texts/resource_ids.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane::testing {

// Counts how often a widget is shown or hidden.
class VisibilitySpy : public QObject {
public:
    int changes = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            ++changes;
        return false;
    }
};

// The locale a window test runs under: LANG alone decides, English unless a
// test sets LANG before making the window.
struct TestLocale {
    ScopedEnv lcAll{"LC_ALL", nullptr};
    ScopedEnv lcMessages{"LC_MESSAGES", nullptr};
    ScopedEnv lang{"LANG", "C.UTF-8"};
};

// A shown main window under the test locale whose searches run `m_script`.
class WindowTest : public ::testing::Test {
protected:
    TestLocale m_locale;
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
    template <class Control = QWidget>
    Control* Get(int id) {
        Control* control = Find<Control>(Window(), id);
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    // Starts a search of `rows` scripted rows that runs until it is stopped.
    void StartHeldSearch(int rows = 0) {
        m_script.rows = rows;
        m_script.holdUntilStopped = true;
        // A location, so that no folder is asked for first.
        Window().Tabs().SearchPage().LocationsBox()->setEditText(QStringLiteral("/"));
        Window().Search().StartOrStop();
        ASSERT_TRUE(Window().Search().IsRunning());
    }
    bool WaitUntilIdle() {
        return QTest::qWaitFor([this] { return !Window().Search().IsRunning(); }, 10000);
    }
    // The per-user settings store the windows of this program read and write.
    static std::filesystem::path StorePath() { return SettingsStore::DefaultPath(); }
};

}  // namespace sorvane::testing
