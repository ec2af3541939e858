// What the built sorvane-find prints, run end to end: paths ended by NUL,
// tab-separated rows in the order of a header click, and JSON and CSV read
// back by real parsers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "run_find.h"
#include "support/temp_tree.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;
using namespace sorvane::testing::find;
using sorvane::testing::ScopedEnv;
using sorvane::testing::TempTree;

// The tests count on Split adding no empty item after the closing line end, so the size of the
// result is the number of lines printed. A name that holds a line end itself would come out as two
// items.
std::vector<std::string> Lines(const std::string& text) {
    return Split(text, '\n');
}

// The first name holds a byte that cannot occur in UTF-8, the second a line end. Splitting at NUL
// tells them apart because no path can contain NUL. The order is left open since no --sort is
// given.
TEST(SorvaneFind, Print0KeepsTheBytesOfOddNames) {
    sorvane::testing::TempTree tree;
    const std::string odd = tree.File("bad\xff name", "x");
    const std::string newline = tree.File("two\nlines", "x");
    const Outcome outcome = RunFind({"--in", tree.Root(), "--print0"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(Split(outcome.out, '\0'), UnorderedElementsAre(odd, newline));
}

TEST(SorvaneFind, RowsSortedLikeAHeaderClick) {
    sorvane::testing::ScopedEnv lang("LANG", "C.UTF-8");
    sorvane::testing::ScopedEnv tz("TZ", "UTC");
    sorvane::testing::TempTree tree;
    tree.File("small", std::string(10, 'x'), 1262300399);  // 2009/12/31 23:59:59 UTC
    tree.File("big", std::string(5000, 'x'), 1262304000);  // 2010/01/01 00:00:00 UTC
    tree.Folder("dir");
    // Column 2 without --reverse puts the largest size first: 5000 bytes, then 10, then the
    // folder.
    const Outcome bySize = RunFind({"--in", tree.Root(), "--folders", "--sort", "2"});
    EXPECT_THAT(Split(bySize.out, '\n'),
                ElementsAre(tree.Path("big"), tree.Path("small"), tree.Path("dir")));
    // Of the three names only "small" contains an s, so a single row is left, whatever the sort
    // order.
    const Outcome rows = RunFind({"--in", tree.Root(), "--rows", "--sort", "5", "--reverse",
                                  "--language", "German", "--for", "s"});
    const auto lines = Split(rows.out, '\n');
    ASSERT_EQ(lines.size(), 1u);
    // The added tab ends the last cell as the tabs before it end theirs, so an empty last cell
    // still counts towards the seven.
    const auto cells = Split(lines[0] + "\t", '\t');
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[0], "small");
    EXPECT_EQ(cells[1], tree.Root());
    // The 10 bytes are shown as a whole kilobyte, not as 0 KB.
    EXPECT_EQ(cells[2], "1 KB");
    EXPECT_EQ(cells[3], " ");
    EXPECT_EQ(cells[4], "");
    // The first 13 characters are the German date and the separator, 10 + 3; the time after them
    // is not compared.
    EXPECT_EQ(cells[5].substr(0, 13), "31.12.2009 - ");
}

// Collects six bits for each character and gives out a byte once eight are there. For "/w==", the
// digits 63 and 48 make the 12-bit group 4080; shifted right by the 4 bits left over, it gives
// 0xFF, and '=' ends the loop.
std::string FromBase64(const std::string& text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    std::uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        group = (group << 6) | static_cast<std::uint32_t>(digits.find(c));
        bits += 6;
        if (bits >= 8) {
            // The bits left over stay at the low end of group for the next character. Older bits
            // need no clearing, as the mask drops them and the unsigned shift may push them out.
            bits -= 8;
            bytes.push_back(static_cast<char>((group >> bits) & 0xFF));
        }
    }
    return bytes;
}

