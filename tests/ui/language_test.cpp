/*
 * Checks which of three languages the main window shows and that a switch reaches texts already on
 * screen. At first start the LANG variable decides; after that a test hands over a name with
 * SetLanguageName, calls ApplyLanguage and reads the labels back from the controls. The later
 * tests make the switch under harder conditions, during a running search and on a maximized
 * window, where the search state and the window state have to survive it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "results/result_list_view.h"
#include "texts/text_ids.h"
#include "ui/sorvane_tabs.h"
#include "ui_test_support.h"

namespace sorvane::testing {
namespace {

// One row of the locale table: a value for LANG and the texts expected under it. The texts are
// UTF-8 bytes, so the checks convert them with QString::fromUtf8.
struct LocaleCase {
    const char* lang;
    const char* searchButton;
    const char* thirdTab;
    const char* firstColumn;
    const char* matchCase;
};

class LocaleTest : public WindowTest, public ::testing::WithParamInterface<LocaleCase> {};

// With no language chosen yet the locale decides; only exactly de_DE and
// ja_JP switch away from English.
TEST_P(LocaleTest, FirstStartFollowsTheLocale) {
    const LocaleCase& c = GetParam();
    // Set ahead of the first Get, because the window must find the locale when it settles its
    // language.
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(Get<QPushButton>(ids::kSearchButton)->text(), QString::fromUtf8(c.searchButton));
    EXPECT_EQ(Window().Tabs().tabText(2), QString::fromUtf8(c.thirdTab));
    EXPECT_EQ(Window().ResultList().model()->headerData(0, Qt::Horizontal).toString(),
              QString::fromUtf8(c.firstColumn));
    EXPECT_EQ(Get<QCheckBox>(ids::kContentMatchCase)->text(), QString::fromUtf8(c.matchCase));
}

// de_AT is the telling row: it shares its language with de_DE but still gives English, so a match
// on the first two letters would fail here.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTest,
    ::testing::Values(LocaleCase{"de_DE.UTF-8", "Suche", "Inhalt suchen", "Datei",
                                 "Groß und Kleinschreibung beachten"},
                      LocaleCase{"de_AT.UTF-8", "Search", "Search content", "File", "Match Case"},
                      LocaleCase{"ja_JP.UTF-8", "検索", "内容を分析", "ファイル",
                                 "大文字と小文字を区別する"},
                      LocaleCase{"C.UTF-8", "Search", "Search content", "File", "Match Case"}));

using LanguageTest = WindowTest;

TEST_F(LanguageTest, ChosenLanguageOverrulesTheLocaleAndRelabelsEverything) {
    // Stays in force to the end of the test, so the German texts further down come from this
    // locale and not from a chosen name.
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    CSorvaneDlg& window = Window();
    window.SetLanguageName("Japanese");
    window.ApplyLanguage();
    // The desktop services give their reasons in the window's language.
    ASSERT_FALSE(m_services.languages.empty());
    EXPECT_EQ(m_services.languages.back(), "Japanese");
    EXPECT_EQ(Get<QLabel>(ids::kFoundCaption)->text(), QStringLiteral("見つかりました"));
    EXPECT_EQ(Get<QLineEdit>(ids::kStatusLine)->text(), QStringLiteral("コマンド"));
    EXPECT_EQ(window.KeptText(ids::kTextBrowse), QStringLiteral("参照"));

    window.SetLanguageName("english");  // not a language name: the locale decides
    window.ApplyLanguage();
    // The services receive the name just as it was set, while the controls fall back to the German
    // of the locale.
    EXPECT_EQ(m_services.languages.back(), "english");
    EXPECT_EQ(Get<QPushButton>(ids::kBrowseButton)->text(), QStringLiteral("Ordner suchen"));
    EXPECT_EQ(Get<QLabel>(ids::kSizeToLabel)->text(), QStringLiteral("Bis"));
    EXPECT_EQ(window.Tabs().tabText(1), QStringLiteral("Datum/Größe"));

    window.SetLanguageName("English");
    window.ApplyLanguage();
    EXPECT_EQ(window.Tabs().tabText(2), QStringLiteral("Search content"));
    EXPECT_EQ(Get<QCheckBox>(ids::kNoSubdirectory)->text(),
              QStringLiteral("Search not in Subdirectory"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sorvane"));
    EXPECT_EQ(Get<QPushButton>(ids::kClearResultsButton)->text(), QStringLiteral("R"));
}

TEST_F(LanguageTest, SwitchWhileRunningShowsTheRunningTextsAtOnce) {
    CSorvaneDlg& window = Window();
    StartHeldSearch();
    window.SetLanguageName("German");
    window.ApplyLanguage();
    EXPECT_EQ(Get<QLineEdit>(ids::kStatusLine)->text(), QStringLiteral("Suche in Arbeit ..."));
    // The button names what a press does now: "Suche" at rest, "Abbrechen" during a run.
    EXPECT_EQ(Get<QPushButton>(ids::kSearchButton)->text(), QStringLiteral("Abbrechen"));
    window.Search().Stop();
    ASSERT_TRUE(WaitUntilIdle());
}

// The window is hidden while relabelled and must come back as it was.
TEST_F(LanguageTest, MaximizedWindowComesBackMaximized) {
    CSorvaneDlg& window = Window();
    window.showMaximized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.ShowState() == WindowShowState::Maximized; }));
    // Installed only after the window is maximized, so the changes counted belong to the
    // relabelling.
    VisibilitySpy spy;
    window.installEventFilter(&spy);
    window.SetLanguageName("German");
    window.ApplyLanguage();
    EXPECT_GE(spy.changes, 1) << "hidden while relabelled";
    EXPECT_EQ(Get<QPushButton>(ids::kSearchButton)->text(), QStringLiteral("Suche"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && window.isMaximized(); }));

    // The counterpart: a switch that maximized the window regardless of its former state would
    // pass the first half and fail here.
    window.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.ShowState() == WindowShowState::Restored; }));
    window.SetLanguageName("English");
    window.ApplyLanguage();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMaximized());
}

}  // namespace
}  // namespace sorvane::testing
