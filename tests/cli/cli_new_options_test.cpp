// sorvane-find's options for scripts and large trees, run end to end:
// exclusions, one file system, JSON and CSV read back by real parsers, UTF-8
// content, and a capped number of jobs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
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

using ::testing::UnorderedElementsAreArray;
using namespace sorvane::testing::find;
using sorvane::testing::ScopedEnv;
using sorvane::testing::TempTree;

// Only text closed by a newline becomes an element, because Split drops whatever follows the last
// separator. Empty output therefore gives an empty vector, and a row printed without its newline
// goes missing and fails the comparison. Plain output can be read this way only while no file name
// holds a newline.
std::vector<std::string> Lines(const std::string& text) {
    return Split(text, '\n');
}

// Every case runs over the same six files in seven folders, so the whole tree has 13 entries below
// the root. A change to the tree changes the searched count of every case.
TEST(SorvaneFindExclude, LeavesOutNamesAndFolderPaths) {
    TempTree tree;
    tree.File(".git/objects/ab");
    tree.File("node_modules/m.js");
    tree.File("src/main.c");
    tree.File("src/gen/out.c");
    tree.File("docs/gen/page.md");
    tree.File("notes.TXT");
    const std::string root = tree.Root();
    // The arguments are added to a common command line, and the stats are compared with the whole
    // error output, so a stray warning fails the case as well.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> found;  // below the root
        std::string stats;
    };
    // An excluded folder counts once, and nothing below it counts as searched or excluded.
    // Excluding .git and node_modules takes away .git, objects, ab, node_modules and m.js, so 13
    // falls to 8 while the excluded count is 2. The last case drops .git, node_modules, notes.TXT
    // and both gen folders, which leaves src, main.c and docs as the 3 searched. Names match in
    // any letter case unless --match-case is given.
    const Case cases[] = {
        {{},
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "src/gen/out.c", "docs/gen/page.md",
          "notes.TXT"},
         "found 6 searched 13\n"},
        {{"--exclude", ".GIT", "--exclude=node_modules"},
         {"src/main.c", "src/gen/out.c", "docs/gen/page.md", "notes.TXT"},
         "found 4 searched 8\nentries excluded 2\n"},
        {{"--exclude", "*.txt"},
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "src/gen/out.c",
          "docs/gen/page.md"},
         "found 5 searched 12\nentries excluded 1\n"},
        {{"--exclude", "*.txt", "--match-case"},
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "src/gen/out.c", "docs/gen/page.md",
          "notes.TXT"},
         "found 6 searched 13\n"},
        {{"--exclude", "gen"},
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "notes.TXT"},
         "found 4 searched 9\nentries excluded 2\n"},
        {{"--exclude", "src/gen"},  // relative: below the location
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "docs/gen/page.md", "notes.TXT"},
         "found 5 searched 11\nentries excluded 1\n"},
        {{"--exclude", root + "docs/gen/", "--exclude", "/elsewhere/src"},  // absolute
         {".git/objects/ab", "node_modules/m.js", "src/main.c", "src/gen/out.c", "notes.TXT"},
         "found 5 searched 11\nentries excluded 1\n"},
        {{"--exclude", "*/gen", "--exclude", "[.n]*"},  // .git, node_modules, notes.TXT
         {"src/main.c"},
         "found 1 searched 3\nentries excluded 5\n"},
    };
    for (const Case& c : cases) {
        // The counts go to standard error, so --stats can be asked for here without mixing them
        // into the paths on standard output.
        std::vector<std::string> args = {"--in", root, "--stats"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome outcome = RunFind(args);
        std::vector<std::string> expected;
        for (const std::string& path : c.found)
            expected.push_back(root + path);
        // The last argument labels a failure. The first case has no arguments, and calling back()
        // on its empty vector would be undefined.
        const std::string given = c.args.empty() ? "" : c.args.back();
        // The order of the rows is left open here; only the set of paths, each as often as
        // expected, has to agree.
        EXPECT_THAT(Lines(outcome.out), UnorderedElementsAreArray(expected)) << given;
        EXPECT_EQ(outcome.err, c.stats) << given;
        EXPECT_EQ(outcome.status, 0) << given;
    }
}

