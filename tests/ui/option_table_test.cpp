// The option pages as their tables make them: nothing on a page may stay
// usable while a search runs, and no caption or screen-reader name may be
// missing in any language. A control or text left out of a table would
// otherwise go unnoticed.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <string>

#include "options/option_table.h"
#include "texts/language_texts.h"
#include "ui/option_page.h"
#include "ui_test_support.h"

namespace sorvane::testing {
namespace {

using OptionTableTest = WindowTest;

// Every check box on, so that every control that follows one is enabled.
void CheckEveryBox(CSorvaneTabs& tabs) {
    for (int page = 0; page < CSorvaneTabs::kPageCount; ++page) {
        OptionPage& options = tabs.Page(page);
        for (const OptionRow& row : options.Rows())
            if (row.kind == ControlKind::CheckBox)
                options.Find<QCheckBox>(row.control)->setChecked(true);
        options.UpdateControls();
    }
}

// The focusable controls of the pages that are enabled now, by number.
std::vector<std::string> UsableControls(CSorvaneTabs& tabs) {
    std::vector<std::string> usable;
    for (int page = 0; page < CSorvaneTabs::kPageCount; ++page)
        for (const QWidget* child :
             tabs.Page(page).findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) != 0)
                usable.push_back(child->objectName().toStdString());
    return usable;
}

TEST_F(OptionTableTest, NothingOnThePagesIsUsableWhileASearchRunsAndEveryLockReturns) {
    CSorvaneTabs& tabs = Window().Tabs();
    CheckEveryBox(tabs);
    const std::vector<std::string> before = UsableControls(tabs);
    StartHeldSearch();
    EXPECT_EQ(UsableControls(tabs), std::vector<std::string>{});
    Window().Search().Stop();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(UsableControls(tabs), before);
    for (int page = 0; page < CSorvaneTabs::kPageCount; ++page)
        for (const OptionRow& row : tabs.Page(page).Rows())
            EXPECT_TRUE(!row.lockedWhileRunning || tabs.Page(page).Find(row.control)->isEnabled())
                << row.control;
}

TEST_F(OptionTableTest, EveryRowIsLabelledInEveryLanguage) {
    CSorvaneTabs& tabs = Window().Tabs();
    for (const std::string_view language : kLanguageNames) {
        Window().SetLanguageName(std::string(language));
        Window().ApplyLanguage();
        for (int page = 0; page < CSorvaneTabs::kPageCount; ++page) {
            for (const OptionRow& row : tabs.Page(page).Rows()) {
                SCOPED_TRACE(
                    std::string(language).append(" control ").append(std::to_string(row.control)));
                const QWidget& control = *tabs.Page(page).Find(row.control);
                QString caption;
                if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
                    caption = button->text();
                else if (const auto* label = qobject_cast<const QLabel*>(&control))
                    caption = label->text();
                EXPECT_FALSE((row.text != 0 || !row.caption.empty()) && caption.isEmpty());
                EXPECT_FALSE(row.accessibleName != 0 && control.accessibleName().isEmpty());
                EXPECT_FALSE(row.accessibleDescription != 0 &&
                             control.accessibleDescription().isEmpty());
                if (row.kind == ControlKind::DropDownList) {
                    const auto& list = static_cast<const QComboBox&>(control);
                    ASSERT_EQ(list.count(), static_cast<int>(row.items.size()));
                    for (int item = 0; item < list.count(); ++item)
                        EXPECT_EQ(list.itemText(item).toStdString(),
                                  LoadLanguageString(language, row.items[item]));
                }
            }
        }
        // Every button and check box has a caption, whether or not its row
        // gives one.
        for (int page = 0; page < CSorvaneTabs::kPageCount; ++page)
            for (const QAbstractButton* button : tabs.Page(page).findChildren<QAbstractButton*>())
                EXPECT_FALSE(button->text().isEmpty())
                    << language << ' ' << button->objectName().toStdString();
    }
}

// A drop-down list shows and reads its field by the items' numbers, and the
// stored settings keep that number under the row's key.
TEST_F(OptionTableTest, ThePatternsListShowsReadsAndStoresItsMode) {
    OptionPage& page = Window().Tabs().Page(0);
    auto* list = page.Find<QComboBox>(ids::kPatternModeList);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->currentIndex(), 0);
    SearchOptions options;
    options.patternMode = PatternMode::RegularExpression;
    page.Apply(options);
    EXPECT_EQ(list->currentText().toStdString(), "Regular expression");
    list->setCurrentIndex(1);
    page.ReadInto(options);
    EXPECT_EQ(options.patternMode, PatternMode::Wildcards);
    const OptionRow* row = nullptr;
    for (const OptionRow& r : page.Rows())
        if (r.control == ids::kPatternModeList)
            row = &r;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->key, "Pattern Mode");
    page.ResetControls();
    EXPECT_EQ(list->currentIndex(), 0);
}

}  // namespace
}  // namespace sorvane::testing