// A text field of --json: a string, or {"bytes": base64} for bytes that are no UTF-8.
std::string TextOf(const nlohmann::ordered_json& field) {
    if (field.is_object()) {
        // An object with a second key would mean the field carries more than its bytes, so it
        // counts as a failure even if "bytes" decodes well.
        EXPECT_EQ(field.size(), 1u);
        return FromBase64(field.at("bytes").get<std::string>());
    }
    return field.get<std::string>();
}

// Reads RFC 4180 strictly: records end with CR LF, a quoted field doubles
// its quotes and may hold anything, an unquoted one holds no quote, comma
// or line end. A field is nullopt when empty and unquoted.
using CsvRecord = std::vector<std::optional<std::string>>;
// Each turn of the outer loop reads one field and the comma or CR LF behind it. For example,
// "a""b",,5 and CR LF give one record of a"b, nullopt and 5. On malformed text the failure is
// recorded and the records completed so far are returned, so callers check the count before they
// index.
std::vector<CsvRecord> ReadCsv(const std::string& text) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::size_t i = 0;
    while (i < text.size()) {
        std::optional<std::string> field;
        if (text[i] == '"') {
            // Makes the field present before its first character, so that "" reads as an empty
            // string and not as nullopt.
            field.emplace();
            for (++i;; ++i) {
                if (i >= text.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return records;
                }
                if (text[i] == '"') {
                    // A quote directly followed by another stands for one quote of the content.
                    // The extra step here passes the first of the pair, the loop's own step the
                    // second.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field->push_back('"');
                        ++i;
                    } else {
                        // The break skips the loop's own step, so the closing quote must be passed
                        // here; otherwise the check for a comma or CR LF would see the quote.
                        ++i;
                        break;
                    }
                } else {
                    field->push_back(text[i]);
                }
            }
        } else {
            std::string bare;
            // Stops at CR but not at LF, so a lone LF inside an unquoted field is met in the loop
            // and reported.
            while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                EXPECT_NE(text[i], '"');
                EXPECT_NE(text[i], '\n');
                bare.push_back(text[i++]);
            }
            if (!bare.empty())
                field = bare;
        }
        record.push_back(field);
        if (i < text.size() && text[i] == ',') {
            ++i;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            i += 2;
            records.push_back(std::move(record));
            // A moved-from vector has no specified content; clearing it makes the next record
            // start empty.
            record.clear();
        } else {
            ADD_FAILURE() << "field not followed by ',' or CR LF at " << i;
            return records;
        }
    }
    // Text that stops right after a comma, such as "a,", leaves the loop without another turn, and
    // its unfinished record is noticed here.
    EXPECT_TRUE(record.empty()) << "last record without CR LF";
    return records;
}

// Serves both as the key order of a JSON line and as the CSV header. The CSV test uses the same
// positions as numbers: 1 is the name, 4 the size, 8 the type.
const char* const kFieldNames[] = {"path",     "name",    "folder",     "kind", "size",
                                   "modified", "created", "attributes", "type"};

// What each found entry must show, whatever the format.
struct Expected {
    std::string name;
    bool folder;
    // The number of bytes written to a file. For a folder it is not compared, as both formats
    // leave a folder's size out.
    std::uint64_t size;
    // What follows the last dot, with ASCII letters in capitals and other bytes unchanged; empty
    // for a name without a dot.
    std::string type;
};

// Gives each structured-output test a fresh tree with awkward names and a fixed zone, so that the
// printed times can be compared as literal text.
class SorvaneFindStructured : public ::testing::Test {
protected:
    ScopedEnv tz{"TZ", "Europe/Berlin"};
    ScopedEnv lang{"LANG", "C.UTF-8"};
    TempTree tree;
    std::vector<Expected> expected;