// A relative location: absolute globs are tested against its full path.
TEST(SorvaneFindExclude, AbsoluteGlobsSeeTheFullPathOfARelativeLocation) {
    // The folder b is named by an absolute glob while the search starts at ".", so the two can
    // meet only if the program works out the full path of its location. The printed row must still
    // keep the relative form, "./keep.txt".
    TempTree tree;
    tree.File("a/keep.txt");
    tree.File("a/b/left.txt");
    const std::string cwd = tree.Path("a");
    const Outcome outcome =
        RunFindPrepared({"--in", ".", "--exclude", tree.Root() + "a/b", "--stats"}, [&cwd] {
            // The working directory is changed in the forked child only, so the test process and
            // later tests keep theirs. If it fails, _exit ends the child at once, without running
            // the test program's exit handlers, and the empty output then fails the checks below.
            if (::chdir(cwd.c_str()) != 0)
                ::_exit(99);
        });
    EXPECT_EQ(outcome.out, "./keep.txt\n");
    // Only keep.txt is searched: b is the one excluded entry, and left.txt below it is never
    // reached.
    EXPECT_EQ(outcome.err, "found 1 searched 1\nentries excluded 1\n");
}

// An --exclude on the command line has to add to the criteria loaded from the file, not replace
// them: the name pattern, the location and the content text all still come from the file.
TEST(SorvaneFindExclude, WorksWithASearchFile) {
    TempTree tree;
    tree.File("notes.txt", "needle");
    tree.File("skip/notes.txt", "needle");
    const std::string file = tree.File(
        "s.qvr", "[MRUList]\r\nFileList=*.txt\r\nPathList=" + tree.Root() +
                     "\r\nSearchInFilesList=needle\r\n[Settings]\r\nSearch In Files=1\r\n");
    const Outcome outcome = RunFind({"--load", file, "--exclude", "skip", "--stats"});
    EXPECT_EQ(outcome.out, tree.Path("notes.txt") + "\n");
    // The search file lies in the tree it searches, so it is the second entry searched, beside
    // notes.txt. It holds the word needle too, but its name does not match *.txt.
    EXPECT_EQ(outcome.err, "found 1 searched 2\nentries excluded 1\n");
}

// A tmpfs mounted in the tree lies on another device: not entered. A bind
// mount of a folder on the tree's own file system keeps its device: entered.
TEST(SorvaneFindOneFileSystem, OtherDevicesAreNotEntered) {
    TempTree tree;
    TempTree outside;  // the same file system as the tree
    tree.File("here.txt");
    const std::string mounted = tree.Folder("tmpfs");
    const std::string bound = tree.Folder("bind");
    outside.File("bound.txt");
    // Without the right to mount there is nothing to test, and the skip leaves the function here,
    // before anything has been mounted that would need taking down.
    if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root in a mount namespace)";
    // The bind mount is optional: where it fails, the tmpfs half of the test still runs and the
    // expectations below leave out bound.txt.
    const bool bindMounted =
        ::mount(outside.Root().c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) == 0;
    {
        // The file has to be made after the mount, since anything put in the folder before would
        // be hidden under the tmpfs.
        const std::string inside = mounted + "/inside.txt";
        std::FILE* f = std::fopen(inside.c_str(), "w");
        if (f != nullptr)
            std::fclose(f);
    }
    struct stat treeStatus {
    }, mountStatus{};
    ::stat(tree.Root().c_str(), &treeStatus);
    ::stat(mounted.c_str(), &mountStatus);
    // Device numbers are compared while the tmpfs is still mounted; after the unmount both paths
    // would lie on the same device again. The result is kept and asserted later.
    const bool otherDevice = treeStatus.st_dev != mountStatus.st_dev;

    // Both searches run before any check, so that the mounts can be taken down first. An ASSERT
    // that failed earlier would return from the test and leave them in place when the trees are
    // cleaned up.
    const Outcome all = RunFind({"--in", tree.Root(), "--stats"});
    const Outcome one = RunFind({"--in", tree.Root(), "--stats", "--one-file-system"});
    if (bindMounted)
        ::umount2(bound.c_str(), MNT_DETACH);
    ::umount2(mounted.c_str(), MNT_DETACH);
    // If the devices did not differ, --one-file-system would have nothing to skip and the
    // comparisons below would prove nothing.
    ASSERT_TRUE(otherDevice);

    std::vector<std::string> expectedAll = {tree.Path("here.txt"), mounted + "/inside.txt"};
    std::vector<std::string> expectedOne = {tree.Path("here.txt")};
    // A bind mount shows the same device number as its source, so bound.txt belongs in both lists.
    // Only inside.txt tells the two runs apart.
    if (bindMounted) {
        expectedAll.push_back(bound + "/bound.txt");
        expectedOne.push_back(bound + "/bound.txt");
    }
    EXPECT_THAT(Lines(all.out), UnorderedElementsAreArray(expectedAll));
    EXPECT_THAT(Lines(one.out), UnorderedElementsAreArray(expectedOne));
    // The two extra entries are the folders tmpfs and bind themselves: a mount point is examined
    // and counted even when it is not entered. With the bind mount this gives found 2 searched 4,
    // without it found 1 searched 3.
    EXPECT_EQ(one.err, "found " + std::to_string(expectedOne.size()) + " searched " +
                           std::to_string(expectedOne.size() + 2) +
                           "\nother file systems skipped 1\n");
    EXPECT_EQ(one.status, 0);
}

