// The "Patterns:" list as the window uses it: the mode of a run, the refusal
// of a pattern that cannot be compiled, and the histories that keep texts.
#include <QComboBox>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "results/result_model.h"
#include "search_ui_support.h"
#include "texts/text_ids.h"
#include "ui/sorvane_tabs.h"

namespace sorvane::testing {
namespace {

// Real searches run here over files made in the fixture's tree, so the expected names come from
// matching on disk and not from scripted rows.
class PatternModesWindowTest : public MainWindowFixture<> {
protected:
    PatternModesWindowTest() : MainWindowFixture("en_GB.UTF-8", {}, WindowFocus::Active) {
        m_script.useRealWalk = true;
    }

    // A window of its own in `language`, shown and active.
    std::unique_ptr<CSorvaneDlg> OpenIn(const char* language) {
        // The extra window shares the fixture's services and script, so its messages land in the
        // same `m_services.messages` that the tests read.
        auto window = std::make_unique<CSorvaneDlg>(m_services, m_script.Factory());
        window->SetLanguageName(language);
        window->ApplyLanguage();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    static QComboBox& Box(CSorvaneDlg& window, int id) { return *Find<QComboBox>(window, id); }
    static bool WaitUntilIdle(CSorvaneDlg& window) {
        // Waiting runs the event loop, and false means that the run was still going after 10
        // seconds.
        return QTest::qWaitFor([&window] { return !window.Search().IsRunning(); }, 10000);
    }
    void Search(CSorvaneDlg& window, PatternMode mode, const QString& pattern) {
        // The enum value serves directly as the list index, so the list's entries must stay in the
        // order of `PatternMode`.
        Box(window, ids::kPatternModeList).setCurrentIndex(static_cast<int>(mode));
        Box(window, ids::kPatternBox).setEditText(pattern);
        Box(window, ids::kLocationsBox).setEditText(QString::fromStdString(m_tree.Path("t")));
        // The same button stops a run that is going, so a caller has to wait for the window to be
        // idle before it calls this again.
        Find<QPushButton>(window, ids::kSearchButton)->click();
    }
    static std::vector<std::string> FoundNames(CSorvaneDlg& window) {
        std::vector<std::string> names;
        const ResultModel& model = window.Results();
        for (int row = 0; row < model.rowCount(); ++row)
            names.push_back(model.index(row, 0).data().toString().toStdString());
        // Sorting makes the result independent of the walk's order. It compares bytes, so capitals
        // come first: "IMG_2026.jpg" stands before "a.log", and the `found` lists must be written
        // that way.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PatternModesWindowTest, EachModeReadsTheTextItsWay) {
    for (const char* name : {"IMG_2026.jpg", "a.log", "b.LOG", "data-01.csv", "[x].txt", "Größe"})
        m_tree.File(std::string("t/") + name);
    // The brackets show the difference between the modes. As a term, "[x]" is plain text; as a
    // wildcard, "[ab]" is a set, and "[[]x]*" needs a set holding only "[" to match the name
    // "[x].txt". Letter case is ignored throughout: "[ab]*.log" finds "b.LOG", and "GRÖẞE" finds
    // "Größe".
    const struct {
        PatternMode mode;
        const char* pattern;
        std::vector<std::string> found;
    } cases[] = {
        {PatternMode::Terms, "[x]", {"[x].txt"}},
        {PatternMode::Wildcards, "IMG_20*.jpg;[ab]*.log", {"IMG_2026.jpg", "a.log", "b.LOG"}},
        {PatternMode::Wildcards, "[[]x]*", {"[x].txt"}},
        {PatternMode::RegularExpression, "^data-\\d{2}\\.csv$|^GRÖẞE", {"Größe", "data-01.csv"}},
    };
    for (const auto& c : cases) {
        Search(Window(), c.mode, QString::fromUtf8(c.pattern));
        ASSERT_TRUE(WaitUntilIdle(Window()));
        EXPECT_EQ(FoundNames(Window()), c.found) << c.pattern;
    }
    // A refused pattern or a run without results would have left a message here.
    EXPECT_TRUE(m_services.messages.empty());
}

TEST_F(PatternModesWindowTest, AnUnusablePatternIsRefusedBeforeAnythingOfTheRunHappens) {
    m_tree.File("t/a.txt");
    // The message is a translated sentence followed by the compiler's reason, also translated, and
    // the piece at fault. For "*.txt;[abc" that piece is only "[abc", as the part before the
    // semicolon is valid.
    const struct {
        const char* language;
        PatternMode mode;
        const char* pattern;
        const char* message;
    } cases[] = {
        {"English", PatternMode::Wildcards, "*.txt;[abc",
         "The text of \"Search for\" cannot be used as a pattern:\nunclosed [: [abc"},
        {"German", PatternMode::RegularExpression, "(a",
         "Der Text in „Suchen“ ist als Muster nicht verwendbar:\n„(“ ohne schließende „)“: (a"},
        {"Japanese", PatternMode::RegularExpression, "a**",
         "「サーチ」のテキストはパターンとして使用できません:\n無効な繰り返し演算子: **"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        auto window = OpenIn(c.language);
        // A valid run comes first, so that there is one row and one history entry which the
        // refused run could wrongly change.
        Search(*window, PatternMode::Terms, QStringLiteral("a"));
        ASSERT_TRUE(WaitUntilIdle(*window));
        ASSERT_EQ(window->Results().rowCount(), 1);
        // Leaving the first page gives the later check its meaning: the refusal has to bring the
        // page with the pattern box back to the front.
        window->SelectPage(1);
        m_services.messages.clear();
        Search(*window, c.mode, QString::fromUtf8(c.pattern));
        // Nothing is waited for between the click and these checks, so the refusal has to be
        // complete when the click returns.
        EXPECT_FALSE(window->Search().IsRunning());
        ASSERT_EQ(m_services.messages.size(), 1u);
        EXPECT_EQ(m_services.messages[0].text.toStdString(), c.message);
        EXPECT_EQ(m_services.messages[0].kind, PlatformServices::MessageKind::Error);
        // Nothing was started: the histories hold the first run's texts
        // only, the list keeps its row, and the controls stay usable.
        EXPECT_EQ(Box(*window, ids::kPatternBox).count(), 1);
        EXPECT_EQ(Box(*window, ids::kPatternBox).itemText(0), QStringLiteral("a"));
        EXPECT_EQ(Box(*window, ids::kLocationsBox).count(), 1);
        EXPECT_EQ(window->Results().rowCount(), 1);
        EXPECT_TRUE(Box(*window, ids::kPatternBox).isEnabled());
        EXPECT_EQ(window->Tabs().currentIndex(), 0);
        // Focus may only arrive through the event loop, hence the wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Box(*window, ids::kPatternBox).hasFocus(); }));
    }
}

TEST_F(PatternModesWindowTest, AHistoryEntryBringsItsTextButNotAMode) {
    m_tree.File("t/a.txt");
    CSorvaneDlg& window = Window();
    Search(window, PatternMode::RegularExpression, QStringLiteral("^a"));
    ASSERT_TRUE(WaitUntilIdle(window));
    QComboBox& list = Box(window, ids::kPatternModeList);
    // The mode now differs from the one "^a" was run with, so an entry that restored its mode
    // would be noticed.
    list.setCurrentIndex(static_cast<int>(PatternMode::Wildcards));
    QComboBox& box = Box(window, ids::kPatternBox);
    box.setEditText(QStringLiteral("other"));
    box.setCurrentIndex(0);
    EXPECT_EQ(box.currentText(), QStringLiteral("^a"));
    EXPECT_EQ(list.currentIndex(), static_cast<int>(PatternMode::Wildcards));
}

}  // namespace
}  // namespace sorvane::testing
