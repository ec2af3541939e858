// The pieces of --json and --csv: local ISO times, and whole lines read
// back by a JSON parser.
#include "cli/row_formats.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_tree.h"

namespace sorvane::cli {
namespace {

TEST(RowFormats, IsoTimesCarryTheLocalOffset) {
    const testing::ScopedEnv tz("TZ", "Europe/Berlin");
    EXPECT_EQ(IsoLocalTime(1262300399), "2009-12-31T23:59:59+01:00");
    EXPECT_EQ(IsoLocalTime(1246406400), "2009-07-01T02:00:00+02:00");  // summer time
    // The later ScopedEnv takes over from the earlier one within the same scope, so one test can
    // walk through several zones.
    const testing::ScopedEnv newYork("TZ", "America/New_York");
    // Five hours west of UTC, time 0 still falls on the day before, so the date has to move along
    // with the hour.
    EXPECT_EQ(IsoLocalTime(0), "1969-12-31T19:00:00-05:00");
    const testing::ScopedEnv india("TZ", "Asia/Kolkata");
    // An offset that is not a whole number of hours tests the minutes of the offset.
    EXPECT_EQ(IsoLocalTime(0), "1970-01-01T05:30:00+05:30");
}

TEST(RowFormats, JsonAndCsvOfARowWhoseStatusIsUnknown) {
    ResultRow row;
    row.file = "x\"y";
    row.directory = "/d/";
    row.attribute = "S";
    const nlohmann::json json = nlohmann::json::parse(JsonLine(row));
    EXPECT_EQ(json.at("path"), "/d/x\"y");
    EXPECT_EQ(json.at("kind"), "file");
    EXPECT_TRUE(json.at("size").is_null());
    EXPECT_TRUE(json.at("modified").is_null());
    EXPECT_TRUE(json.at("created").is_null());
    // Unknown size and times are bare empty fields, while the empty type is quoted like other
    // text. The quote in the name is doubled in both path and name.
    EXPECT_EQ(CsvLine(row), "\"/d/x\"\"y\",\"x\"\"y\",\"/d/\",\"file\",,,,\"S\",\"\"\r\n");
    EXPECT_EQ(CsvHeader(), "path,name,folder,kind,size,modified,created,attributes,type\r\n");
}

}  // namespace
}  // namespace sorvane::cli
