#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>

#include "support/fake_platform_services.h"
#include "support/temp_tree.h"
#include "support/widget_lookup.h"
#include "texts/resource_ids.h"
#include "ui/sorvane_dlg.h"

namespace sorvane::testing {

// A main window whose search-run hooks record what they were asked and
// report `running` as the state of the search.
class RecordingDlg : public CSorvaneDlg {
public:
    using CSorvaneDlg::CSorvaneDlg;

    bool running = false;
    int searches = 0;
    int stops = 0;
    int stopAndClose = 0;
    int opens = 0;
    int windowKeys = 0;
    int settingsWrites = 0;

protected:
    void OnSearch() override { ++searches; }
    void RequestStop() override { ++stops; }
    bool IsSearchRunning() const override { return running; }
    void RequestStopAndClose() override { ++stopAndClose; }
    void OpenSelected() override { ++opens; }
    bool HandleWindowKey(QKeyEvent&) override { return ++windowKeys, true; }
    void WriteAllSettings() override { ++settingsWrites; }
};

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

// A shown main window under the test locale.
class WindowTest : public ::testing::Test {
protected:
    TestLocale m_locale;
    FakePlatformServices m_services;
    std::unique_ptr<RecordingDlg> m_window;

    RecordingDlg& Window() {
        if (!m_window) {
            m_window = std::make_unique<RecordingDlg>(m_services);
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
};

}  // namespace sorvane::testing