// --- JSON and CSV, read back -------------------------------------------------

std::string FromBase64(const std::string& text) {
    // A digit's position in this string is its 6-bit value, which is what find returns below. The
    // input may hold nothing but these digits and the closing padding.
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    // Bits gather at the low end of group, and bits says how many of them are not yet written out.
    // Older bits stay above and are finally shifted out of the unsigned value, which is harmless
    // because each byte is masked.
    std::uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        group = (group << 6) | static_cast<std::uint32_t>(digits.find(c));
        bits += 6;
        // A byte is taken from the top of the pending bits as soon as there are eight. For "Zg==",
        // Z is 25 and g is 32, so group is 25 * 64 + 32 = 1632 with 12 bits pending; shifting by
        // the 4 left over gives 102, the letter f. The padding then ends the loop and the 4 bits
        // are dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((group >> bits) & 0xFF));
        }
    }
    return bytes;
}

// A text field of --json: a string, or {"bytes": base64} for bytes that are no UTF-8.
std::string TextOf(const nlohmann::ordered_json& field) {
    // The form of the value decides how it is read, so callers compare plain bytes either way. A
    // null or a number makes get throw, which fails the test.
    if (field.is_object()) {
        EXPECT_EQ(field.size(), 1u);
        return FromBase64(field.at("bytes").get<std::string>());
    }
    return field.get<std::string>();
}

// Reads RFC 4180 strictly: records end with CR LF, a quoted field doubles
// its quotes and may hold anything, an unquoted one holds no quote, comma
// or line end. A field is nullopt when empty and unquoted.
using CsvRecord = std::vector<std::optional<std::string>>;
// Each turn of the loop reads one field and the separator after it, with i as the only position. A
// fault in the format is reported as a test failure and ends the reading, so the caller gets just
// the records completed so far.
std::vector<CsvRecord> ReadCsv(const std::string& text) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::size_t i = 0;
    while (i < text.size()) {
        std::optional<std::string> field;
        if (text[i] == '"') {
            // Set before any character is read, so that a quoted empty field is an empty string
            // and not nullopt. The tests rely on this to tell an empty type from a missing size.
            field.emplace();
            for (++i;; ++i) {
                if (i >= text.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return records;
                }
                if (text[i] == '"') {
                    // A quote followed by another stands for one quote and the field goes on; any
                    // other quote closes it. The content "x""y" between outer quotes thus reads as
                    // x"y. The length is tested first because the closing quote may be the last
                    // character.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field->push_back('"');
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field->push_back(text[i]);
                }
            }
        } else {
            std::string bare;
            while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                // A quote or a lone line feed in an unquoted field is reported but still read as
                // content, so one mistake does not hide those after it.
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
            // A moved-from vector has no promised content, so it is cleared before the next record
            // starts.
            record.clear();
        } else {
            ADD_FAILURE() << "field not followed by ',' or CR LF at " << i;
            return records;
        }
    }
    // A field with nothing after it has already failed above, so what this catches is text that
    // ends right after a comma.
    EXPECT_TRUE(record.empty()) << "last record without CR LF";
    return records;
}

