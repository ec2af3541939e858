// The window's settings store where it cannot be written: a settings folder
// on a disk that is full or read-only, and a store file far too large.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>

#include <cerrno>
#include <cstring>
#include <optional>

#include "settings_ui_test_support.h"
#include "support/scratch_tmpfs.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

namespace sorvane::testing {
namespace {

// The fixtures of the settings folder ("config", holding Kelmaris/).
enum class Disk {
    Normal,    // the temporary folder's own file system
    Full,      // a tmpfs of its own, every block taken
    ReadOnly,  // a tmpfs of its own, mounted again read-only
};

const char* DiskName(Disk disk) {
    return disk == Disk::Normal ? "normal disk"
           : disk == Disk::Full ? "full disk"
                                : "read-only disk";
}

class SettingsDiskTest : public SettingsTest {
protected:
    // Mounts the settings folder's tmpfs for `disk` (nothing for a normal
    // one); false, with the reason in `m_skip`, where no tmpfs can be
    // mounted under a window: that takes root, as the window's threads keep
    // the process from a user namespace of its own.
    bool MountSettingsFolder(Disk disk) {
        if (disk == Disk::Normal)
            return true;
        if (::geteuid() != 0) {
            m_skip = "mounting a tmpfs for the settings folder needs root here";
            return false;
        }
        m_disk.emplace(m_tree.Folder("config"), 256 * 1024);
        if (!m_disk->Mounted()) {
            m_skip = "no tmpfs could be mounted: " + m_disk->Reason();
            return false;
        }
        return true;
    }
    // Makes the mounted disk full or read-only, once the files are in place.
    void MakeDisk(Disk disk) {
        if (disk == Disk::Full) {
            ASSERT_TRUE(m_disk->Fill());
        } else if (disk == Disk::ReadOnly) {
            ASSERT_TRUE(m_disk->MakeReadOnly());
        }
    }
    // The message the window gives when the store cannot be written.
    QString NotSaved(const char* language, int error) const {
        return QString::fromStdString(LoadLanguageString(language, ids::kTextSettingsNotSaved))
            .arg(QString::fromStdString(StorePath()), QString::fromLocal8Bit(std::strerror(error)));
    }

    std::optional<ScratchTmpfs> m_disk;
    std::string m_skip;
};

// Settings that cannot be written are not lost without a word: the user is
// told once, in the window's language and with the system's reason, and the
// window closes all the same; the old file stays whole. Clear History's
// save is told likewise, and a later failure of the same run says no more.
TEST_F(SettingsDiskTest, UnwritableSettingsAreToldOnceAndTheWindowCloses) {
    const Disk disks[] = {Disk::Full, Disk::ReadOnly};
    for (const Disk disk : disks) {
        m_disk.reset();
        if (!MountSettingsFolder(disk))
            GTEST_SKIP() << m_skip;
        const std::string old =
            "[MRUList]\r\nFileList00=kept\r\nFileListCount=1\r\n[Settings]\r\nLanguage=German\r\n";
        m_tree.File("config/Kelmaris/Sorvane.ini", old);
        MakeDisk(disk);
        const int error = disk == Disk::Full ? ENOSPC : EROFS;
        m_services.messages.clear();
        {
            auto window = OpenWindow();
            window->SelectPage(2);
            EXPECT_TRUE(window->close()) << DiskName(disk);
            ASSERT_EQ(m_services.messages.size(), 1u) << DiskName(disk);
            EXPECT_EQ(m_services.messages[0].kind, PlatformServices::MessageKind::Error);
            EXPECT_EQ(m_services.messages[0].text, NotSaved("German", error)) << DiskName(disk);
        }
        EXPECT_EQ(Content(StorePath()), old) << DiskName(disk);

        // Another run, in which Clear History cannot reach the file.
        m_services.messages.clear();
        auto window = OpenWindow();
        window->SetLanguageName("Japanese");
        window->ClearHistory();
        ASSERT_EQ(m_services.messages.size(), 1u) << DiskName(disk);
        EXPECT_EQ(m_services.messages[0].text, NotSaved("Japanese", error)) << DiskName(disk);
        EXPECT_EQ(window->Tabs().SearchPage().PatternBox()->count(), 0);
        EXPECT_TRUE(window->close());
        EXPECT_EQ(m_services.messages.size(), 1u) << "told once while the program runs";
        EXPECT_EQ(Content(StorePath()), old) << DiskName(disk);
        window.reset();
        m_disk.reset();
    }
}

// Where permissions make the settings folder read-only (which binds anyone
// but root), the save fails as on a read-only disk.
TEST_F(SettingsDiskTest, SettingsFolderWithoutWritePermissionIsTold) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder: no permission case";
    const std::string old = "[Settings]\r\nCurrent Tab=1\r\n";
    m_tree.File("config/Kelmaris/Sorvane.ini", old);
    const std::string folder = m_tree.Path("config/Kelmaris");
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    {
        auto window = OpenWindow();
        EXPECT_EQ(window->Tabs().currentIndex(), 1);
        EXPECT_TRUE(window->close());
    }
    ::chmod(folder.c_str(), 0700);
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].text, NotSaved("English", EACCES));
    EXPECT_EQ(Content(StorePath()), old);
}