    void SetUp() override {
        // Together the names hold a tab, a line end, a quote, a comma, a byte that is no UTF-8 and
        // non-ASCII text. The literal with \x9f is broken before the e, because a hex escape would
        // take the e as another digit.
        const std::vector<Expected> entries = {
            {"plain.txt", false, 5, "TXT"},
            {"tab\there.md", false, 0, "MD"},
            {"new\nline", false, 1, ""},
            {"quote\"d,comma.csv", false, 2, "CSV"},
            {"bad\xff name.b\xe4r", false, 3, "B\xe4R"},
            {"Gr\xc3\xb6\xc3\x9f"
             "e \xe6\xa4\x9c\xe7\xb4\xa2",
             false, 4, ""},
            {"dir", true, 0, ""},
        };
        // The time is set after the entry is made, since writing a file changes its modification
        // time. Nothing is put into "dir" later, so its time stays too.
        for (const Expected& e : entries) {
            const std::string path =
                e.folder ? tree.Folder(e.name) : tree.File(e.name, std::string(e.size, 'x'));
            // 2009/12/31 23:59:59 in Berlin (UTC+1 in winter)
            TempTree::SetTime(path, 1262300399);
        }
        expected = entries;
    }

    // The pointer leads into expected and holds as long as that vector is unchanged. Names are
    // unique in the tree, so the name alone identifies an entry.
    const Expected* Find(const std::string& name) const {
        for (const Expected& e : expected)
            if (e.name == name)
                return &e;
        return nullptr;
    }
};

