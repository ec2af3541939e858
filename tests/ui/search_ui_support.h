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

#include "results/result_model.h"
#include "support/main_window_fixture.h"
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
class SearchWindowTest : public MainWindowFixture<> {
protected:
    SearchWindowTest() : MainWindowFixture("en_GB.UTF-8") { m_script.useRealWalk = true; }

    ScopedEnv m_tz{"TZ", "Europe/Berlin"};

    bool Running() { return Window().Search().IsRunning(); }
    // Waits (running the event loop) until no search runs.
    bool WaitUntilIdle() {
        return QTest::qWaitFor([this] { return !Running(); }, 10000);
    }
    // Whether the window has written the per-user settings store.
    bool StoreWritten() const { return std::filesystem::exists(StorePath()); }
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
    // Searches with work that lists `rows` rows and then blocks in a request
    // that returns only once the test releases it. The request, once the rows
    // are listed and the work waits in it; null if that does not come.
    std::shared_ptr<HungRequest> SearchIntoHang(int rows, const QString& pattern,
                                                const QString& locations) {
        auto hang = std::make_shared<HungRequest>();
        m_script.useRealWalk = false;
        m_script.rows = rows;
        m_script.hang = hang;
        Search(pattern, locations);
        const bool blocked = QTest::qWaitFor(
            [&] { return Window().Results().rowCount() == rows && hang->Waiting(); }, 10000);
        return blocked ? hang : nullptr;
    }
};

}  // namespace sorvane::testing
