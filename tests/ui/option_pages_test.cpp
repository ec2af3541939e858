/*
 * Works the controls of the option pages in a window and checks what is enabled, checked or shown
 * afterwards. Controls are reached by their number through Get, the pages through Window().Tabs().
 * The folder chooser is answered by m_services, which also keeps the titles and start texts it was
 * given. Rows of a table run one after another in the same window, so what one row leaves behind
 * is still there for the next.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimeEdit>

#include "texts/text_ids.h"
#include "ui/date_size_page.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_tabs.h"
#include "ui_test_support.h"

namespace sorvane::testing {
namespace {

using OptionPagesTest = WindowTest;

// The second box is checked before the first is switched off, so the last step has to do two
// things: disable the box and take its check away.
TEST_F(OptionPagesTest, SearchOnlyFoldersFollowsSearchForFolders) {
    auto* folders = Get<QCheckBox>(ids::kSearchForFolders);
    auto* onlyFolders = Get<QCheckBox>(ids::kSearchOnlyFolders);
    EXPECT_FALSE(onlyFolders->isEnabled());
    folders->click();
    EXPECT_TRUE(onlyFolders->isEnabled());
    onlyFolders->click();
    folders->click();
    EXPECT_FALSE(onlyFolders->isEnabled());
    EXPECT_FALSE(onlyFolders->isChecked()) << "unchecked again, or a hidden option stays in force";
}

// Each check box enables exactly its dependent controls, and a reset puts
// every page back to its start.
TEST_F(OptionPagesTest, CheckBoxesEnableTheirControlsAndResetRestoresTheStart) {
    const struct {
        int checkBox;
        std::vector<int> dependents;
    } rules[] = {
        {ids::kSearchForDate,
         {ids::kDateFrom, ids::kDateTo, ids::kTimeFrom, ids::kTimeTo, ids::kTodayButton}},
        {ids::kSearchForSize, {ids::kSizeFrom, ids::kSizeTo, ids::kSizeFromUnit, ids::kSizeToUnit}},
        {ids::kSearchContent, {ids::kContentBox, ids::kContentMatchCase, ids::kSearchInDocuments}},
    };
    // The dependents are tested as disabled before the click, with the boxes of earlier rows still
    // on. So a box that also enabled the controls of another row would be noticed.
    for (const auto& rule : rules) {
        for (int id : rule.dependents)
            EXPECT_FALSE(Get(id)->isEnabled()) << id;
        Get<QCheckBox>(rule.checkBox)->click();
        for (int id : rule.dependents)
            EXPECT_TRUE(Get(id)->isEnabled()) << id;
    }
    for (int label :
         {ids::kDateFromLabel, ids::kDateToLabel, ids::kSizeFromLabel, ids::kSizeToLabel})
        EXPECT_TRUE(Get(label)->isEnabled()) << "labels are never disabled";

    // These three are moved away from their start so that the reset has something to undo. The
    // content text is the exception: a reset must leave it alone.
    Get<QCheckBox>(ids::kContentMatchCase)->click();
    Get<QComboBox>(ids::kSizeToUnit)->setCurrentIndex(3);
    Get<QComboBox>(ids::kContentBox)->setEditText(QStringLiteral("kept"));
    // The rules and the changes above concern these two pages, so the Search page is not reset.
    Window().Tabs().DateSizePage().ResetControls();
    Window().Tabs().SearchInFilesPage().ResetControls();
    for (const auto& rule : rules) {
        EXPECT_FALSE(Get<QCheckBox>(rule.checkBox)->isChecked());
        for (int id : rule.dependents)
            EXPECT_FALSE(Get(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(Get<QCheckBox>(ids::kContentMatchCase)->isChecked());
    EXPECT_EQ(Get<QComboBox>(ids::kSizeToUnit)->currentIndex(), 0);
    EXPECT_EQ(Get<QComboBox>(ids::kContentBox)->currentText(), QStringLiteral("kept"));
}

// Index 0 is B and index 3 is GB; both lists start at B.
TEST_F(OptionPagesTest, UnitListsHoldTheFourUnits) {
    for (int id : {ids::kSizeFromUnit, ids::kSizeToUnit}) {
        auto* list = Get<QComboBox>(id);
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->itemText(0), QStringLiteral("B"));
        EXPECT_EQ(list->itemText(3), QStringLiteral("GB"));
        EXPECT_EQ(list->currentIndex(), 0);
    }
}

TEST_F(OptionPagesTest, TodaySpansTheWholeCurrentDay) {
    // The date controls, the Today button among them, are disabled until this box is on, and a
    // click on a disabled button does nothing.
    Get<QCheckBox>(ids::kSearchForDate)->click();
    // Old dates and a time in the middle of the day, so that each of the four fields has to change
    // for the test to pass.
    Get<QDateEdit>(ids::kDateFrom)->setDate(QDate(2001, 2, 3));
    Get<QDateEdit>(ids::kDateTo)->setDate(QDate(2001, 2, 4));
    Get<QTimeEdit>(ids::kTimeFrom)->setTime(QTime(14, 30, 0));
    Get<QTimeEdit>(ids::kTimeTo)->setTime(QTime(14, 30, 0));
    Get<QPushButton>(ids::kTodayButton)->click();
    EXPECT_EQ(Get<QDateEdit>(ids::kDateFrom)->date(), QDate::currentDate());
    EXPECT_EQ(Get<QDateEdit>(ids::kDateTo)->date(), QDate::currentDate());
    EXPECT_EQ(Get<QTimeEdit>(ids::kTimeFrom)->time(), QTime(0, 0, 0));
    EXPECT_EQ(Get<QTimeEdit>(ids::kTimeTo)->time(), QTime(23, 59, 59));
}

// The Tab key walks the Search page in template order.
TEST_F(OptionPagesTest, TabOrderFollowsTheTemplate) {
    Get<QCheckBox>(ids::kSearchForFolders)->click();  // 132 takes the focus only when enabled
    const std::vector<int> order = {
        ids::kPatternBox,           ids::kLocationsBox,     ids::kBrowseButton,
        ids::kAppendLocationButton, ids::kSearchForFolders, ids::kSearchOnlyFolders,
        ids::kNoSubdirectory,       ids::kMatchCase,        ids::kSearchOnlyTitle};
    // Starts at the first control and expects each next stop of the chain to be the next number of
    // the list.
    QWidget* widget = Get(order.front());
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Steps at least once, or the control just checked would match again. The chain also holds
        // inner widgets, such as the edit field of a combo box, and widgets of other pages; the
        // condition passes over these and over those Tab does not stop at.
        do
            widget = widget->nextInFocusChain();
        while (widget->parentWidget() != &Window().Tabs().SearchPage() ||
               (widget->focusPolicy() & Qt::TabFocus) == 0);
        EXPECT_EQ(widget, Get(order[i])) << "after control " << order[i - 1];
    }
}

TEST_F(OptionPagesTest, ClickOnTheVisibleTabChangesNothingAnotherTabSwitches) {
    CSorvaneTabs& tabs = Window().Tabs();
    // Counts the changes of the first page's visibility, so a click that hides the page and shows
    // it again is noticed although the page looks the same afterwards.
    VisibilitySpy spy;
    tabs.Page(0).installEventFilter(&spy);
    QTabBar* bar = tabs.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(spy.changes, 0);
    EXPECT_EQ(tabs.currentIndex(), 0);

    // QApplication::focusWidget() gives null while no window of the program is active, so the
    // focus check below needs this.
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_FALSE(tabs.Page(0).isVisible());
    EXPECT_TRUE(tabs.Page(2).isAncestorOf(QApplication::focusWidget()))
        << "the shown page takes the keyboard focus";
}

TEST_F(OptionPagesTest, SelectPageRefusesIndexesOutsideThePages) {
    // Starts from the middle page, so an index forced into range would show: -1 would end at page
    // 0 and 3 at page 2.
    Window().SelectPage(1);
    for (int index : {-1, 3})
        Window().SelectPage(index);
    EXPECT_EQ(Window().Tabs().currentIndex(), 1);
}

// "+" adds a chosen folder unless a trimmed part already equals it exactly;
// Browse replaces the whole text.
TEST_F(OptionPagesTest, BrowseAndPlusFollowTheLocationRules) {
    // Blanks around a part do not count in the comparison, and " /data " stays as typed. Case does
    // count, so "/Data" is added. The separator is added even after a text that ends in one: "/a;"
    // plus "/b" gives "/a;;/b".
    const struct {
        const char* before;
        const char* chosen;
        bool append;
        const char* after;
    } cases[] = {
        {"", "/data", true, "/data"},
        {"/data", "/data", true, "/data"},
        {"/data", "/temp", true, "/data;/temp"},
        {" /data ", "/data", true, " /data "},
        {"/data", "/Data", true, "/data;/Data"},
        {"/a;", "/b", true, "/a;;/b"},
        {"/x;/y", "/z", false, "/z"},
    };
    CSearch& search = Window().Tabs().SearchPage();
    auto* box = Get<QComboBox>(ids::kLocationsBox);
    for (const auto& c : cases) {
        box->setEditText(QString::fromUtf8(c.before));
        m_services.folderChoice = c.chosen;
        Get<QPushButton>(c.append ? ids::kAppendLocationButton : ids::kBrowseButton)->click();
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.after)) << c.before << " + " << c.chosen;
        // Holds for both buttons, and compares with the text before the click, not the one the
        // choice leaves.
        EXPECT_EQ(m_services.folderStarts.back(), c.before) << "the chooser starts at the text";
    }
    // An empty choice stands for a cancelled chooser. The text is still "/z" from the last row of
    // the table.
    m_services.folderChoice.reset();
    search.BrowseForLocation(false);
    EXPECT_EQ(box->currentText(), QStringLiteral("/z")) << "cancelling changes nothing";
    EXPECT_EQ(m_services.folderTitles.back(), Window().KeptText(ids::kTextBrowse));
    // The literal beside the text lookup makes sure that the title is not merely the same empty or
    // wrong text on both sides.
    EXPECT_EQ(m_services.folderTitles.back(), QStringLiteral("Browse"));
}

}  // namespace
}  // namespace sorvane::testing
