// The program's arguments: folders and search files named on the command
// line, and the options answered on the terminal.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include "settings_ui_test_support.h"
#include "sorvane_version.h"
#include "support/posted_events.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"
#include "ui/start_arguments.h"

namespace sorvane::testing {
namespace {

// Puts the program's name first, as in argv, so Args({}) stands for a start without arguments.
QStringList Args(std::initializer_list<const char*> list) {
    QStringList out{QStringLiteral("sorvane")};
    for (const char* item : list)
        out << QString::fromUtf8(item);
    return out;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Each row gives the arguments and the whole expected answer. Help and version end with code 0, an
// unknown option with code 2, and --help-all counts as unknown although Qt's own help option would
// bring it along. Rows that exit expect no paths, even where /tmp was named.
TEST(ParseStartArguments, OptionsAnswerOnTheTerminalAndPathsPassThrough) {
    const struct {
        QStringList arguments;
        bool exitNow;
        int exitCode;
        QString inOutput;
        QString inError;
        QStringList paths;
    } cases[] = {
        {Args({"--help"}), true, 0, QStringLiteral("[FOLDER...]"), {}, {}},
        {Args({"-h", "/tmp"}), true, 0, QStringLiteral("FILE.qvr"), {}, {}},
        {Args({"--version"}),
         true,
         0,
         QStringLiteral("sorvane ") + QString::fromUtf8(kVersion) + QLatin1Char('\n'),
         {},
         {}},
        {Args({"--frobnicate", "/tmp"}), true, 2, {}, QStringLiteral("frobnicate"), {}},
        {Args({"--help-all"}), true, 2, {}, QStringLiteral("help-all"), {}},
        {Args({}), false, 0, {}, {}, {}},
        {Args({"a", "b c/", "x.qvr"}),
         false,
         0,
         {},
         {},
         {QStringLiteral("a"), QStringLiteral("b c/"), QStringLiteral("x.qvr")}},
        // After "--" a name that looks like an option is a path.
        {Args({"--", "-d"}), false, 0, {}, {}, {QStringLiteral("-d")}},
    };
    for (const auto& c : cases) {
        const QString shown = c.arguments.join(QLatin1Char(' '));
        const StartRequest request = ParseStartArguments(c.arguments);
        EXPECT_EQ(request.exitNow, c.exitNow) << shown.toStdString();
        EXPECT_EQ(request.exitCode, c.exitCode) << shown.toStdString();
        // Looks for a fragment only, so the help text can be reworded freely; a row without an
        // expected fragment is held to account by the emptiness check below.
        EXPECT_TRUE(request.output.contains(c.inOutput)) << request.output.toStdString();
        EXPECT_TRUE(request.error.contains(c.inError)) << request.error.toStdString();
        // Output is present exactly when the program ends with code 0. A refused option and a
        // normal start both leave it empty.
        EXPECT_EQ(request.exitNow && c.exitCode == 0, !request.output.isEmpty());
        EXPECT_EQ(request.paths, c.paths) << shown.toStdString();
    }
}

// The built program itself: it answers and ends, without a display to
// connect to; had it started Qt's window system, it would have failed, and
// had it opened the window, it would still be running.
TEST(ProgramArguments, HelpAndVersionEndWithoutAWindow) {
    for (const char* option : {"--help", "--version"}) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The xcb platform needs an X display. With the display variables removed below, creating
        // a QApplication would abort the program, so a clean exit shows that the answer came
        // before that.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SORVANE_PROGRAM), {QString::fromLatin1(option)});
        // Must be an ASSERT, since the exit code means nothing while the program runs. The wait
        // also fails if the program could not be started at all.
        ASSERT_TRUE(program.waitForFinished(20000)) << option << ": still running";
        EXPECT_EQ(program.exitCode(), 0) << option;
        EXPECT_TRUE(program.readAllStandardOutput().contains("sorvane")) << option;
    }
}

// Eleven arguments give four folders, one search file and four problems. The other two leave no
// trace: a/b/.. cleans to the folder a, which is already listed, and the empty argument is
// skipped.
TEST(ClassifyStartPaths, FoldersSearchFilesAndWhatIsLeftOut) {
    TempTree tree;
    tree.Folder("a/b");
    tree.Folder("with;semicolon");
    tree.Folder("ends blank ");
    tree.Folder(" begins blank");
    tree.Folder("dir.qvr");
    tree.File("notes.txt");
    // Cleaned in the same way as the results, so that the paths can be compared as plain strings.
    const QString root = QDir::cleanPath(Q(tree.Root()));
    const StartPaths paths = ClassifyStartPaths(
        {QStringLiteral("a"), root + QStringLiteral("/a/b/"), QStringLiteral("a/b/.."),
         QStringLiteral("with;semicolon"), QStringLiteral("ends blank "),
         QStringLiteral(" begins blank"), QStringLiteral("dir.qvr"), QStringLiteral("saved.QVR"),
         QStringLiteral("notes.txt"), QStringLiteral("missing"), QString()},
        root);
    // dir.qvr exists as a folder, so it is listed here despite its ending.
    EXPECT_EQ(
        paths.folders,
        (QStringList{root + QStringLiteral("/a"), root + QStringLiteral("/a/b"),
                     root + QStringLiteral("/ begins blank"), root + QStringLiteral("/dir.qvr")}))
        << "absolute, cleaned, each once; a blank inside the path is no blank at its ends";
    // No saved.QVR exists in the tree: a name is sorted by its ending, in either case, and a
    // missing file is not reported at this stage.
    EXPECT_EQ(paths.searchFiles, QStringList{root + QStringLiteral("/saved.QVR")});
    // Stops the test on a different count, because the loop below indexes expected, which has four
    // elements, by the size of problems.
    ASSERT_EQ(paths.problems.size(), 4u);
    // Problems keep the order of the arguments, and each carries the absolute path, not the name
    // as typed.
    const std::pair<int, QString> expected[] = {
        {ids::kTextStartFolderUnusable, root + QStringLiteral("/with;semicolon")},
        {ids::kTextStartFolderUnusable, root + QStringLiteral("/ends blank ")},
        {ids::kTextStartNotSearchFile, root + QStringLiteral("/notes.txt")},
        {ids::kTextStartFolderMissing, root + QStringLiteral("/missing")},
    };
    for (std::size_t i = 0; i < paths.problems.size(); ++i) {
        EXPECT_EQ(paths.problems[i].textId, expected[i].first) << i;
        EXPECT_EQ(paths.problems[i].path, expected[i].second) << i;
    }
}

// Windows opened as the program opens them, from a store with a history,
// the Search content page shown and a text in "Search in:".
class StartWindowTest : public SettingsTest {
protected:
    // Writes the store before any window is opened. PathList names the second history entry, so a
    // window that falls back to the first one is noticed.
    void SetUp() override {
        m_tree.File("config/Kelmaris/Sorvane.ini",
                    "[Settings]\r\nCurrent Tab=2\r\nLanguage=" + m_language +
                        "\r\n[MRUList]\r\nPathListCount=2\r\nPathList00=/old/one\r\n"
                        "PathList01=/old/two\r\nPathList=/old/two\r\nFileListCount=1\r\n"
                        "FileList00=*.txt\r\n");
        // Lets tests name folders relative to the tree. The working folder belongs to the whole
        // process, so TearDown has to set it back for the tests that follow.
        ASSERT_EQ(::chdir(m_tree.Root().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(m_startFolder.c_str()), 0); }

    // Uses EXPECT because an ASSERT needs a function that returns void; the caller gets the window
    // even if it was never exposed.
    std::unique_ptr<CSorvaneDlg> Open(const QStringList& paths) {
        auto window = OpenMainWindow(m_services, MakeWalkWork, paths);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    QString Root() const { return QDir::cleanPath(Q(m_tree.Root())); }
    static QStringList History(const CSorvaneDlg& window) {
        return Entries(*window.Tabs().SearchPage().LocationsBox());
    }

    // SetUp writes this into the store, so a derived class has to set it in its constructor; later
    // is too late.
    std::string m_language = "English";
    // Taken while the fixture is constructed, before SetUp changes the working folder.
    std::string m_startFolder = std::filesystem::current_path().string();
};

TEST_F(StartWindowTest, NoPathsOpenTheWindowAsStored) {
    auto window = Open({});
    EXPECT_EQ(window->Tabs().currentIndex(), 2);
    EXPECT_EQ(window->Tabs().SearchPage().LocationsBox()->currentText(),
              QStringLiteral("/old/two"));
    // Handles what is still queued first; a message posted for later would otherwise be missed by
    // the check below.
    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_TRUE(m_services.messages.empty());
}

// Ready to type at once; the folders reach the history only with a search.
TEST_F(StartWindowTest, FoldersFillSearchInAndTheFocusIsInSearchFor) {
    m_tree.File("one/hit.txt", "x");
    m_tree.File("two words/other.txt", "x");
    // Three arguments name two folders: ./one is the first one again, and the trailing slash of
    // the second is dropped. The expected text joins the two absolute paths with a semicolon.
    auto window = Open(
        {QStringLiteral("one"), Root() + QStringLiteral("/two words/"), QStringLiteral("./one")});
    CSearch& search = window->Tabs().SearchPage();
    const QString expected =
        Root() + QStringLiteral("/one;") + Root() + QStringLiteral("/two words");
    EXPECT_EQ(search.LocationsBox()->currentText(), expected);
    // The store asks for page 2, but folders on the command line bring up page 0, where they can
    // be seen.
    EXPECT_EQ(window->Tabs().currentIndex(), 0);
    // QApplication::focusWidget gives a widget only while a window of the program is active.
    window->activateWindow();
    // An editable combo box contains a line edit of its own, so focus in either of them counts.
    const auto inSearchFor = [&] {
        const QWidget* focus = QApplication::focusWidget();
        return focus != nullptr &&
               (focus == search.PatternBox() || search.PatternBox()->isAncestorOf(focus));
    };
    EXPECT_TRUE(Eventually(inSearchFor))
        << "focus in "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"));
    // Checked before the click, while the history must still hold just the two stored entries.
    EXPECT_EQ(History(*window),
              (QStringList{QStringLiteral("/old/one"), QStringLiteral("/old/two")}));

    window->SearchButton().click();
    // The search goes on after click() returns, so the count and history are read only once it has
    // stopped.
    EXPECT_TRUE(Eventually([&] { return !window->Search().IsRunning(); }));
    // One file in each folder.
    EXPECT_EQ(window->FoundValue().text(), QStringLiteral("2"));
    // Both folders enter the history as one entry, joined as typed. value(0) gives an empty string
    // instead of failing on an empty list.
    EXPECT_EQ(History(*window).value(0), expected);
    EXPECT_TRUE(m_services.messages.empty());
}

// What cannot be used is named in the window's language and left out; the
// rest opens as if it had not been named.
class StartProblemTest : public StartWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Runs before SetUp, which copies the language into the store.
    StartProblemTest() { m_language = GetParam(); }
};

TEST_P(StartProblemTest, WhatCannotBeUsedIsNamedInTheWindowsLanguage) {
    m_tree.Folder("good");
    m_tree.Folder("a;b");
    m_tree.File("notes.txt", "x");
    // The literal is split because E is a hex digit and would be read as part of the \x7F escape.
    // The length of 8 is given because the last byte is zero and would end the string early. The
    // name has the right ending, so the refusal has to come from the content.
    m_tree.File("binary.qvr", std::string("\x7F"
                                          "ELF\x02\x01\x01\0",
                                          8));
    auto window =
        Open({QStringLiteral("missing"), QStringLiteral("a;b"), QStringLiteral("gone.qvr"),
              QStringLiteral("notes.txt"), QStringLiteral("binary.qvr"), QStringLiteral("good")});
    ASSERT_TRUE(Eventually([&] { return !m_services.messages.empty(); }));
    // Gives a second message the chance to arrive, without which the count of one would prove
    // little.
    ASSERT_TRUE(PostedEventsHandled());
    ASSERT_EQ(m_services.messages.size(), 1u) << "one message for all";
    EXPECT_EQ(m_services.messages[0].kind, PlatformServices::MessageKind::Error);
    const QString text = m_services.messages[0].text;
    // Each entry is the reason in the window's language, a line break and the absolute path.
    // notes.txt is refused for its name and binary.qvr for its content, with different texts.
    for (const auto& [id, name] : {std::pair{ids::kTextStartFolderMissing, "missing"},
                                   std::pair{ids::kTextStartFolderUnusable, "a;b"},
                                   std::pair{ids::kTextStartFileUnreadable, "gone.qvr"},
                                   std::pair{ids::kTextStartNotSearchFile, "notes.txt"},
                                   std::pair{ids::kTextNotSearchFile, "binary.qvr"}})
        EXPECT_TRUE(text.contains(QString::fromStdString(LoadLanguageString(m_language, id)) +
                                  QLatin1Char('\n') + Root() + QLatin1Char('/') +
                                  QString::fromUtf8(name)))
            << text.toStdString();
    EXPECT_EQ(window->Tabs().SearchPage().LocationsBox()->currentText(),
              Root() + QStringLiteral("/good"));
    // Both stored entries remain, and good is not among them because no search has run.
    EXPECT_EQ(History(*window).size(), 2) << "the unreadable file wiped nothing";
}

INSTANTIATE_TEST_SUITE_P(Languages, StartProblemTest,
                         ::testing::Values("English", "German", "Japanese"));

// A search file replaces the stored lists instead of adding to them: /from/file is the whole
// history afterwards, without the two old entries.
TEST_F(StartWindowTest, SearchFileLoadsAsFileLoadDoesAndFoldersComeAfterIt) {
    const std::string file =
        m_tree.File("saved.QVR",
                    "[Settings]\r\nCurrent Tab=1\r\nSearch for Size=1\r\n[MRUList]\r\n"
                    "FileListCount=1\r\nFileList00=*.log\r\nPathListCount=1\r\n"
                    "PathList00=/from/file\r\n");
    m_tree.Folder("here");
    {
        // The inner block destroys this window before the second one is opened.
        auto window = Open({QStringLiteral("saved.QVR")});
        EXPECT_EQ(Entries(*window->Tabs().SearchPage().PatternBox()),
                  QStringList{QStringLiteral("*.log")});
        EXPECT_EQ(History(*window), QStringList{QStringLiteral("/from/file")});
        EXPECT_EQ(window->Tabs().currentIndex(), 1);
        EXPECT_TRUE(window->Tabs().DateSizePage().SearchForSize()->isChecked());
    }
    // The folder is named before the file, yet its text stands in "Search in:" afterwards, so
    // folders are applied last whatever the order of arguments. Page 0 likewise wins over the
    // file's page 1, while the file's history and size option stay.
    auto window = Open({QStringLiteral("here"), Q(file)});
    EXPECT_EQ(History(*window), QStringList{QStringLiteral("/from/file")});
    EXPECT_EQ(window->Tabs().SearchPage().LocationsBox()->currentText(),
              Root() + QStringLiteral("/here"));
    EXPECT_EQ(window->Tabs().currentIndex(), 0);
    EXPECT_TRUE(window->Tabs().DateSizePage().SearchForSize()->isChecked());
    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_TRUE(m_services.messages.empty());
}

}  // namespace
}  // namespace sorvane::testing
