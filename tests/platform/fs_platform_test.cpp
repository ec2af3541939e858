/*
 * Checks folder listing, file status, local time and locale lookup against real temporary trees
 * and settings of the process's environment. Listings are read from a descriptor first and handed
 * out entry by entry afterwards, while status calls look up one name at a time in an open folder.
 * Time and locale cases set environment variables through scoped guards, so the machine's own
 * settings don't decide the outcome.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>

#include "platform/fs/directory_listing.h"
#include "platform/fs/file_status.h"
#include "platform/fs/file_system_kind.h"
#include "platform/fs/local_time.h"
#include "platform/fs/user_locale.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using sorvane::testing::ScopedEnv;
using sorvane::testing::TempTree;

TEST(FolderEntries, ListsNamesAndKindsWithoutStat) {
    TempTree tree;
    tree.File("a.txt", "x");
    tree.Folder("sub");
    tree.Link("link", "sub");
    tree.File("odd\nname\xFF", "");
    std::map<std::string, EntryKind> seen;
    const int fd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FolderEntries entries;
    // Next serves what ReadAll has already read, so the descriptor can be closed before the walk.
    ASSERT_TRUE(entries.ReadAll(fd));
    ::close(fd);
    for (DirectoryEntry entry; entries.Next(entry);)
        seen[std::string(entry.name)] = entry.kind;
    EXPECT_EQ(seen.size(), 4u);  // "." and ".." left out
    EXPECT_EQ(seen["a.txt"], EntryKind::File);
    EXPECT_EQ(seen["sub"], EntryKind::Directory);
    // The kind is the link's own; StatEntry below follows such a link and reports a directory.
    EXPECT_EQ(seen["link"], EntryKind::Symlink);
    EXPECT_TRUE(seen.count("odd\nname\xFF"));
    EXPECT_TRUE(entries.AtEnd());
}

TEST(FolderEntries, AFileIsNoListing) {
    TempTree tree;
    // Opened without O_DIRECTORY, so that the open succeeds and the reading is what fails.
    const int fd = ::open(tree.File("a.txt", "x").c_str(), O_RDONLY | O_CLOEXEC);
    FolderEntries entries;
    EXPECT_FALSE(entries.ReadAll(fd));
    EXPECT_EQ(entries.Error(), ENOTDIR);
    ::close(fd);
    DirectoryEntry entry;
    EXPECT_FALSE(entries.Next(entry));
}

TEST(FolderEntries, ReadsEveryEntryWhenTheFileSystemMarksTheEnd) {
    // Small folders end in one read, large ones take several: either way
    // every entry is read, and only a read that reached the end spares the
    // kernel the read that would give nothing.
    for (const int files : {0, 12, 4000}) {
        SCOPED_TRACE(files);
        TempTree tree;
        for (int i = 0; i < files; ++i)
            tree.File("file-with-a-longish-name-" + std::to_string(i), "");
        const int fd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool marksEnd = ListingTraitsOf(fd).marksEnd;
        FolderEntries entries;
        ASSERT_EQ(entries.ReadMore(fd, marksEnd), ListingRead::More);
        // Under 16 KiB after one read is taken as a folder read to its end; 4,000 names of 26 to
        // 29 bytes come to over 100,000 bytes.
        const bool oneRead = entries.Bytes() < 16 * 1024;
        if (marksEnd && oneRead) {
            ::close(fd);  // a read of the kernel now fails: none may be made
            EXPECT_EQ(entries.ReadMore(fd, marksEnd), ListingRead::End);
        } else {
            // ReadAll goes on from the first read: the count below would be off if those entries
            // were dropped or read twice.
            EXPECT_TRUE(entries.ReadAll(fd, marksEnd));
            ::close(fd);
        }
        int count = 0;
        for (DirectoryEntry entry; entries.Next(entry);)
            ++count;
        EXPECT_EQ(count, files);
    }
}

TEST(StatEntry, MapsAttributesToLetters) {
    TempTree tree;
    tree.File(".hidden", "12345", 1230120309);
    tree.File("ro", "");
    ::chmod(tree.Path("ro").c_str(), 0444);
    tree.Folder("dir");
    tree.Link("dirlink", "dir");
    ::mkfifo(tree.Path("fifo").c_str(), 0644);

    const int fd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto hidden = StatEntry(fd, ".hidden");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->size, 5u);
    EXPECT_EQ(hidden->modified, 1230120309);
    EXPECT_EQ(hidden->attributes, kAttrHidden);
    EXPECT_EQ(StatEntry(fd, "ro")->attributes, kAttrReadOnly);
    EXPECT_EQ(StatEntry(fd, "dir")->attributes, kAttrDirectory);
    EXPECT_EQ(StatEntry(fd, "dirlink")->attributes, kAttrDirectory);
    // A pipe is neither file nor folder and counts as a system entry.
    EXPECT_EQ(StatEntry(fd, "fifo")->attributes, kAttrSystem);
    EXPECT_FALSE(StatEntry(fd, "gone"));
    int error = 0;
    EXPECT_FALSE(StatEntry(fd, "gone", error));
    EXPECT_EQ(error, ENOENT);
    ::close(fd);
    EXPECT_EQ(StatPath(tree.Path(".hidden"))->name, ".hidden");
    EXPECT_TRUE(PathExists(tree.Root()));
    EXPECT_FALSE(PathExists(tree.Path("gone")));
}

TEST(LocalTime, RoundTripsAndDecidesDaylightSavingPerDate) {
    ScopedEnv tz("TZ", "Europe/Berlin");
    // Berlin is two hours ahead of UTC in July, so 12:00 is 10:00 UTC; in December it is one hour
    // ahead and 13:05:09 is 12:05:09 UTC.
    const LocalDateTime summer{2008, 7, 1, 12, 0, 0};
    EXPECT_EQ(FromLocalDateTime(summer), 1214906400);
    EXPECT_EQ(ToLocalDateTime(1214906400), summer);
    const LocalDateTime winter{2008, 12, 24, 13, 5, 9};
    EXPECT_EQ(FromLocalDateTime(winter), 1230120309);
}

TEST(UserLocale, MapsLocaleNamesToIdentifiers) {
    // The low 10 bits hold the language and those above its region: German is 7 and Austria 3, so
    // 3 * 1024 + 7 gives 0x0C07. Names without a known language give 0.
    const struct {
        const char* name;
        std::uint16_t id;
    } cases[] = {
        {"de_DE.UTF-8", 0x0407},
        {"de_AT.UTF-8", 0x0C07},
        {"de_CH", 0x0807},
        {"ja_JP.UTF-8", 0x0411},
        {"en_GB.UTF-8", 0x0809},
        {"en_US", 0x0409},
        {"de_DE@euro", 0x0407},
        {"de", 0x0407},
        {"C", 0},
        {"POSIX", 0},
        {"", 0},
        {"xx_YY", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleIdFromName(c.name), c.id) << c.name;

    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", "ja_JP.UTF-8");
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    // LC_MESSAGES wins over LANG while LC_ALL is out of the way; setting LC_ALL then overrides
    // both.
    EXPECT_EQ(UserLocaleId(), 0x0411);
    ScopedEnv all2("LC_ALL", "de_AT.UTF-8");
    EXPECT_EQ(UserLocaleId(), 0x0C07);
}

TEST(UserLocale, GroupingFallsBackToTheLanguageWhenTheLocaleIsMissing) {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv numeric("LC_NUMERIC", nullptr);
    ScopedEnv lang("LANG", "de_XX.UTF-8");  // never installed
    // 1,048,576 bytes are 1,024 KB; the grouping dot comes from the "de" in the name, as the whole
    // locale can't be found.
    EXPECT_EQ(KilobyteText(1048576, UserDigitGrouping()), "1.024 KB");
    ScopedEnv c("LANG", "C");
    EXPECT_EQ(KilobyteText(1048576, UserDigitGrouping()), "1024 KB");
}

}  // namespace
}  // namespace sorvane
