// The menu bar, the language commands and the help key.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include <memory>
#include <set>
#include <vector>

#include "search_ui_support.h"
#include "texts/text_ids.h"
#include "ui/menus.h"

namespace sorvane::testing {
namespace {

// Finds an action by its object name, which is the command's number in decimal. findChild searches
// the whole tree below the window, so items of submenus are found as well. It yields null when no
// action has that name, and callers that go straight on to use the result count on the command
// being in the window.
QAction* Command(const QWidget& window, int command) {
    return window.findChild<QAction*>(QString::number(command));
}

// The mnemonic marks are removed so that the titles can be compared with the plain texts from the
// language tables. The order is that of the bar.
QStringList MenuTitles(CSorvaneDlg& window) {
    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
        titles << WithoutMnemonic(action->text());
    return titles;
}

// Switches from no choice to German and then to Japanese. The second switch matters for the
// checks: German has to lose its mark, which a single switch could not show.
TEST_F(SearchWindowTest, LanguageCommandsRelabelTheWindowMenusAndChecks) {
    CSorvaneDlg& window = Window();
    // No language chosen yet: the locale decides and nothing is checked.
    EXPECT_FALSE(Command(window, ids::kCmdEnglish)->isChecked());
    EXPECT_EQ(MenuTitles(window), (QStringList{Text("English", ids::kTextMenuFile),
                                               Text("English", ids::kTextMenuOptions),
                                               Text("English", ids::kTextMenuHelp)}));

    Command(window, ids::kCmdGerman)->trigger();
    EXPECT_EQ(window.LanguageName(), "German");
    EXPECT_EQ(MenuTitles(window), (QStringList{Text("German", ids::kTextMenuFile),
                                               Text("German", ids::kTextMenuOptions),
                                               Text("German", ids::kTextMenuHelp)}));
    // The signal is emitted by hand, so whatever the menu brings up to date as it opens is done
    // before the checks are read, without a popup on the screen.
    emit window.menuBar()->actions().at(1)->menu()->aboutToShow();
    EXPECT_TRUE(Command(window, ids::kCmdGerman)->isChecked());
    EXPECT_FALSE(Command(window, ids::kCmdEnglish)->isChecked());
    EXPECT_EQ(WithoutMnemonic(Command(window, ids::kCmdClearHistory)->text()),
              Text("German", ids::kTextClearHistory));
    // The Language items keep their English words.
    EXPECT_EQ(WithoutMnemonic(Command(window, ids::kCmdGerman)->text()), QStringLiteral("German"));
    // The German label is spelled out here, not read through Text(), so this line also notices
    // when the table's own text for the third tab changes.
    EXPECT_EQ(Find<QTabWidget>(window, ids::kTabControl)->tabText(2),
              QStringLiteral("Inhalt suchen"));
    EXPECT_EQ(SearchButton().text(), Text("German", ids::kTextSearchButton));

    Command(window, ids::kCmdJapanese)->trigger();
    emit window.menuBar()->actions().at(1)->menu()->aboutToShow();
    EXPECT_TRUE(Command(window, ids::kCmdJapanese)->isChecked());
    EXPECT_FALSE(Command(window, ids::kCmdGerman)->isChecked());
    EXPECT_EQ(WithoutMnemonic(Command(window, ids::kCmdExit)->text()),
              Text("Japanese", ids::kTextExit));
}

// Guards against a command the table names but the menus do not show, one
// shown without a text in some language, or cannot run.
TEST_F(SearchWindowTest, EveryMenuCommandIsLabelledAfterEachLanguageSwitch) {
    // A row with command 0 is no command and is skipped in both loops. The others need a function
    // to run or a language to choose; one of the two is enough.
    CSorvaneDlg& window = Window();
    for (const MenuCommand& row : CSorvaneDlg::MenuCommands()) {
        if (row.command != 0) {
            EXPECT_TRUE(row.run != nullptr || !row.language.empty()) << row.command;
        }
    }
    // English comes last, so it is reached by a switch from Japanese and is not just the state the
    // window began with.
    for (const int language : {ids::kCmdGerman, ids::kCmdJapanese, ids::kCmdEnglish}) {
        Command(window, language)->trigger();
        for (QAction* menu : window.menuBar()->actions()) {
            EXPECT_FALSE(menu->text().isEmpty());
            // The item's menu is used unchecked, so every item of the bar has to open a menu.
            emit menu->menu()->aboutToShow();
        }
        // Built anew after each switch, because it takes its texts and language when it is made.
        // It is owned here, and the lookup through the window is not used for its items.
        const std::unique_ptr<QMenu> context = MakeContextMenu(
            CSorvaneDlg::Menus(), CSorvaneDlg::MenuCommands(),
            [&](int id) { return window.KeptText(id); }, window.LanguageName(), {}, nullptr);
        for (const MenuCommand& row : CSorvaneDlg::MenuCommands()) {
            if (row.command == 0)
                continue;
            // Rows of the context menu are looked up in the menu just made, all other rows in the
            // window.
            const QAction* action = row.menu == MenuId::Context
                                        ? context->findChild<QAction*>(QString::number(row.command))
                                        : Command(window, row.command);
            // ASSERT, not EXPECT: the next line reads through the pointer, so a missing action has
            // to end the test here.
            ASSERT_NE(action, nullptr) << row.command;
            EXPECT_FALSE(action->text().isEmpty()) << language << ' ' << row.command;
        }
    }
}

// The letters of one menu's items, in menu order (0 for an item without one).
std::vector<int> Mnemonics(const QWidget& menu) {
    // QKeySequence::mnemonic gives Alt plus the letter in upper case, so "&open" and "&Open" count
    // as the same. A text without a mnemonic gives an empty sequence, whose first entry is 0.
    // Separators are left out, or their 0 would look like a missing letter.
    std::vector<int> letters;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            letters.push_back(QKeySequence::mnemonic(action->text())[0].toCombined());
    return letters;
}

// Every menu of the bar, the bar itself and the context menu with its Sort
// by submenu: each item has a mnemonic, none two alike in one menu.
TEST_F(SearchWindowTest, EveryMenuItemHasAMnemonicOfItsOwnInEveryLanguage) {
    CSorvaneDlg& window = Window();
    for (const int language : {ids::kCmdGerman, ids::kCmdJapanese, ids::kCmdEnglish}) {
        Command(window, language)->trigger();
        const std::unique_ptr<QMenu> context = MakeContextMenu(
            CSorvaneDlg::Menus(), CSorvaneDlg::MenuCommands(),
            [&](int id) { return window.KeptText(id); }, window.LanguageName(),
            {ids::kColumnTitles, 2, true}, nullptr);
        // The menus and their submenus, through the items that open them.
        std::vector<const QWidget*> menus{window.menuBar(), context.get()};
        // The list grows while it is walked, so submenus of submenus would be reached too. An
        // index is needed: push_back may move the elements, which would leave the iterators of a
        // range-for dangling.
        for (std::size_t i = 0; i < menus.size(); ++i)
            for (const QAction* action : menus[i]->actions())
                if (action->menu() != nullptr)
                    menus.push_back(action->menu());
        // The bar, the context menu, the three menus of the bar, and the Language and Sort by
        // submenus: 1 + 1 + 3 + 2 = 7. A new submenu needs a new number here; the check keeps the
        // walk from passing after finding too few menus.
        EXPECT_EQ(menus.size(), 7u);
        // Comes before the letters are read, so that changes the first menu makes to its items on
        // opening are part of the test.
        emit window.menuBar()->actions().at(0)->menu()->aboutToShow();
        for (const QWidget* menu : menus) {
            const std::vector<int> letters = Mnemonics(*menu);
            // The set drops repeated letters, so its size falls behind when two items share one:
            // O, F, O gives three letters but two distinct ones.
            const std::set<int> distinct(letters.begin(), letters.end());
            // Collected for the failure message, which then shows all the labels of the menu and
            // so which two clash.
            std::string texts;
            for (const QAction* action : menu->actions())
                texts += action->text().toStdString() + '|';
            EXPECT_EQ(distinct.size(), letters.size()) << language << ": " << texts;
            // Needed beside the size check: one item without a letter adds a single 0, which is
            // distinct and would pass there.
            EXPECT_FALSE(distinct.contains(0)) << language << ": " << texts;
        }
    }
}

// Checks the marked texts themselves, where the first test compares titles with the marks removed.
// Japanese titles have no Latin letter, so the letter of the English title follows in brackets.
TEST_F(SearchWindowTest, MenuTitlesAndLanguageItemsTakeTheirLettersAsEachLanguageWrites) {
    CSorvaneDlg& window = Window();
    const struct {
        int language;
        std::vector<const char*> titles;
    } cases[] = {
        {ids::kCmdEnglish, {"&File", "&Options", "&Help"}},
        {ids::kCmdGerman, {"&Datei", "&Optionen", "&Hilfe"}},
        {ids::kCmdJapanese, {"ファイル(&F)", "オプション(&O)", "ヘルプ(&H)"}},
    };
    for (const auto& c : cases) {
        Command(window, c.language)->trigger();
        std::vector<std::string> titles;
        for (const QAction* action : window.menuBar()->actions())
            titles.push_back(action->text().toStdString());
        // The expected titles are turned into std::string first, since comparing const char* would
        // compare addresses and not characters.
        EXPECT_EQ(titles, std::vector<std::string>(c.titles.begin(), c.titles.end())) << c.language;
        EXPECT_EQ(Command(window, ids::kCmdEnglish)->text(), QStringLiteral("&English"));
        EXPECT_EQ(Command(window, ids::kCmdGerman)->text(), QStringLiteral("&German"));
        EXPECT_EQ(Command(window, ids::kCmdJapanese)->text(), QStringLiteral("&Japanese"));
    }
}

// With no language chosen the locale's is the window's, its mnemonics too.
class JapaneseLocaleMenuTest : public MainWindowFixture<> {
protected:
    JapaneseLocaleMenuTest() : MainWindowFixture("ja_JP.UTF-8") {}
};

// No command is triggered before the titles are read, so they come from the locale given to the
// fixture alone. They must equal those that choosing Japanese gives in the test above.
TEST_F(JapaneseLocaleMenuTest, TitlesTakeTheEnglishLettersAfterTheText) {
    std::vector<std::string> titles;
    for (const QAction* action : Window().menuBar()->actions())
        titles.push_back(action->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"ファイル(&F)", "オプション(&O)", "ヘルプ(&H)"}));
}

