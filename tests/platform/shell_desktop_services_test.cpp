#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/shell/desktop_services.h"
#include "platform/shell/file_manager.h"
#include "platform/shell/opener.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

// Other programs read the file list only in these two forms; a path that is
// not valid UTF-8 must survive byte for byte.
TEST(DesktopServicesTest, ClipboardCarriesUriListAndCopiedFiles) {
    DesktopServices services;
    services.CopyPathsToClipboard({"/tmp/a b.txt", "/tmp/caf\xe9"});
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("text/uri-list")),
              QByteArray("file:///tmp/a%20b.txt\r\nfile:///tmp/caf%E9\r\n"));
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")),
              QByteArray("copy\nfile:///tmp/a%20b.txt\nfile:///tmp/caf%E9"));
}

// The type chosen in the save dialog decides the format and, for a name
// typed without one, the extension; the dialog asks about replacing that
// name, not the one typed. A name typed with the extension of an offered
// type is of that type, whatever the list shows.
TEST(DesktopServicesTest, SaveDialogGivesTheChosenTypeAndItsExtension) {
    testing::TempTree tree;
    const QStringList types{QStringLiteral("CSV (*.csv)"), QStringLiteral("JSON Lines (*.jsonl)")};
    const struct {
        int type;
        const char* typed;
        const char* chosen;
        int saved;
    } cases[] = {{1, "rows", "rows.jsonl", 1},
                 {0, "rows", "rows.csv", 0},
                 {1, "rows.txt", "rows.txt", 1},
                 {0, "rows.jsonl", "rows.jsonl", 1},
                 {1, "rows.csv", "rows.csv", 0},
                 {0, "ROWS.JSONL", "ROWS.JSONL", 1},
                 {0, "rows.jsonl.txt", "rows.jsonl.txt", 0}};
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(QString::fromStdString(tree.Root()));
            // Chosen with the keyboard, as a user chooses it.
            auto* typeBox = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; i < c.type; ++i)
                QTest::keyClick(typeBox, Qt::Key_Down);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromUtf8(c.typed));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        DesktopServices services;
        const auto choice = services.ChooseFileToSave(nullptr, QString(), types);
        ASSERT_TRUE(choice.has_value()) << c.typed;
        EXPECT_EQ(choice->type, c.saved) << c.typed;
        EXPECT_EQ(choice->path, tree.Path(c.chosen)) << c.typed;
    }
}

// Icons come from the name's type alone, cached per type: a path that does
// not exist still gets the icon of its type.
TEST(DesktopServicesTest, IconsComeFromTheTypeAndAreCached) {
    DesktopServices services;
    const QIcon first = services.IconFor("/nonexistent/one.txt", false);
    const QIcon second = services.IconFor("/elsewhere/two.txt", false);
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(services.IconFor("/x", true).cacheKey(), services.IconFor("/y", true).cacheKey());
}

// The real services with the message boxes recorded instead of shown.
class RecordingDesktop : public DesktopServices {
public:
    std::vector<QString> errors;
    Answer ShowMessage(QWidget*, const QString& text, MessageKind) override {
        errors.push_back(text);
        return Answer::Ok;
    }
};

// Waits until the application holds no watch of type `Watch` any more:
// the services watch an opener or a call with an object of the
// application's, which goes once what it watched has ended and been handled.
template <class Watch>
bool WatchesEnd() {
    return QTest::qWaitFor(
        [] {
            return QCoreApplication::instance()
                ->findChildren<Watch*>(Qt::FindDirectChildrenOnly)
                .isEmpty();
        },
        10000);
}

std::string Content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// An xdg-open of the test's own, first in PATH: it writes the argument it
// got to a file and ends with `status`.
class FakeOpener : public ::testing::Test {
protected:
    testing::TempTree m_tree;
    std::string m_path =
        m_tree.Folder("bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    testing::ScopedEnv m_pathEnv{"PATH", m_path.c_str()};

    std::string Install(int status) {
        const std::string script = m_tree.File(
            "bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + m_tree.Path("argument") +
                                "'\nexit " + std::to_string(status) + "\n");
        ::chmod(script.c_str(), 0755);
        return m_tree.Path("argument");
    }
};

// A name that is not UTF-8 reaches the opener byte for byte, and nothing is
// said when the opener succeeds.
TEST_F(FakeOpener, OpenHandsOnTheEntrysOwnBytes) {
    const std::string argument = Install(0);
    const std::string odd = m_tree.File("bad\xff\xfe.txt", "x");
    RecordingDesktop services;
    EXPECT_EQ(services.OpenPath(odd), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Content(argument) == odd; }, 5000))
        << Content(argument);
    // The opener's watch goes once its end has been handled.
    EXPECT_TRUE(WatchesEnd<QTimer>());
    EXPECT_TRUE(services.errors.empty());
}