TEST_F(SorvaneFindStructured, JsonLinesHoldEveryFieldAndEveryByte) {
    const Outcome outcome = RunFind({"--in", tree.Root(), "--folders", "--json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto lines = Lines(outcome.out);
    // A line end printed raw from "new\nline" would make eight lines of the seven entries.
    ASSERT_EQ(lines.size(), expected.size());
    std::vector<std::string> seen;
    for (const std::string& line : lines) {
        // The ordered variant keeps the keys as printed; plain nlohmann::json sorts them, and the
        // order check below would mean nothing.
        const nlohmann::ordered_json row =
            nlohmann::ordered_json::parse(line);  // throws on bad JSON
        std::vector<std::string> keys;
        for (const auto& item : row.items())
            keys.push_back(item.key());
        EXPECT_THAT(keys, ::testing::ElementsAreArray(kFieldNames));
        const std::string name = TextOf(row.at("name"));
        const Expected* e = Find(name);
        ASSERT_NE(e, nullptr) << line;
        seen.push_back(name);
        EXPECT_EQ(TextOf(row.at("path")), tree.Root() + name);
        EXPECT_EQ(TextOf(row.at("folder")), tree.Root());
        EXPECT_EQ(row.at("kind"), e->folder ? "folder" : "file");
        if (e->folder)
            EXPECT_TRUE(row.at("size").is_null());
        else
            EXPECT_EQ(row.at("size").get<std::uint64_t>(), e->size);
        EXPECT_EQ(row.at("modified"), "2009-12-31T23:59:59+01:00");
        // Null is accepted because not every file system records a creation time. The time itself
        // cannot be set by the test, so only its form is checked.
        const nlohmann::ordered_json& created = row.at("created");
        EXPECT_TRUE(created.is_null() ||
                    std::regex_match(created.get<std::string>(),
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
            << created;
        EXPECT_EQ(row.at("attributes"), e->folder ? "D" : " ");
        EXPECT_EQ(TextOf(row.at("type")), e->type);
        // Bytes that are no UTF-8 come as base64, everything else as text.
        EXPECT_EQ(row.at("name").is_object(), name.find('\xff') != std::string::npos) << line;
    }
    std::vector<std::string> names;
    for (const Expected& e : expected)
        names.push_back(e.name);
    // With the line count alone, one entry printed twice could hide another that is missing;
    // comparing the collected names rules this out.
    EXPECT_THAT(seen, UnorderedElementsAreArray(names));
}

TEST_F(SorvaneFindStructured, CsvHoldsEveryFieldAndEveryByte) {
    const Outcome outcome = RunFind({"--in", tree.Root(), "--folders", "--csv"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Every text field is quoted: no bare field but the size may hold a byte.
    const std::vector<CsvRecord> records = ReadCsv(outcome.out);
    ASSERT_EQ(records.size(), expected.size() + 1);
    CsvRecord header;
    for (const char* field : kFieldNames)
        header.emplace_back(field);
    EXPECT_EQ(records[0], header);
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& row = records[r];
        ASSERT_EQ(row.size(), 9u);
        // Checked before the name is read from the optional, since reading an empty one is
        // undefined.
        ASSERT_TRUE(row[1].has_value());
        const Expected* e = Find(*row[1]);
        ASSERT_NE(e, nullptr) << *row[1];
        EXPECT_EQ(row[0], tree.Root() + e->name);
        EXPECT_EQ(row[2], tree.Root());
        EXPECT_EQ(row[3], e->folder ? "folder" : "file");
        // A folder's size must be an empty unquoted field, while a file of no bytes must still
        // show 0.
        EXPECT_EQ(row[4], e->folder ? std::nullopt : std::optional(std::to_string(e->size)));
        EXPECT_EQ(row[5], "2009-12-31T23:59:59+01:00");
        EXPECT_EQ(row[7], e->folder ? "D" : " ");
        // An empty type must be present, written as "", because nullopt is unequal to an empty
        // string.
        EXPECT_EQ(row[8], e->type);
    }
    // The same with the rows sorted: the order of --sort, the header first.
    const Outcome sorted =
        RunFind({"--in", tree.Root(), "--folders", "--csv", "--sort", "2", "--reverse"});
    const std::vector<CsvRecord> sortedRecords = ReadCsv(sorted.out);
    ASSERT_EQ(sortedRecords.size(), records.size());
    EXPECT_EQ(sortedRecords[0], header);
    // The --print0 paths under the same sort options serve as the reference for the CSV row order.
    const Outcome paths =
        RunFind({"--in", tree.Root(), "--folders", "--print0", "--sort", "2", "--reverse"});
    std::vector<std::string> sortedPaths;
    // Starts at 1 to pass the header. An absent path becomes an empty string, which then differs
    // from the reference.
    for (std::size_t r = 1; r < sortedRecords.size(); ++r)
        sortedPaths.push_back(sortedRecords[r][0].value_or(""));
    EXPECT_EQ(sortedPaths, Split(paths.out, '\0'));
}

// The same tree with python3's csv module, where there is a python3.
TEST_F(SorvaneFindStructured, CsvReadsBackWithPythonsCsvModule) {
    if (::system("python3 -c 'import csv' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3 here";
    // A tree of its own, so that the script and its output do not turn up among the entries
    // searched.
    TempTree scratch;
    const std::string out = scratch.Path("out.csv");
    // newline='' leaves the line ends to the csv module, and surrogateescape carries bytes that
    // are no UTF-8 through decoding and back. Names are written with NUL behind them, as one of
    // them contains a line end.
    const std::string script = scratch.File(
        "read.py",
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8', errors='surrogateescape') as f:\n"
        "    rows = list(csv.reader(f, strict=True))\n"
        "for row in rows[1:]:\n"
        "    sys.stdout.buffer.write(row[1].encode('utf-8', 'surrogateescape') + b'\\0')\n");
    const Outcome outcome = RunFind({"--in", tree.Root(), "--folders", "--csv"});
    {
        // The inner block closes the file before python3 opens it, so no output is left in the
        // buffer.
        std::FILE* f = std::fopen(out.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(outcome.out.data(), 1, outcome.out.size(), f);
        std::fclose(f);
    }
    const std::string command = "python3 " + script + " " + out + " > " + scratch.Path("names");
    ASSERT_EQ(::system(command.c_str()), 0);
    std::ifstream namesFile(scratch.Path("names"), std::ios::binary);
    const std::string names((std::istreambuf_iterator<char>(namesFile)),
                            std::istreambuf_iterator<char>());
    std::vector<std::string> want;
    for (const Expected& e : expected)
        want.push_back(e.name);
    EXPECT_THAT(Split(names, '\0'), UnorderedElementsAreArray(want));
}

}  // namespace