// The order matters as well as the names: it is the key order of each JSON row, the CSV header,
// and the source of the column numbers used below, such as 4 for size and 7 for attributes.
const char* const kFieldNames[] = {"path",     "name",    "folder",     "kind", "size",
                                   "modified", "created", "attributes", "type"};

// What each found entry must show, whatever the format.
struct Expected {
    std::string name;
    bool folder;
    std::uint64_t size;
    // The extension in capitals, with only a to z changed: the byte e4 in "b\xe4r" stays as it is
    // and gives "B\xe4R".
    std::string type;
};

// The search runs as a child process that inherits this environment, so the time zone set here
// decides the offset in the printed times. The fixture fills one tree and keeps the matching
// expectations for every output format.
class SorvaneFindStructured : public ::testing::Test {
protected:
    ScopedEnv tz{"TZ", "Europe/Berlin"};
    ScopedEnv lang{"LANG", "C.UTF-8"};
    TempTree tree;
    std::vector<Expected> expected;

    void SetUp() override {
        // The names are picked to break a careless writer: a tab and a newline that JSON must
        // escape, a quote and a comma that CSV must quote, bytes that are not UTF-8, and valid
        // UTF-8 beyond ASCII. The sizes mostly differ, so swapped rows show up.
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
        for (const Expected& e : entries) {
            const std::string path =
                e.folder ? tree.Folder(e.name) : tree.File(e.name, std::string(e.size, 'x'));
            // 2009/12/31 23:59:59 in Berlin (UTC+1 in winter)
            TempTree::SetTime(path, 1262300399);
        }
        expected = entries;
    }

    // The pointer leads into expected and holds only while that vector is unchanged. An unknown
    // name gives nullptr, which callers must check before using it.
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
    // Splitting at newlines is sound here although one name contains a newline, because JSON
    // writes it as an escape. A raw one would raise the line count above seven.
    const auto lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), expected.size());
    std::vector<std::string> seen;
    for (const std::string& line : lines) {
        // The ordered variant keeps the keys as they were printed; the plain json type sorts them
        // by name, and the check of the key order would then say nothing.
        const nlohmann::ordered_json row =
            nlohmann::ordered_json::parse(line);  // throws on bad JSON
        std::vector<std::string> keys;
        for (const auto& item : row.items())
            keys.push_back(item.key());
        EXPECT_THAT(keys, ::testing::ElementsAreArray(kFieldNames));
        const std::string name = TextOf(row.at("name"));
        const Expected* e = Find(name);
        ASSERT_NE(e, nullptr) << line;
        // The loop alone would accept one entry printed twice in place of another. Collecting the
        // names lets the last check demand each exactly once.
        seen.push_back(name);
        EXPECT_EQ(TextOf(row.at("path")), tree.Root() + name);
        EXPECT_EQ(TextOf(row.at("folder")), tree.Root());
        EXPECT_EQ(row.at("kind"), e->folder ? "folder" : "file");
        // A folder has no size to report, so null is required, and 0 would be wrong. The 0 in its
        // expected entry only fills the field.
        if (e->folder)
            EXPECT_TRUE(row.at("size").is_null());
        else
            EXPECT_EQ(row.at("size").get<std::uint64_t>(), e->size);
        EXPECT_EQ(row.at("modified"), "2009-12-31T23:59:59+01:00");
        // The creation time cannot be set by the test, and not every file system records one. So
        // null is accepted, and otherwise only the shape of the time is checked.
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
    EXPECT_THAT(seen, UnorderedElementsAreArray(names));
}

