// The pieces of --json and --csv: UTF-8 checks, base64, local ISO times,
// and whole lines read back by a JSON parser.
#include "cli/row_formats.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_tree.h"

namespace sorvane::cli {
namespace {

TEST(RowFormats, Utf8IsCheckedStrictly) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         true},
        {"\xe6\xa4\x9c\xe7\xb4\xa2", true},
        {"\xf0\x9f\x98\x80", true},  // U+1F600
        {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
        {"\xff", false},
        {"\xc3", false},              // cut short
        {"\xc0\xaf", false},          // overlong "/"
        {"\xe0\x80\xaf", false},      // overlong "/"
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\x80", false},              // a continuation alone
        {"a\xe6\xa4", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
        // The JSON parser agrees: it reads exactly the valid texts.
        const std::string quoted = "\"" + c.text + "\"";
        // Putting the text between quotes makes a JSON string only because no case holds a quote,
        // a backslash or a control character. Unlike parse, accept returns false on bad input and
        // does not throw.
        EXPECT_EQ(nlohmann::json::accept(quoted), c.valid) << c.text;
    }
}

TEST(RowFormats, Base64AsRfc4648) {
    // The cases cover all three remainders: one byte left over ends in two padding signs, two
    // bytes in one, three in none. Texts with a zero byte need an explicit length, or they would
    // stop at it. The bytes ff fe 00 split into 63, 63, 56 and 0, hence "//4A".
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
        {std::string("\x00", 1), "AA=="},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Base64(bytes), text) << text;
}

TEST(RowFormats, IsoTimesCarryTheLocalOffset) {
    const testing::ScopedEnv tz("TZ", "Europe/Berlin");
    EXPECT_EQ(IsoLocalTime(1262300399), "2009-12-31T23:59:59+01:00");
    EXPECT_EQ(IsoLocalTime(1246406400), "2009-07-01T02:00:00+02:00");  // summer time
    // Each later zone overrides the one before while all three objects live; they are destroyed in
    // reverse order.
    const testing::ScopedEnv newYork("TZ", "America/New_York");
    // Five hours behind UTC, second 0 falls on the previous day and year, so the date must be
    // local too.
    EXPECT_EQ(IsoLocalTime(0), "1969-12-31T19:00:00-05:00");
    const testing::ScopedEnv india("TZ", "Asia/Kolkata");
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
    // The three empty fields without quotes are size, modified and created, all unknown; the empty
    // type is still quoted.
    EXPECT_EQ(CsvLine(row), "\"/d/x\"\"y\",\"x\"\"y\",\"/d/\",\"file\",,,,\"S\",\"\"\r\n");
    EXPECT_EQ(CsvHeader(), "path,name,folder,kind,size,modified,created,attributes,type\r\n");
}

}  // namespace
}  // namespace sorvane::cli