// Alt and a title's letter open its menu; the letters inside it choose.
TEST_F(SearchWindowTest, AltLetterOpensAMenuAndLettersChooseInIt) {
    CSorvaneDlg& window = Window();
    Command(window, ids::kCmdGerman)->trigger();
    // Qt matches Alt shortcuts against the active window, so the key press below would be lost
    // before the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QMenu* options = window.menuBar()->actions().at(1)->menu();
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == options; }));
    // Options > Language > English, by letters.
    QTest::keyClick(options, Qt::Key_L);
    // The submenu is the active popup once it has opened.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // There may be no popup at all for a moment, and the Options menu stays the active one
        // until its submenu opens; neither may end the wait.
        const QWidget* popup = QApplication::activePopupWidget();
        return popup != nullptr && popup != options;
    }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_E);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.LanguageName() == std::string("English"); }));
    // The next Alt key is meant for the window. With a popup still open the popup would take the
    // keys.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));

    // The bar's letters in Japanese are the English ones.
    Command(window, ids::kCmdJapanese)->trigger();
    QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return QApplication::activePopupWidget() == window.menuBar()->actions().at(2)->menu();
    }));
    // Closes the menu again, so that no popup is left holding the keyboard when the test ends.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
}

// The script keeps the run going until it is stopped, so the language changes for certain in the
// middle of it. The texts on show must then be the running ones in German, not those of an idle
// window.
TEST_F(SearchWindowTest, SwitchDuringRunShowsTheRunningTextsOfTheNewLanguage) {
    CSorvaneDlg& window = Window();
    m_script.useRealWalk = false;
    m_script.holdUntilStopped = true;
    Search(QString(), QStringLiteral("/"));
    Command(window, ids::kCmdGerman)->trigger();
    // Compares the beginning only, which leaves room for more status text after it.
    EXPECT_TRUE(Status().startsWith(Text("German", ids::kTextSearchInProgress)));
    EXPECT_EQ(SearchButton().text(), Text("German", ids::kTextCancel));
    // The button now reads Cancel, so this click stops the run. The idle texts are checked only
    // after the wait, as the run need not have ended when the click returns.
    SearchButton().click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Status(), Text("German", ids::kTextReady));
    EXPECT_EQ(SearchButton().text(), Text("German", ids::kTextSearchButton));
}