TEST_F(SorvaneFindStructured, CsvHoldsEveryFieldAndEveryByte) {
    const Outcome outcome = RunFind({"--in", tree.Root(), "--folders", "--csv"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Every text field is quoted: no bare field but the size may hold a byte.
    const std::vector<CsvRecord> records = ReadCsv(outcome.out);
    // One record more than there are entries, for the header. The newline inside a name must not
    // add another, as it would if its field were not quoted.
    ASSERT_EQ(records.size(), expected.size() + 1);
    CsvRecord header;
    for (const char* field : kFieldNames)
        header.emplace_back(field);
    EXPECT_EQ(records[0], header);
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& row = records[r];
        ASSERT_EQ(row.size(), 9u);
        ASSERT_TRUE(row[1].has_value());
        const Expected* e = Find(*row[1]);
        ASSERT_NE(e, nullptr) << *row[1];
        EXPECT_EQ(row[0], tree.Root() + e->name);
        EXPECT_EQ(row[2], tree.Root());
        EXPECT_EQ(row[3], e->folder ? "folder" : "file");
        // A folder's size must be empty and unquoted, which reads as nullopt; a quoted empty field
        // would be an empty string and fail. The type in column 8 is the reverse: it must be a
        // quoted empty string when there is none.
        EXPECT_EQ(row[4], e->folder ? std::nullopt : std::optional(std::to_string(e->size)));
        EXPECT_EQ(row[5], "2009-12-31T23:59:59+01:00");
        EXPECT_EQ(row[7], e->folder ? "D" : " ");
        EXPECT_EQ(row[8], e->type);
    }
    // The same with the rows sorted: the order of --sort, the header first.
    const Outcome sorted =
        RunFind({"--in", tree.Root(), "--folders", "--csv", "--sort", "2", "--reverse"});
    const std::vector<CsvRecord> sortedRecords = ReadCsv(sorted.out);
    ASSERT_EQ(sortedRecords.size(), records.size());
    EXPECT_EQ(sortedRecords[0], header);
    const Outcome paths =
        RunFind({"--in", tree.Root(), "--folders", "--print0", "--sort", "2", "--reverse"});
    // The expected order comes from a second run with the same sort options and --print0. Its NUL
    // separators keep the name with a newline whole, which Lines would cut in two.
    std::vector<std::string> sortedPaths;
    for (std::size_t r = 1; r < sortedRecords.size(); ++r)
        sortedPaths.push_back(sortedRecords[r][0].value_or(""));
    EXPECT_EQ(sortedPaths, Split(paths.out, '\0'));
}

// The same tree with python3's csv module, where there is a python3.
TEST_F(SorvaneFindStructured, CsvReadsBackWithPythonsCsvModule) {
    if (::system("python3 -c 'import csv' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3 here";
    // The script and its output live in a tree of their own, since files added to the searched
    // tree would turn up as extra rows.
    TempTree scratch;
    const std::string out = scratch.Path("out.csv");
    // Opening with newline='' leaves line ends inside fields untouched, and surrogateescape
    // carries bytes that are not UTF-8 through decoding and back unchanged. The names are written
    // with a NUL after each, because one of them holds a newline.
    const std::string script = scratch.File(
        "read.py",
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8', errors='surrogateescape') as f:\n"
        "    rows = list(csv.reader(f, strict=True))\n"
        "for row in rows[1:]:\n"
        "    sys.stdout.buffer.write(row[1].encode('utf-8', 'surrogateescape') + b'\\0')\n");
    const Outcome outcome = RunFind({"--in", tree.Root(), "--folders", "--csv"});
    {
        // Binary mode keeps CR LF as printed, and the file is closed before python3 starts so that
        // no buffered data is missing from what it reads.
        std::FILE* f = std::fopen(out.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(outcome.out.data(), 1, outcome.out.size(), f);
        std::fclose(f);
    }
    const std::string command = "python3 " + script + " " + out + " > " + scratch.Path("names");
    // In strict mode the csv module raises an error on malformed input, and python3 then exits
    // with a nonzero status, which stops the test here.
    ASSERT_EQ(::system(command.c_str()), 0);
    std::ifstream namesFile(scratch.Path("names"), std::ios::binary);
    const std::string names((std::istreambuf_iterator<char>(namesFile)),
                            std::istreambuf_iterator<char>());
    std::vector<std::string> want;
    for (const Expected& e : expected)
        want.push_back(e.name);
    EXPECT_THAT(Split(names, '\0'), UnorderedElementsAreArray(want));
}

// --- content encoding --------------------------------------------------------

TEST(SorvaneFindContentEncoding, Utf8FindsTextInAnyScript) {
    TempTree tree;
    tree.File("german.txt",
              "Die Gr\xc3\xb6\xc3\x9f"
              "e der Datei");                                                       // Größe
    tree.File("japanese.txt", "\xe5\x85\xa8\xe6\x96\x87\xe6\xa4\x9c\xe7\xb4\xa2");  // 全文検索
    tree.File("russian.txt",
              "\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba \xd1\x84\xd0\xb0\xd0\xb9"
              "\xd0\xbb\xd0\xbe\xd0\xb2");  // Поиск файлов
    tree.File("latin1.txt",
              "Die Gr\xf6\xdf"
              "e");  // Größe in Latin-1
    struct Case {
        const char* text;
        const char* encoding;  // nullptr: the default
        std::vector<std::string> found;
    };
    // The searched text is always given in UTF-8, and the encoding decides which bytes are looked
    // for. In Latin-1 the ö, c3 b6 on the command line, becomes the single byte f6, so only
    // latin1.txt matches; in UTF-8 only german.txt does. Characters that Latin-1 lacks find
    // nothing. The cases without an encoding expect the same as Latin-1.
    const Case cases[] = {
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         "utf-8",
         {"german.txt"}},
        {"gR\xc3\xb6\xc3\x9f"
         "E",
         "utf-8",
         {"german.txt"}},  // A to Z fold
        {"GR\xc3\x96\xc3\x9f"
         "E",
         "utf-8",
         {}},  // Ö and ö do not
        {"\xe6\xa4\x9c\xe7\xb4\xa2", "utf-8", {"japanese.txt"}},
        {"\xd0\xbf\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba", "utf-8", {}},  // п is not П
        {"\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba", "utf-8", {"russian.txt"}},
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         "latin-1",
         {"latin1.txt"}},
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         nullptr,
         {"latin1.txt"}},
        {"\xe6\xa4\x9c\xe7\xb4\xa2", "latin-1", {}},
        {"\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba", nullptr, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--in", tree.Root(), "--content", c.text};
        if (c.encoding != nullptr)
            args.insert(args.end(), {"--content-encoding", c.encoding});
        const Outcome outcome = RunFind(args);
        std::vector<std::string> expected;
        for (const std::string& name : c.found)
            expected.push_back(tree.Path(name));
        EXPECT_THAT(Lines(outcome.out), UnorderedElementsAreArray(expected))
            << c.text << " " << (c.encoding ? c.encoding : "default");
        // Finding nothing is reported by exit status 1, so the cases with an empty list expect
        // that and not 0.
        EXPECT_EQ(outcome.status, c.found.empty() ? 1 : 0) << c.text;
    }
}

// --- jobs --------------------------------------------------------------------

TEST(SorvaneFindJobs, FewerJobsFindTheSameRowsInTheSameOrder) {
    // The tree has 120 folders with five files each, 720 entries in all, enough to give several
    // jobs work at once. Files 0, 2 and 4 of each folder hold the needle, which makes 360 matches
    // for the content search.
    TempTree tree;
    for (int i = 0; i < 120; ++i)
        for (int k = 0; k < 5; ++k)
            tree.File(std::string("d")
                          .append(std::to_string(i))
                          .append("/f")
                          .append(std::to_string(k))
                          .append(".txt"),
                      k % 2 == 0 ? "a needle here" : "nothing");
    for (const bool content : {false, true}) {
        std::vector<std::string> base = {"--in", tree.Root(), "--folders", "--stats"};
        if (content)
            base.insert(base.end(), {"--content", "needle"});
        const Outcome automatic = RunFind(base);
        // Two empty outputs would also be equal, so this makes sure that the comparisons below
        // have real rows to work on.
        EXPECT_GT(Lines(automatic.out).size(), 300u);
        for (const char* jobs : {"1", "2", "3"}) {
            std::vector<std::string> args = base;
            args.insert(args.end(), {"--jobs", jobs});
            const Outcome capped = RunFind(args);
            // The raw text is compared, without sorting, so the order of the rows must not depend
            // on how many jobs ran or which finished first. The counts on standard error must
            // agree too.
            EXPECT_EQ(capped.out, automatic.out) << "--jobs " << jobs;
            EXPECT_EQ(capped.err, automatic.err) << "--jobs " << jobs;
        }
    }
}

TEST(SorvaneFindHelp, DescribesTheNewOptions) {
    const Outcome help = RunFind({"--help"});
    for (const char* option : {"--exclude GLOB", "--one-file-system", "--json", "--csv",
                               "--content-encoding ENCODING", "--jobs N"})
        EXPECT_THAT(help.out, ::testing::HasSubstr(option));
    // Help has to fit a terminal 80 columns wide. The length is counted in bytes, so a character
    // beyond ASCII would count more than once.
    for (const std::string& line : Lines(help.out))
        EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
