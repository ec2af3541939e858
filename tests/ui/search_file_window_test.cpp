/*
 * Saves and loads search files through the main window and checks both the bytes on disk and the
 * state of the controls. The fake services stand in for the file choosers: a test sets
 * `saveFileChoice` or `openFileChoice` first, then calls `SaveSearchFile` or `LoadSearchFile`, and
 * finds any report in `messages`. Files lie in the temporary tree, which also holds the settings
 * store that the window writes when it closes. The last test reads the same files with
 * `ReadSearchFile` and `SearchValuesFrom` and compares the outcome with what the window shows.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <cerrno>
#include <cstring>

#include "results/result_model.h"
#include "settings/ini/search_file.h"
#include "settings_ui_test_support.h"

namespace sorvane::testing {
namespace {

using SearchFileTest = SettingsTest;

// Guards against any option being left out of a search file, or a load
// keeping a value from before it.
TEST_F(SearchFileTest, SavedFileLoadsBackEveryOption) {
    auto window = OpenWindow();
    SetEveryOption(*window);
    // The name is chosen without an ending, and the file is then read as "prepared.qvr": saving
    // adds the ending.
    m_services.saveFileChoice = m_tree.Path("prepared");
    window->SaveSearchFile();
    EXPECT_TRUE(m_services.messages.empty());
    const std::string saved = Content(m_tree.Path("prepared.qvr"));
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(saved.rfind("[MRUList]\r\nFileList00=*.txt\r\n", 0), 0u) << "no BOM, CRLF";
    EXPECT_EQ(saved.find("\n\n"), std::string::npos);
    EXPECT_EQ(saved.find('\n'), saved.find('\r') + 1);

    // The history and the language are changed before loading, so the options checked at the end
    // cannot simply be left over from `SetEveryOption`.
    window->ClearHistory();
    window->SetLanguageName("Japanese");
    window->ApplyLanguage();
    m_services.openFileChoice = m_tree.Path("prepared.qvr");
    window->LoadSearchFile();
    ExpectEveryOption(*window);
}

// A search prepared but not yet run is what a user saves to keep: the texts
// typed into empty boxes come back with the file.
TEST_F(SearchFileTest, TextsTypedIntoEmptyBoxesComeBackWithTheFile) {
    auto window = OpenWindow();
    CSearch& search = window->Tabs().SearchPage();
    search.PatternBox()->setEditText(QStringLiteral("*.cpp"));
    search.LocationsBox()->setEditText(QStringLiteral("/srv/src"));
    m_services.saveFileChoice = m_tree.Path("prepared.qvr");
    window->SaveSearchFile();
    // The key without a number holds the text in the box, while the numbered keys and the count
    // describe the history. Text that was typed but not searched for therefore gives
    // "FileList=*.cpp" beside "FileListCount=0".
    EXPECT_EQ(Content(m_tree.Path("prepared.qvr"))
                  .rfind("[MRUList]\r\nFileList=*.cpp\r\n"
                         "FileListCount=0\r\nPathList=/srv/src\r\n"
                         "PathListCount=0\r\n[Rect]\r\n",
                         0),
              0u);

    window->ClearHistory();
    m_services.openFileChoice = m_tree.Path("prepared.qvr");
    window->LoadSearchFile();
    EXPECT_EQ(search.PatternBox()->currentText(), QStringLiteral("*.cpp"));
    EXPECT_EQ(search.LocationsBox()->currentText(), QStringLiteral("/srv/src"));
    // The texts return to the edit fields only; loading does not turn them into history entries.
    EXPECT_EQ(search.PatternBox()->count() + search.LocationsBox()->count(), 0);
    EXPECT_EQ(window->ReadSearchOptions().locationsText, "/srv/src");
}

// A file made by hand (or by another editor) with LF line ends, a BOM and
// names in any case loads like one of ours.
TEST_F(SearchFileTest, HandWrittenFileWithLfBomAndOddCaseLoads) {
    // Far longer than 259 characters, as a long list of locations gets:
    // read whole.
    std::string locations;
    // Ten entries of 14 characters and thirty of 15 make 590 characters, well beyond 259.
    for (int i = 0; i < 40; ++i)
        locations += "/data/folder" + std::to_string(i) + ";";
    // Each oddity has its check below: entry 01 stands before entry 00, " spaced " has blanks
    // around it, the page number 7 is too high, and a section and its key are unknown. Section and
    // key names are matched without regard to case.
    const std::string path = m_tree.File(
        "hand.qvr",
        "\xEF\xBB\xBF; made by hand\n[settings]\nCURRENT TAB=7\nlanguage=German\n"
        "search for size=1\nsize FROM= 12\n[unknown]\nx=y\n"
        "[mrulist]\nfilelistcount=2\nfilelist01= spaced \nFILELIST00=*.log\nfilelist=*.md\n"
        "SearchInFilesCount=3\nSearchInFilesList00=zeta\nSearchInFilesList01=Eta\n"
        "SearchInFilesList02=alpha\n"
        "PathListCount=1\nPathList00=" +
            locations + "\n");
    auto window = OpenWindow();
    m_services.openFileChoice = path;
    window->LoadSearchFile();
    const CSearch& search = window->Tabs().SearchPage();
    // The numbers in the keys decide the order, not the order of the lines, and the blanks around
    // "spaced" are gone.
    EXPECT_EQ(Entries(*search.PatternBox()),
              (QStringList{QStringLiteral("*.log"), QStringLiteral("spaced")}));
    EXPECT_EQ(search.PatternBox()->currentText(), QStringLiteral("*.md"));
    // This list is shown sorted without regard to case, whatever the numbers say: the file has
    // zeta, Eta, alpha. A comparison of bytes would have put "Eta" first.
    EXPECT_EQ(
        Entries(*window->Tabs().SearchInFilesPage().ContentBox()),
        (QStringList{QStringLiteral("alpha"), QStringLiteral("Eta"), QStringLiteral("zeta")}));
    // The semicolons do not split a history entry: all forty folders stay one entry.
    EXPECT_EQ(Entries(*search.LocationsBox()), QStringList{QString::fromStdString(locations)});
    EXPECT_EQ(window->Tabs().currentIndex(), 2) << "beyond the last page: the last page";
    EXPECT_EQ(window->SearchButton().text(), QStringLiteral("Suche"));
    EXPECT_TRUE(window->Tabs().DateSizePage().SearchForSize()->isChecked());
    EXPECT_EQ(window->Tabs().DateSizePage().SizeFrom()->text(), QStringLiteral("12"));
}

// Loading replaces the whole state: what the file lacks takes its default.
TEST_F(SearchFileTest, FileWithoutValuesLoadsTheDefaultsAndTheLocaleLanguage) {
    auto window = OpenWindow();
    // Every option is moved away from its default first; otherwise a load that did nothing could
    // pass.
    SetEveryOption(*window);
    // An empty file counts as a valid search file without values, unlike the prose that a later
    // test expects to be refused.
    m_services.openFileChoice = m_tree.File("empty.qvr", "");
    window->LoadSearchFile();
    // An empty name lets the locale decide the language, so the button is English again although
    // `SetEveryOption` had left the window in German.
    EXPECT_EQ(window->LanguageName(), "");
    EXPECT_EQ(window->SearchButton().text(), QStringLiteral("Search"));
    EXPECT_EQ(window->Tabs().currentIndex(), 0);
    EXPECT_EQ(window->ResultList().ColumnWidth(0), 150);
    EXPECT_EQ(window->Tabs().SearchPage().PatternBox()->count(), 0);
    EXPECT_FALSE(window->Tabs().DateSizePage().SearchForSize()->isChecked());
}

// Saving does not merge with what the file held: its old history and the unknown section [Extra]
// both disappear. With empty boxes and no entries the section [MRUList] is left out altogether, so
// the file starts with [Rect].
TEST_F(SearchFileTest, SavingReplacesAnOldFileWholeAndEmptyBoxesWriteNoHistory) {
    const std::string path = m_tree.File(
        "old.qvr", "[MRUList]\r\nFileList00=old\r\nFileListCount=1\r\n[Extra]\r\nOld=1\r\n");
    auto window = OpenWindow();
    m_services.saveFileChoice = path;
    window->SaveSearchFile();
    const std::string saved = Content(path);
    EXPECT_EQ(saved.rfind("[Rect]\r\n", 0), 0u) << saved;
    EXPECT_EQ(saved.find("Old"), std::string::npos);
    EXPECT_EQ(saved.find("MRUList"), std::string::npos);
    // The window is still open at this point. Closing it would write the settings store into the
    // same tree and add a name to this list.
    EXPECT_EQ(Names(m_tree.Root()), std::vector<std::string>{"old.qvr"}) << "no temporary left";
}

// A save that did not happen must never look like one that did.
TEST_F(SearchFileTest, FailedSaveIsReportedAndTheOldFileStays) {
    auto window = OpenWindow();
    const std::string folder = m_tree.Folder("taken.qvr");
    // The two choices fail for different reasons: one lies in a folder that does not exist, and
    // the other is itself a folder.
    for (const std::string& chosen : {m_tree.Path("missing/x.qvr"), folder}) {
        m_services.messages.clear();
        m_services.saveFileChoice = chosen;
        window->SaveSearchFile();
        ASSERT_EQ(m_services.messages.size(), 1u) << chosen;
        EXPECT_EQ(m_services.messages[0].kind, PlatformServices::MessageKind::Error);
        EXPECT_TRUE(m_services.messages[0].text.startsWith(QString::fromStdString(chosen)));
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Saving does not create the missing parent folder.
    EXPECT_FALSE(std::filesystem::exists(m_tree.Path("missing")));

    m_services.messages.clear();
    // A choice without a value is how the fake reports a cancelled chooser.
    m_services.saveFileChoice.reset();
    window->SaveSearchFile();
    EXPECT_TRUE(m_services.messages.empty()) << "cancelled: nothing to say";
}

// A file that cannot be read, or is no search file (a picture, a text of
// prose), must not wipe the histories and options as an empty file would.
TEST_F(SearchFileTest, UnreadableFileOrNoSearchFileIsReportedAndChangesNothing) {
    auto window = OpenWindow();
    // This gives the refused loads something to destroy, and it switches the window to German,
    // which is why the expected message below is German.
    SetEveryOption(*window);
    struct Case {
        std::string chosen;
        QString message;
    };
    // The file is created while the table of cases is being built, so it exists before the first
    // load.
    const auto noSearchFile = [&](const char* name, const std::string& text) {
        const std::string path = m_tree.File(name, text);
        return Case{path, QStringLiteral("Diese Datei ist keine Suchdatei:\n") +
                              QString::fromStdString(path)};
    };
    // Files that cannot be read are reported with the system's error text, and a folder counts as
    // an invalid argument. The picture needs its length of 16 given, because its zero bytes would
    // otherwise end the string early. The prose has a valid section header, yet one line without
    // "=" is enough to refuse the whole file.
    const Case cases[] = {
        {m_tree.Path("gone.qvr"),
         QString::fromStdString(m_tree.Path("gone.qvr") + "\n\n" + std::strerror(ENOENT))},
        {m_tree.Folder("dir.qvr"),
         QString::fromStdString(m_tree.Path("dir.qvr") + "\n\n" + std::strerror(EINVAL))},
        noSearchFile("picture.qvr", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
        noSearchFile("prose.qvr", "[Settings]\r\nThis is no setting.\r\n"),
    };
    for (const Case& c : cases) {
        m_services.messages.clear();
        m_services.openFileChoice = c.chosen;
        window->LoadSearchFile();
        ASSERT_EQ(m_services.messages.size(), 1u);
        EXPECT_EQ(m_services.messages[0].kind, PlatformServices::MessageKind::Error);
        EXPECT_EQ(m_services.messages[0].text, c.message);
    }
    // These checks follow all four loads, so a change made by any one of them would show.
    EXPECT_EQ(window->Tabs().SearchPage().PatternBox()->count(), 2);
    EXPECT_EQ(window->Tabs().SearchPage().PatternBox()->currentText(), QStringLiteral("*.cpp"));
    EXPECT_TRUE(window->Tabs().DateSizePage().SearchForSize()->isChecked());
    EXPECT_EQ(window->Tabs().currentIndex(), 1);
}

// The ending is accepted in capitals: the file is found as "big.QVR", with no second ending added.
TEST_F(SearchFileTest, FileSavedMaximizedMaximizesARestoredWindow) {
    auto window = OpenWindow();
    window->showMaximized();
    // The window system may apply a change of state later, so each change is waited for.
    EXPECT_TRUE(Eventually([&] { return window->ShowState() == WindowShowState::Maximized; }));
    m_services.saveFileChoice = m_tree.Path("big.QVR");
    window->SaveSearchFile();
    EXPECT_NE(Content(m_tree.Path("big.QVR")).find("Maximized=1\r\n"), std::string::npos);
    // Without this the window would still be maximized, and the last check would prove nothing
    // about loading.
    window->showNormal();
    EXPECT_TRUE(Eventually([&] { return !window->isMaximized(); }));
    m_services.openFileChoice = m_tree.Path("big.QVR");
    window->LoadSearchFile();
    EXPECT_TRUE(Eventually([&] { return window->isMaximized(); }));
}

// Loading clears the stored history at once; the file's lists reach the
// store when the window closes.
TEST_F(SearchFileTest, LoadingReplacesTheStoredHistoryWithTheFilesLists) {
    // The store is filled before the window opens, so "mine" is history from an earlier session
    // that the load has to displace.
    m_tree.File("config/Kelmaris/Sorvane.ini",
                "[MRUList]\r\nFileList00=mine\r\nFileListCount=1\r\n[Rect]\r\nRectX=5\r\n");
    const std::string path =
        m_tree.File("f.qvr", "[MRUList]\r\nPathList00=/from/file\r\nPathListCount=1\r\n");
    auto window = OpenWindow();
    m_services.openFileChoice = path;
    window->LoadSearchFile();
    // Only the history section is taken out of the store; [Rect] keeps its value, and the path
    // from the loaded file is not there yet.
    EXPECT_EQ(Content(StorePath()), "[Rect]\r\nRectX=5\r\n");
    EXPECT_TRUE(window->close());
    const std::string stored = Content(StorePath());
    EXPECT_NE(stored.find("PathList00=/from/file\r\n"), std::string::npos);
    EXPECT_EQ(stored.find("mine"), std::string::npos);
}

// The command and the window read a search file with one reader: what the
// window shows after loading a file is exactly what the command searches.
TEST_F(SearchFileTest, WindowAfterLoadingShowsWhatTheCommandSearches) {
    // The values are chosen where two readers could easily differ: blanks around texts, a list
    // with entries but no box text, the date 30 February, a negative size, units 7 and -1,
    // "12abc", a flag of 2, and an empty file. No expected results are written down, as only the
    // agreement of both sides matters.
    const std::string files[] = {
        "[MRUList]\r\nFileList00= a \r\nFileList=  *.txt \t\r\nFileListCount=1\r\n"
        "PathList= /tmp ; /home \r\nSearchInFilesList=\t needle  \r\n",
        "[MRUList]\r\nFileList00=first\r\nFileListCount=1\r\nPathList=   \r\n",
        "[Settings]\r\nSearch for Date=1\r\nDate/Time from=2009/02/30 - 08:05:00\r\n"
        "Date/Time to=2010/12/31 - 23:59:59\r\nSearch for Size=1\r\nSize from=-5\r\n"
        "Size type from=7\r\nSize to=12abc\r\nSize type to=-1\r\n",
        "[Settings]\r\nSearch for Folders=2\r\nSearch only Folders=1\r\nMatch case=1\r\n"
        "Search In Files=1\r\nSearch In Files Match case=1\r\n",
        "",
    };
    // One window loads all the files in turn, so a value kept from the file before would show as a
    // difference.
    auto window = OpenWindow();
    for (const std::string& text : files) {
        const std::string path = m_tree.File("same.qvr", text);
        m_services.openFileChoice = path;
        window->LoadSearchFile();
        IniDocument document;
        // Zero means that the file was read; otherwise the document would hold nothing to compare
        // with.
        ASSERT_EQ(ReadSearchFile(path, document), 0);
        const SearchOptions command = SearchValuesFrom(document).options;
        const SearchOptions shown = window->ReadSearchOptions();
        // The fields are compared one by one, so a failure names the option and prints the file's
        // text. A new search option needs its own line here to be covered.
        EXPECT_EQ(shown.patternText, command.patternText) << text;
        EXPECT_EQ(shown.locationsText, command.locationsText) << text;
        EXPECT_EQ(shown.contentText, command.contentText) << text;
        EXPECT_EQ(shown.searchForFolders, command.searchForFolders) << text;
        EXPECT_EQ(shown.searchOnlyFolders, command.searchOnlyFolders) << text;
        EXPECT_EQ(shown.noSubdirectory, command.noSubdirectory) << text;
        EXPECT_EQ(shown.matchCase, command.matchCase) << text;
        EXPECT_EQ(shown.searchOnlyTitle, command.searchOnlyTitle) << text;
        EXPECT_EQ(shown.searchForDate, command.searchForDate) << text;
        EXPECT_EQ(shown.dateFrom, command.dateFrom) << text;
        EXPECT_EQ(shown.dateTo, command.dateTo) << text;
        EXPECT_EQ(shown.searchForSize, command.searchForSize) << text;
        EXPECT_EQ(shown.sizeFrom, command.sizeFrom) << text;
        EXPECT_EQ(shown.sizeFromUnit, command.sizeFromUnit) << text;
        EXPECT_EQ(shown.sizeTo, command.sizeTo) << text;
        EXPECT_EQ(shown.sizeToUnit, command.sizeToUnit) << text;
        EXPECT_EQ(shown.searchContent, command.searchContent) << text;
        EXPECT_EQ(shown.contentMatchCase, command.contentMatchCase) << text;
    }
}

}  // namespace
}  // namespace sorvane::testing