TEST_F(SearchWindowTest, HelpKeyShowsOneExamplesMessageAndIgnoresModifiers) {
    CSorvaneDlg& window = Window();
    // F1 pressed again while the message shows opens no second one.
    m_services.duringMessage = [&] { PressKey(ids::kResultList, Qt::Key_F1); };
    PressKey(ids::kPatternBox, Qt::Key_F1);
    // ASSERT, since the next line indexes the list. The size of 1 also shows that the F1 pressed
    // by the hook added no message.
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].text, Text("English", ids::kTextExamplesMessage));
    // Without this the hook would press F1 again during the second message further down.
    m_services.duringMessage = nullptr;

    for (auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        PressKey(ids::kResultList, Qt::Key_F1, modifier);
    EXPECT_EQ(m_services.messages.size(), 1u);

    // The menu command must show the same kind of message as the key, now in the language just
    // chosen.
    Command(window, ids::kCmdGerman)->trigger();
    Command(window, ids::kCmdExamples)->trigger();
    ASSERT_EQ(m_services.messages.size(), 2u);
    EXPECT_TRUE(m_services.messages[1].text.startsWith(QStringLiteral("Beispiele:")));
}

// A hidden window alone would not show that closing did its work; the written store does.
TEST_F(SearchWindowTest, ExitCommandTakesTheOneClosePath) {
    CSorvaneDlg& window = Window();
    Command(window, ids::kCmdExit)->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(StoreWritten());
}

}  // namespace
}  // namespace sorvane::testing
