/*
 * Fills the window's controls with non-default values, runs ClearHistory and compares both the
 * live controls and the settings file with what should be left. The file is read at two moments
 * because the command edits it at once, while closing the window writes it again from the live
 * controls. The second test adds one history entry between the clear and the close, so the saved
 * section shows whether older entries come back.
 */
#include <QApplication>
#include <QLabel>

#include "results/result_model.h"
#include "settings_ui_test_support.h"

namespace sorvane::testing {
namespace {

using ClearHistoryTest = SettingsTest;

// Guards against a history surviving the command (in a box or on disk) and
// against an option keeping its value.
TEST_F(ClearHistoryTest, EmptiesHistoriesResetsOptionsAndRemovesOnlyTheStoredHistory) {
    // Must be written before the window opens. The second section is there to prove that the
    // command removes one section and not the whole file.
    m_tree.File("config/Kelmaris/Sorvane.ini",
                "[MRUList]\r\nFileList00=stored\r\nFileListCount=1\r\n"
                "[Columns]\r\nFile=77\r\n");
    auto window = OpenWindow();
    SetEveryOption(*window);
    // One row and a refreshed counter, so that the zeros expected below can only come from the
    // clear.
    window->Results().AppendRows({{"f", "/d/", "1 KB", "A", "", "", ""}});
    window->RefreshCounters();

    window->ClearHistory();
    const CSearch& search = window->Tabs().SearchPage();
    const CDateSize& dateSize = window->Tabs().DateSizePage();
    const CSearchInFiles& content = window->Tabs().SearchInFilesPage();
    for (const QComboBox* box :
         {search.PatternBox(), search.LocationsBox(), content.ContentBox()}) {
        EXPECT_EQ(box->count(), 0);
        EXPECT_EQ(box->currentText(), QString());
    }
    for (const QCheckBox* box :
         {search.SearchForFolders(), search.SearchOnlyFolders(), search.NoSubdirectory(),
          search.MatchCase(), search.SearchOnlyTitle(), dateSize.SearchForDate(),
          dateSize.SearchForSize(), content.SearchContent(), content.ContentMatchCase()})
        EXPECT_FALSE(box->isChecked());
    // These controls depend on a check box that was just cleared, so they must be disabled along
    // with it.
    EXPECT_FALSE(search.SearchOnlyFolders()->isEnabled());
    EXPECT_FALSE(dateSize.DateFromPicker()->isEnabled());
    EXPECT_FALSE(content.ContentBox()->isEnabled());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(dateSize.DateFrom(),
              (LocalDateTime{today.year(), today.month(), today.day(), 0, 0, 0}));
    EXPECT_EQ(dateSize.DateTo(),
              (LocalDateTime{today.year(), today.month(), today.day(), 23, 59, 59}));
    EXPECT_EQ(dateSize.SizeFrom()->text(), QStringLiteral("0"));
    EXPECT_EQ(dateSize.SizeTo()->text(), QStringLiteral("0"));
    EXPECT_EQ(dateSize.SizeFromUnit()->currentIndex(), 0);
    EXPECT_EQ(dateSize.SizeToUnit()->currentIndex(), 0);
    EXPECT_EQ(window->Tabs().currentIndex(), 0);
    EXPECT_EQ(window->Results().rowCount(), 0);
    EXPECT_EQ(window->FoundValue().text(), QStringLiteral("0"));
    EXPECT_EQ(window->LanguageName(), "German") << "the language is no option page value";
    EXPECT_EQ(window->ResultList().ColumnWidth(0), 60) << "columns are not options";

    // The live column width is 60, yet the file still says 77: the command drops the history
    // section without saving the rest of the window's state.
    EXPECT_EQ(Content(StorePath()), "[Columns]\r\nFile=77\r\n") << "history gone from disk at once";
    EXPECT_TRUE(window->close());
    const std::string stored = Content(StorePath());
    EXPECT_EQ(stored.find("MRUList"), std::string::npos) << "empty boxes store no history";
}

// After a clear, the next search's texts are the only history there is.
TEST_F(ClearHistoryTest, HistoryAddedAfterAClearIsStoredAlone) {
    auto window = OpenWindow();
    SetEveryOption(*window);
    window->ClearHistory();
    AddToHistoryIgnoreCase(*window->Tabs().SearchPage().LocationsBox(), QStringLiteral("/new"));
    EXPECT_TRUE(window->close());
    const std::string stored = Content(StorePath());
    // The match runs from the section's header to the next one, so any additional history key in
    // between would break it.
    EXPECT_NE(stored.find("[MRUList]\r\nPathList00=/new\r\nPathList=/new\r\nPathListCount=1\r\n"
                          "[Rect]"),
              std::string::npos)
        << stored;
}

}  // namespace
}  // namespace sorvane::testing
