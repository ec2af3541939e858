// File times at the ends of what a file system holds: every one is shown as
// a date or, where no date text can hold it, as an empty text, and the date
// columns sort them by time.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/result_row.h"
#include "engine/row_order.h"
#include "platform/fs/file_status.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using sorvane::testing::ScopedEnv;
using sorvane::testing::TempTree;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

struct TimeCase {
    std::int64_t seconds;
    const char* yearFirst;  // the text in UTC, "" where none can be shown
    const char* dayFirst;
};

// In UTC. Before 1900 the start of 1970 stands in; years from 10000 on take
// more digits; a year beyond the range of int has no text.
const TimeCase kCases[] = {
    {kMin, "1970/01/01 - 00:00:00", "01.01.1970 - 00:00:00"},
    {-2208988801, "1970/01/01 - 00:00:00", "01.01.1970 - 00:00:00"},  // 1899-12-31 23:59:59
    {1262303999, "2009/12/31 - 23:59:59", "31.12.2009 - 23:59:59"},
    {253402300799, "9999/12/31 - 23:59:59", "31.12.9999 - 23:59:59"},
    {253402300800, "10000/01/01 - 00:00:00", "01.01.10000 - 00:00:00"},
    {3833744202611, "123456/07/08 - 09:10:11", "08.07.123456 - 09:10:11"},
    {67767976233532799, "2147483647/12/31 - 23:59:59", "31.12.2147483647 - 23:59:59"},
    {67767976233532800, "", ""},  // year 2,147,483,648
    {67768036191676799, "", ""},  // the last second localtime_r can break down
    {kMax, "", ""},
};

// A tmpfs, which holds any 64-bit time, mounted on a temporary folder where
// the tests may mount (as root); otherwise the temporary folder's own file
// system, which may hold fewer of the times.
class ExtremeDatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = m_tree.Folder("times");
        m_mounted = ::mount("sorvane-test", m_folder.c_str(), "tmpfs", 0, "size=1m,mode=0700") == 0;
        if (!m_mounted)
            std::printf("no tmpfs could be mounted; times are set on %s's file system\n",
                        m_folder.c_str());
    }
    void TearDown() override {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }

    // Creates a file modified at `seconds`; the time the file system holds
    // for it, nothing where it refused the time or stored another one.
    std::optional<EntryInfo> FileAt(std::int64_t seconds) {
        const std::string path = m_folder + "/" + std::to_string(seconds);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return std::nullopt;
        ::close(fd);
        const struct timespec times[2] = {{static_cast<time_t>(seconds), 0},
                                          {static_cast<time_t>(seconds), 0}};
        if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
            return std::nullopt;
        std::optional<EntryInfo> info = StatPath(path);
        if (!info || info->modified != seconds)
            return std::nullopt;
        return info;
    }

    TempTree m_tree;
    ScopedEnv m_tz{"TZ", "UTC"};
    std::string m_folder;
    bool m_mounted = false;
};

TEST_F(ExtremeDatesTest, EveryTimeIsShownOrEmptyAndSortsByTime) {
    struct Held {
        const TimeCase* time;
        ResultRow row;
    };
    for (DateLayout layout : {DateLayout::YearFirst, DateLayout::DayFirst}) {
        const char* language = layout == DateLayout::DayFirst ? "German" : "English";
        std::vector<Held> held;
        for (const TimeCase& c : kCases) {
            const std::optional<EntryInfo> info = FileAt(c.seconds);
            if (!info) {
                std::printf("the file system does not hold the time %lld\n",
                            static_cast<long long>(c.seconds));
                continue;
            }
            ResultRow row = MakeResultRow("/", *info, language, {",", {3}});
            EXPECT_EQ(row.dateModified, layout == DateLayout::DayFirst ? c.dayFirst : c.yearFirst)
                << c.seconds;
            held.push_back({&c, std::move(row)});
        }
        if (held.size() < 3)
            GTEST_SKIP() << "no file system here holds the extreme times";

        // Newest first on a first click, the empty texts last; the times
        // that show as 1970 tie.
        std::vector<Held> sorted = held;
        std::stable_sort(sorted.begin(), sorted.end(), [layout](const Held& a, const Held& b) {
            return CompareRows(a.row, b.row, {kColumnDateModified, true}, layout) < 0;
        });
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            const Held& before = sorted[i - 1];
            const Held& after = sorted[i];
            if (after.row.dateModified.empty())
                continue;
            EXPECT_FALSE(before.row.dateModified.empty()) << after.time->seconds;
            if (before.row.dateModified != after.row.dateModified) {
                EXPECT_GT(before.time->seconds, after.time->seconds)
                    << before.row.dateModified << " before " << after.row.dateModified;
            }
        }
    }
}

}  // namespace
}  // namespace sorvane
