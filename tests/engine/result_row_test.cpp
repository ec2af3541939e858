/*
 * Checks the texts of a result row: size, attributes, type and dates. Most checks call the text
 * functions directly, while those through MakeResultRow show which fields of an EntryInfo reach
 * which column. Digit grouping and language are passed in as arguments, so only the date test sets
 * TZ.
 */
#include "engine/result_row.h"

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace sorvane {
namespace {

using sorvane::testing::ScopedEnv;

const DigitGrouping kEnglish{",", {3}};

EntryInfo File(const char* name, std::uint64_t size, std::uint32_t attributes = 0) {
    EntryInfo e;
    e.name = name;
    e.size = size;
    e.attributes = attributes;
    return e;
}

TEST(MakeResultRow, SizeTextRoundsUpToKilobytes) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {{0, "0 KB"},    {1, "1 KB"},           {1024, "1 KB"},
                 {1025, "2 KB"}, {1048576, "1,024 KB"}, {1073741824ULL * 5, "5,242,880 KB"}};
    for (const auto& c : cases)
        EXPECT_EQ(MakeResultRow("/d/", File("f", c.bytes), "English", kEnglish).size, c.text);
    EXPECT_EQ(KilobyteText(1048576, {".", {3}}), "1.024 KB");
    EXPECT_EQ(KilobyteText(1048576, {}), "1024 KB");
    // Widths count from the right and the last one repeats: 890, then 67, 45, 23 and the remaining
    // 1.
    EXPECT_EQ(GroupDigits(1234567890, {",", {3, 2}}), "1,23,45,67,890");
}

TEST(MakeResultRow, FolderHasNoSizeOrTypeAndStartsWithD) {
    const ResultRow row =
        MakeResultRow("/d/", File("notes.txt", 4096, kAttrDirectory | kAttrHidden), "", kEnglish);
    // A folder gets an empty text even though the entry has 4096 bytes; an empty file would show
    // "0 KB".
    EXPECT_EQ(row.size, "");
    EXPECT_EQ(row.type, "");
    EXPECT_EQ(row.attribute, "DH");
    EXPECT_EQ(row.FullPath(), "/d/notes.txt");
}

TEST(MakeResultRow, AttributeLettersInFixedOrder) {
    EXPECT_EQ(AttributeText(0), " ");
    EXPECT_EQ(AttributeText(kAttrHidden | kAttrReadOnly | kAttrArchive), "RAH");
    // All 32 bits are set, yet only seven letters come out: bits without a letter are passed over.
    EXPECT_EQ(AttributeText(0xFFFFFFFF), "DRAHSCE");
    EXPECT_EQ(AttributeText(kAttrEncrypted | kAttrSystem), "SE");
}

TEST(MakeResultRow, TypeIsUpperCasedExtension) {
    EXPECT_EQ(TypeText("archive.tar.gz"), "GZ");
    EXPECT_EQ(TypeText("README"), "");
    // Only a to z are raised, so the two bytes of this letter stay as they are.
    EXPECT_EQ(TypeText("a.\xC3\xA4"), "\xC3\xA4");
    EXPECT_EQ(TypeText("trailing."), "");
    EXPECT_EQ(TypeText(".bashrc"), "BASHRC");
}

TEST(MakeResultRow, DatesUseLanguageLayoutAndLocalTimeAtTheFilesDate) {
    ScopedEnv tz("TZ", "Europe/Berlin");
    // 2008-12-24 12:05:09 UTC is 13:05:09 in Berlin (winter time).
    const std::int64_t winter = 1230120309;
    EXPECT_EQ(DateText(winter, "German"), "24.12.2008 - 13:05:09");
    EXPECT_EQ(DateText(winter, "English"), "2008/12/24 - 13:05:09");
    EXPECT_EQ(DateText(winter, ""), "2008/12/24 - 13:05:09");
    // The language name is compared with its case, so this falls back to the year-first layout.
    EXPECT_EQ(DateText(winter, "german"), "2008/12/24 - 13:05:09");
    // 2008-07-01 10:00:00 UTC is 12:00:00 summer time, whatever the season now.
    EXPECT_EQ(DateText(1214906400, "English"), "2008/07/01 - 12:00:00");
    // Before 1900 the start of 1970 UTC stands in.
    EXPECT_EQ(DateText(-2500000000LL, "English"), "1970/01/01 - 01:00:00");

    EntryInfo entry = File("a.txt", 1);
    entry.modified = winter;
    // No creation time is set yet, and the column stays empty instead of showing 1970.
    EXPECT_EQ(MakeResultRow("/", entry, "German", kEnglish).dateCreated, "");
    entry.created = winter;
    const ResultRow row = MakeResultRow("/", entry, "German", kEnglish);
    EXPECT_EQ(row.dateModified, "24.12.2008 - 13:05:09");
    EXPECT_EQ(row.dateCreated, "24.12.2008 - 13:05:09");
}

}  // namespace
}  // namespace sorvane
