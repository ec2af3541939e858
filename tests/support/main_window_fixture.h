#pragma once

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

#include "support/fake_platform_services.h"
#include "support/scripted_search.h"
#include "support/temp_tree.h"
#include "ui/sorvane_dlg.h"

namespace sorvane::testing {

// The locale a test runs under: LANG alone decides, with LC_ALL and
// LC_MESSAGES unset.
class TestLocale {
public:
    explicit TestLocale(const char* lang = "C.UTF-8") : m_lang("LANG", lang) {}

private:
    ScopedEnv m_all{"LC_ALL", nullptr};
    ScopedEnv m_messages{"LC_MESSAGES", nullptr};
    ScopedEnv m_lang;
};

// Waits until the window's placement has settled: the window manager has
// carried out what it was asked for, or its time for that is up. False when
// that takes longer than `limitMs` (generous: a loaded machine may take
// seconds).
inline bool PlacementSettles(CSorvaneDlg& window, int limitMs = 10000) {
    WindowPlacement& placement = window.Placement();
    if (placement.IsSettled())
        return true;
    QSignalSpy settled(&placement, &WindowPlacement::Settled);
    return settled.wait(limitMs);
}

// Whether a fixture's window is only shown or also made the active window
// (for tests that type keys into it).
enum class WindowFocus { Exposed, Active };

// A main window of type `Dlg` under the locale `lang`, with its settings
// store in a folder of the test's own (m_tree's "config"), a recording fake
// of the services and searches that run `m_script`. `language` is chosen
// before the window is shown; empty, the locale decides.
template <class Dlg = CSorvaneDlg>
class MainWindowFixture : public ::testing::Test {
protected:
    explicit MainWindowFixture(const char* lang = "C.UTF-8", std::string language = {},
                               WindowFocus focus = WindowFocus::Exposed)
        : m_locale(lang), m_windowLanguage(std::move(language)), m_windowFocus(focus) {}

    // A new window that has read the store, shown (and active when asked for).
    std::unique_ptr<Dlg> OpenWindow() {
        auto window = std::make_unique<Dlg>(m_services, m_script.Factory());
        if (!m_windowLanguage.empty()) {
            window->SetLanguageName(m_windowLanguage);
            window->ApplyLanguage();
        }
        window->show();
        if (m_windowFocus == WindowFocus::Active) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        } else {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        return window;
    }
    // The test's window, opened on first use.
    Dlg& Window() {
        if (!m_window)
            m_window = OpenWindow();
        return *m_window;
    }
    // The per-user settings store the windows read and write.
    std::string StorePath() const { return m_tree.Path("config/Kelmaris/Sorvane.ini"); }

    TempTree m_tree;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_tree.Path("config").c_str()};
    TestLocale m_locale;
    FakePlatformServices m_services;
    ScriptedSearch m_script;
    std::unique_ptr<Dlg> m_window;

private:
    std::string m_windowLanguage;
    WindowFocus m_windowFocus;
};

}  // namespace sorvane::testing
