// The CSV and JSON Lines escaping of exported rows, read back by a JSON
// parser where JSON is written.
#include "engine/export_escape.h"
#include "engine/utf8_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace sorvane {
namespace {

TEST(ExportEscape, Utf8IsCheckedStrictly) {
    struct Case {
        std::string text;
        bool valid;
    };
    // "Gr\xc3\xb6\xc3\x9f" is cut before its "e" because "e" is a hex digit and would be read as
    // part of the escape.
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
        // Quotes alone make a JSON string of these texts only because none holds a quote, a
        // backslash or a control character. A case with one of those would be refused by the
        // parser though its UTF-8 is valid.
        EXPECT_EQ(nlohmann::json::accept(quoted), c.valid) << c.text;
    }
}

TEST(ExportEscape, Base64AsRfc4648) {
    // Texts with a zero byte need their length given, or the string would end before it. The bytes
    // ff fe 00 split into the six-bit values 63, 63, 56 and 0, which are "//4A".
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

TEST(ExportEscape, CsvFieldsAreQuotedWithTheirBytesAsTheyAre) {
    // A quote inside is doubled, so two quotes become six with the pair around them. Line breaks
    // and bytes that are no UTF-8 pass through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"\"", "\"\"\"\"\"\""},
        {"a,b\r\nc", "\"a,b\r\nc\""},
        {std::string("\xff\x00z", 3), std::string("\"\xff\x00z\"", 5)},
    };
    for (const auto& [text, field] : cases)
        EXPECT_EQ(CsvField(text), field) << text;
    // The record only joins its fields with commas and adds the line end. Quoting is up to the
    // caller, which keeps an absent value (nothing) apart from an empty text (two quotes).
    EXPECT_EQ(CsvRecord({CsvField("x"), "12", "", CsvField("")}), "\"x\",12,,\"\"\r\n");
    EXPECT_EQ(CsvRecord({}), "\r\n");
}

TEST(ExportEscape, JsonLinesObjectKeepsItsOrderAndWritesBadTextsAsBytes) {
    // The byte ff makes the path invalid UTF-8, so it becomes an object with the Base64 of all its
    // bytes: "/d/" gives "L2Qv" and ff gives "/w==". The size is the largest 64-bit value and must
    // keep all its digits.
    const std::string line = JsonLinesObject({{"path", std::string("/d/\xff")},
                                              {"name", std::string("q\"\\\n")},
                                              {"size", std::uint64_t{18446744073709551615U}},
                                              {"created", std::monostate{}},
                                              {"type", std::string("\xe6\xa4\x9c")}});
    // The whole line is compared as text because the parsed object below sorts its members by key
    // and cannot show their order.
    EXPECT_EQ(line,
              "{\"path\":{\"bytes\":\"L2Qv/w==\"},\"name\":\"q\\\"\\\\\\n\","
              "\"size\":18446744073709551615,\"created\":null,\"type\":\"\xe6\xa4\x9c\"}\n");
    const nlohmann::json json = nlohmann::json::parse(line);
    EXPECT_EQ(json.at("name"), "q\"\\\n");
    EXPECT_EQ(json.at("path").at("bytes"), "L2Qv/w==");
    EXPECT_EQ(JsonLinesObject({}), "{}\n");
}

}  // namespace
}  // namespace sorvane