// A store file over 16 MB is damaged: the user is told as for any damaged
// file, and the file is renamed aside (never copied: on a full disk a copy
// could not be made, and it may be huge). A fresh file is written at the
// close where the disk lets it; where the file could not even be renamed,
// it is left alone and nothing more is said.
TEST_F(SettingsDiskTest, OversizedStoreIsRenamedAsideAndAFreshOneWritten) {
    struct Case {
        Disk disk;
        int notices;     // messages once the window is shown
        int afterClose;  // messages after it closed
        bool renamed;    // the file was set aside as Sorvane.ini.damaged
        bool freshFile;  // a store was written at the close
    };
    const Case cases[] = {
        {Disk::Normal, 1, 1, true, true},
        {Disk::Full, 1, 2, true, false},
        {Disk::ReadOnly, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        m_disk.reset();
        std::filesystem::remove_all(m_tree.Path("config"));
        m_tree.Folder("config");
        if (!MountSettingsFolder(c.disk)) {
            std::printf("%s skipped: %s\n", DiskName(c.disk), m_skip.c_str());
            continue;
        }
        const std::string path = m_tree.File("config/Kelmaris/Sorvane.ini", "[Settings]\r\n");
        ASSERT_EQ(::truncate(path.c_str(), 16 * 1024 * 1024 + 1), 0);
        MakeDisk(c.disk);
        m_services.messages.clear();
        {
            auto window = OpenWindow();
            ASSERT_TRUE(Eventually([&] { return !m_services.messages.empty(); }))
                << DiskName(c.disk);
            EXPECT_EQ(m_services.messages.size(), static_cast<std::size_t>(c.notices));
            EXPECT_EQ(m_services.messages[0].kind, PlatformServices::MessageKind::Information);
            const std::string named = c.renamed ? path + ".damaged" : path;
            EXPECT_TRUE(m_services.messages[0].text.endsWith(QString::fromStdString(named)))
                << m_services.messages[0].text.toStdString();
            EXPECT_EQ(window->Tabs().currentIndex(), 0);
            window->SelectPage(2);
            EXPECT_TRUE(window->close());
        }
        EXPECT_EQ(m_services.messages.size(), static_cast<std::size_t>(c.afterClose))
            << DiskName(c.disk);
        EXPECT_EQ(std::filesystem::exists(path + ".damaged"), c.renamed) << DiskName(c.disk);
        if (c.renamed) {
            EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), 16u * 1024 * 1024 + 1);
        }
        const bool fresh = std::filesystem::exists(path) &&
                           Content(path).find("Current Tab=2\r\n") != std::string::npos;
        EXPECT_EQ(fresh, c.freshFile) << DiskName(c.disk);
        if (!c.renamed) {
            EXPECT_EQ(std::filesystem::file_size(path), 16u * 1024 * 1024 + 1);
        }
        m_disk.reset();
    }
}

}  // namespace
}  // namespace sorvane::testing