// The opener's exit code is its reason (1 to 4 are its own), a signal that
// stopped it another; each in the language asked for, a name that is not one
// following the locale.
TEST(OpenerFailureText, NamesTheReasonInTheWindowsLanguage) {
    testing::ScopedEnv all("LC_ALL", nullptr);
    testing::ScopedEnv messages("LC_MESSAGES", nullptr);
    testing::ScopedEnv lang("LANG", "ja_JP.UTF-8");
    const struct {
        int status;
        const char* language;
        const char* reason;
    } cases[] = {
        {0, "German", ""},
        {1 << 8, "English", "The desktop's opener did not understand the request."},
        {2 << 8, "German", "Der Eintrag existiert nicht oder ist nicht erreichbar."},
        {3 << 8, "Japanese", "この種類の項目を開くプログラムが設定されていません。"},
        {3 << 8, "", "この種類の項目を開くプログラムが設定されていません。"},
        {4 << 8, "German", "Das Programm für diesen Eintrag konnte nicht gestartet werden."},
        {7 << 8, "German", "Das Öffnen über die Arbeitsumgebung ist fehlgeschlagen (Exit-Code 7)."},
        {9, "Japanese", "デスクトップ環境で開く処理が停止されました (シグナル 9)。"},
        {15, "English", "The desktop's opener was stopped (signal 15)."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenerFailureText(c.status, c.language), QString::fromUtf8(c.reason))
            << c.status << " " << c.language;
}

// A failure the opener reports later is shown with the entry and the reason
// in the language the services were last given.
TEST_F(FakeOpener, FailureOfTheOpenerIsShownWithItsReason) {
    Install(3);
    const std::string file = m_tree.File("data.unknowntype", "x");
    RecordingDesktop services;
    services.SetLanguage("English");
    EXPECT_EQ(services.OpenPath(file), QString());
    services.SetLanguage("German");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !services.errors.empty(); }, 5000));
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_TRUE(services.errors[0].contains(QStringLiteral("data.unknowntype")));
    EXPECT_TRUE(services.errors[0].contains(
        QStringLiteral("Für diese Art von Eintrag ist kein Programm eingerichtet.")))
        << services.errors[0].toStdString();
}

TEST_F(FakeOpener, AddressesGoToTheOpenerAsTheyAre) {
    const std::string argument = Install(0);
    RecordingDesktop services;
    EXPECT_EQ(services.OpenUrl(QStringLiteral("https://example.org/a?b=c")), QString());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Content(argument) == "https://example.org/a?b=c"; }, 5000));
}

TEST_F(FakeOpener, MissingOpenerOrEntryIsSaidAtOnce) {
    testing::ScopedEnv noPath("PATH", m_tree.Folder("empty").c_str());
    RecordingDesktop services;
    services.SetLanguage("Japanese");
    EXPECT_TRUE(
        services.OpenPath(m_tree.File("here.txt"))
            .startsWith(QStringLiteral("開くためのプログラム xdg-open を起動できませんでした: ")));
    EXPECT_NE(services.OpenPath(m_tree.Path("gone.txt")), QString());
}

// A file manager on a private session bus of the test's own.
class FileManagerBus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shownUris;

public slots:
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString&) { shownUris << uris; }
};

class PrivateBus : public ::testing::Test {
protected:
    QProcess m_daemon;
    QString m_address;

    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    void TearDown() override {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QDBusConnection Connect(const QString& name) {
        return QDBusConnection::connectToBus(m_address, name);
    }
};

// The entry's URI (its bytes percent-encoded) goes to ShowItems; with a
// file manager answering, the folder is not opened as well.
TEST_F(PrivateBus, ShowFolderAsksTheFileManagerToShowTheEntry) {
    QDBusConnection managerBus = Connect(QStringLiteral("manager"));
    FileManagerBus manager;
    ASSERT_TRUE(managerBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(managerBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                          QDBusConnection::ExportScriptableSlots));
    bool fellBack = false;
    ShowItemInFileManager(
        "/tmp/a b/bad\xff.txt", [&] { fellBack = true; }, Connect(QStringLiteral("caller")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.shownUris.isEmpty(); }, 5000));
    EXPECT_EQ(manager.shownUris, QStringList{QStringLiteral("file:///tmp/a%20b/bad%FF.txt")});
    // The call's watch goes once its answer has been handled.
    EXPECT_TRUE(WatchesEnd<QDBusPendingCallWatcher>());
    EXPECT_FALSE(fellBack);
    QDBusConnection::disconnectFromBus(QStringLiteral("manager"));
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
}

TEST_F(PrivateBus, WithoutAFileManagerTheFolderOpens) {
    bool fellBack = false;
    ShowItemInFileManager(
        "/tmp/x.txt", [&] { fellBack = true; }, Connect(QStringLiteral("lonely")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fellBack; }, 5000));
    QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
}

}  // namespace
}  // namespace sorvane

#include "shell_desktop_services_test.moc"
