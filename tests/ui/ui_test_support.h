#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QWidget>

#include "support/main_window_fixture.h"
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

// A shown main window under the English locale whose searches run `m_script`.
class WindowTest : public MainWindowFixture<> {
protected:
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
};

}  // namespace sorvane::testing
