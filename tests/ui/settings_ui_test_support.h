/*
 * Fills a main window with recognisable settings and checks that a window shows the same ones.
 * SetEveryOption sets the controls and ExpectEveryOption looks for those values, so a test can
 * store the settings of one window and compare another that has loaded them. The two share no
 * table of values: a literal changed in one must be changed in the other. SettingsTest supplies
 * the windows, with helpers for looking at the files they leave behind.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "options/option_table.h"
#include "results/result_list_view.h"
#include "settings/history_list.h"
#include "support/main_window_fixture.h"
#include "support/rect_print.h"
#include "support/widget_lookup.h"
#include "ui/date_size_page.h"
#include "ui/option_page.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane::testing {

// A main window whose settings commands the tests call directly.
class SettingsDlg : public CSorvaneDlg {
public:
    using CSorvaneDlg::ClearHistory;
    using CSorvaneDlg::CSorvaneDlg;
    using CSorvaneDlg::LoadSearchFile;
    using CSorvaneDlg::SaveSearchFile;
    using CSorvaneDlg::WriteAllSettings;
};

// Holds only the rows of the list; the text in the edit field may differ from all of them and is
// compared separately.
inline QStringList Entries(const QComboBox& box) {
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    return entries;
}

// Puts a value other than the default into every stored control.
// The drop-down lists of the option pages, from their rows.
inline std::vector<QComboBox*> DropDownLists(const CSorvaneDlg& window) {
    // Pages are walked by index and rows in table order. The window is const but the pointers are
    // not, so SetEveryOption can change the lists through them.
    std::vector<QComboBox*> lists;
    for (int page = 0; page < CSorvaneTabs::kPageCount; ++page)
        for (const OptionRow& row : window.Tabs().Page(page).Rows())
            if (row.kind == ControlKind::DropDownList)
                lists.push_back(window.Tabs().Page(page).Find<QComboBox>(row.control));
    return lists;
}

inline void SetEveryOption(CSorvaneDlg& window) {
    CSearch& search = window.Tabs().SearchPage();
    CDateSize& dateSize = window.Tabs().DateSizePage();
    CSearchInFiles& content = window.Tabs().SearchInFilesPage();
    // The newest entry goes to the front: adding *.doc and then *.txt gives the order *.txt, *.doc
    // that ExpectEveryOption looks for.
    for (const char* text : {"*.doc", "*.txt"})
        AddToHistory(*search.PatternBox(), QString::fromUtf8(text));
    // Matches no entry of the history, so the check can tell the edit text from the list.
    search.PatternBox()->setEditText(QStringLiteral("*.cpp"));
    AddToHistoryIgnoreCase(*search.LocationsBox(), QStringLiteral("/home/ünï"));
    // An empty field over a filled list: loading must not put the first entry in its place.
    search.LocationsBox()->setEditText(QString());
    for (const char* text : {"Alpha", "beta"})
        AddToHistory(*content.ContentBox(), QString::fromUtf8(text));
    for (QCheckBox* box :
         {search.SearchForFolders(), search.SearchOnlyFolders(), search.NoSubdirectory(),
          search.MatchCase(), search.SearchOnlyTitle(), dateSize.SearchForDate(),
          dateSize.SearchForSize(), content.SearchContent(), content.ContentMatchCase()})
        box->setChecked(true);
    // setChecked sends no clicked signal, so the state of dependent controls is refreshed
    // explicitly, here and for the other two pages below.
    search.UpdateControls();
    dateSize.DateFromPicker()->setDate(QDate(2009, 3, 14));
    dateSize.TimeFromPicker()->setTime(QTime(8, 5, 0));
    dateSize.DateToPicker()->setDate(QDate(2010, 12, 31));
    dateSize.TimeToPicker()->setTime(QTime(22, 30, 15));
    dateSize.SizeFrom()->setText(QStringLiteral("5"));
    dateSize.SizeFromUnit()->setCurrentIndex(1);
    // The largest signed 32-bit value, to cover the top of that range.
    dateSize.SizeTo()->setText(QStringLiteral("2147483647"));
    dateSize.SizeToUnit()->setCurrentIndex(3);
    dateSize.UpdateControls();
    content.UpdateControls();
    // A list without rows would get -1, Qt's index for no selection; ExpectEveryOption computes
    // the same value.
    for (QComboBox* list : DropDownLists(window))
        list->setCurrentIndex(list->count() - 1);
    // Widths run from 60 to 66, different for each column, so two swapped columns would be
    // noticed.
    for (int column = 0; column < 7; ++column)
        window.ResultList().SetColumnWidth(column, 60 + column);
    window.SelectPage(1);
    window.SetLanguageName("German");
    window.ApplyLanguage();
}

// Every control as SetEveryOption left it, the content list now in
// alphabetical order.
inline void ExpectEveryOption(const CSorvaneDlg& window) {
    const CSearch& search = window.Tabs().SearchPage();
    const CDateSize& dateSize = window.Tabs().DateSizePage();
    const CSearchInFiles& content = window.Tabs().SearchInFilesPage();
    EXPECT_EQ(Entries(*search.PatternBox()),
              (QStringList{QStringLiteral("*.txt"), QStringLiteral("*.doc")}));
    EXPECT_EQ(search.PatternBox()->currentText(), QStringLiteral("*.cpp"));
    EXPECT_EQ(Entries(*search.LocationsBox()), QStringList{QStringLiteral("/home/ünï")});
    EXPECT_EQ(search.LocationsBox()->currentText(), QString()) << "not the first entry";
    EXPECT_EQ(Entries(*content.ContentBox()),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}));
    // SetEveryOption sets no edit text for this box; beta is the entry it added last.
    EXPECT_EQ(content.ContentBox()->currentText(), QStringLiteral("beta"));
    for (const QCheckBox* box :
         {search.SearchForFolders(), search.SearchOnlyFolders(), search.NoSubdirectory(),
          search.MatchCase(), search.SearchOnlyTitle(), dateSize.SearchForDate(),
          dateSize.SearchForSize(), content.SearchContent(), content.ContentMatchCase()})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    // Checked boxes are not enough: the controls that depend on them must be enabled too.
    EXPECT_TRUE(search.SearchOnlyFolders()->isEnabled());
    EXPECT_TRUE(dateSize.DateFromPicker()->isEnabled() && dateSize.SizeTo()->isEnabled());
    EXPECT_TRUE(content.ContentBox()->isEnabled());
    // Each limit joins two pickers, here the date 2009-03-14 and the time 08:05:00.
    EXPECT_EQ(dateSize.DateFrom(), (LocalDateTime{2009, 3, 14, 8, 5, 0}));
    EXPECT_EQ(dateSize.DateTo(), (LocalDateTime{2010, 12, 31, 22, 30, 15}));
    EXPECT_EQ(dateSize.SizeFrom()->text(), QStringLiteral("5"));
    EXPECT_EQ(dateSize.SizeFromUnit()->currentIndex(), 1);
    EXPECT_EQ(dateSize.SizeTo()->text(), QStringLiteral("2147483647"));
    EXPECT_EQ(dateSize.SizeToUnit()->currentIndex(), 3);
    for (const QComboBox* list : DropDownLists(window))
        EXPECT_EQ(list->currentIndex(), list->count() - 1) << list->objectName().toStdString();
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(window.ResultList().ColumnWidth(column), 60 + column);
    EXPECT_EQ(window.Tabs().currentIndex(), 1);
    EXPECT_EQ(window.LanguageName(), "German");
    // The German caption shows that the language was applied to the window, not merely that its
    // name was kept.
    EXPECT_EQ(window.SearchButton().text(), QStringLiteral("Suche"));
}

// Whether `condition` holds within a few seconds of processed events. (Qt's
// QTRY macros report to the Qt test log, which GoogleTest never sees.)
template <class Condition>
bool Eventually(Condition condition) {
    // Returns at once, without processing events, if the condition already holds. Otherwise the
    // condition is evaluated repeatedly for up to 5000 ms, so it should have no side effects.
    return QTest::qWaitFor(condition, 5000);
}

// A settings folder of the test's own, the English locale, and windows that
// read and write the store in it.
class SettingsTest : public MainWindowFixture<SettingsDlg> {
protected:
    SettingsTest() { m_script.useRealWalk = true; }

    // Binary mode keeps line ends as stored. A file that cannot be opened gives an empty string,
    // just as an empty file does.
    static std::string Content(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // directory_iterator promises no order, so the names are sorted before a test compares
        // them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace sorvane::testing
