#include "engine/content_search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <vector>

#include "recording_sink.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::RecordingSink;
using testing::TempTree;

// A straightforward reading of the rules, to check the fast search against.
bool ReferenceOccurs(const std::string& data, const std::string& latin1Text, bool matchCase) {
    std::string read = data;
    for (char& c : read) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32)
            c = '.';
        else if (!matchCase && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    std::string text = latin1Text;
    if (!matchCase)
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    return !text.empty() && read.find(text) != std::string::npos;
}

class ContentTest : public ::testing::Test {
protected:
    bool Contains(const std::string& data, const std::string& text, bool matchCase = false) {
        std::string name = "f";
        name += std::to_string(m_count++);
        const std::string path = m_tree.File(name, data);
        return FileContainsText(path, text, matchCase, m_sink);
    }
    TempTree m_tree;
    RecordingSink m_sink;
    int m_count = 0;
};

TEST_F(ContentTest, ByteRules) {
    struct Case {
        std::string data;
        std::string text;
        bool matchCase;
        bool found;
    };
    const std::string utf16abc("a\0b\0c\0", 6);
    const Case cases[] = {
        {"", "a", false, false},  // an empty file never contains a text
        {"Hello", "hello", false, true},
        {"Hello", "hello", true, false},
        {"Hello", "HELLO", false, true},
        {"x\xe4y", "\xc3\xa4", false, true},       // the byte 228 is the character ä
        {"x\xc3\xa4y", "\xc3\xa4", false, false},  // UTF-8 ä is two other characters
        {utf16abc, "abc", false, false},
        {utf16abc, "a.b.c", false, true},
        {"a\tb", "a.b", false, true},                // "." stands for every control byte
        {"a\tb", "a\tb", false, false},              // no byte reads as a control character
        {"日本語", "日本", false, false},            // characters above 255 are never found
        {"\xe4rger", "\xc3\x84RGER", false, false},  // only A to Z fold: Ä is not ä
        {"\xc4rger", "\xc3\x84RGER", false, true},
        {"  padded ", " padded ", false, true},  // the text is not trimmed
        {"padded", " padded", false, false},
        {"ab", "abc", false, false},
        {"x\xff", "\xff", true, true},  // an invalid UTF-8 byte stands for itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(Contains(c.data, c.text, c.matchCase), c.found)
            << "text '" << c.text << "' match case " << c.matchCase;
}

TEST_F(ContentTest, FoldersDevicesAndFifosNeverPass) {
    m_tree.Folder("dir");
    EXPECT_FALSE(FileContainsText(m_tree.Path("dir"), "a", false, m_sink));
    ASSERT_EQ(::mkfifo(m_tree.Path("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(FileContainsText(m_tree.Path("pipe"), "a", false, m_sink));  // must not block
    EXPECT_FALSE(FileContainsText("/dev/null", "a", false, m_sink));
    EXPECT_FALSE(FileContainsText(m_tree.Path("missing"), "a", false, m_sink));
}

// Opened as the walk's listing gave it, without its status: the reads alone
// tell where the file ends, and a file that fills the first read is checked.
TEST_F(ContentTest, FileOpenedWithoutItsStatusIsReadToItsEnd) {
    constexpr std::size_t kRead = 256 * 1024;  // the reader's read size
    struct Case {
        const char* what;
        std::string data;
        bool found;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"small", "a needle here", true},
        {"exactly one read, text at its end", std::string(kRead - 6, 'x') + "needle", true},
        {"exactly one read, no text", std::string(kRead, 'x'), false},
        {"text across the first two reads", std::string(kRead - 3, 'x') + "needle", true},
        {"text near the end of a long file", std::string(3 * kRead + 17, 'x') + "needle", true},
        {"long file without it", std::string(3 * kRead + 17, 'x'), false},
    };
    const ContentMatcher matcher("needle", true);
    ContentReader reader;
    for (const Case& c : cases) {
        const std::string path = m_tree.File("f" + std::to_string(m_count++), c.data);
        int error = 0;
        const auto file = OpenContentFile(AT_FDCWD, path.c_str(), error, ContentOpen::Listed);
        ASSERT_TRUE(file) << c.what;
        EXPECT_EQ(file->Get().length, ContentLengthUnknown);
        EXPECT_EQ(reader.FileContainsText(file->Get(), matcher, m_sink), c.found) << c.what;
        EXPECT_EQ(reader.WaitedForDisk(), ContentReader::DiskWait::kUnknown);  // a plain read
    }

    // An entry that is no longer a regular file by the time it is opened:
    // a FIFO and an empty device end at the first read, a folder's read fails,
    // and a device that fills every read is turned away after the first.
    m_tree.Folder("dir");
    ASSERT_EQ(::mkfifo(m_tree.Path("pipe").c_str(), 0600), 0);
    for (const std::string& path : {m_tree.Path("dir"), m_tree.Path("pipe"),
                                    std::string("/dev/null"), std::string("/dev/zero")}) {
        int error = 0;
        const auto file = OpenContentFile(AT_FDCWD, path.c_str(), error, ContentOpen::Listed);
        ASSERT_TRUE(file) << path;
        EXPECT_FALSE(reader.FileContainsText(file->Get(), matcher, m_sink)) << path;
    }
}

TEST_F(ContentTest, TextAtTheVeryEndOfALargeFile) {
    std::string data(5000000 - 6, 'x');
    data += "needle";
    EXPECT_TRUE(Contains(data, "NEEDLE"));
    data.back() = 'x';
    EXPECT_FALSE(Contains(data, "NEEDLE"));
}

TEST_F(ContentTest, TextAcrossTheBlockBoundaryIsFound) {
    for (const std::size_t boundary : {ContentBlockSize, std::size_t{256 * 1024}}) {
        for (std::size_t before = 1; before < 6; ++before) {
            std::string data(boundary - before, 'x');
            data += "needle";
            data += std::string(100, 'y');
            EXPECT_TRUE(Contains(data, "needle", true)) << boundary << " " << before;
        }
    }
}

TEST_F(ContentTest, StopRequestEndsTheTestInsideALargeFile) {
    std::string data(5000000, 'x');
    data += "needle";
    const std::string path = m_tree.File("big", data);
    RecordingSink stopped(true, 0);
    EXPECT_FALSE(FileContainsText(path, "needle", false, stopped));
}

// Whether any page of the open file is in the page cache.
bool AnyPageCached(int fd, std::size_t length) {
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return true;
    std::vector<unsigned char> pages((length + 4095) / 4096);
    const bool known = ::mincore(map, length, pages.data()) == 0;
    ::munmap(map, length);
    return !known || std::any_of(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; });
}

TEST_F(ContentTest, TellsWhetherTheFileCameFromTheDisk) {
    const std::string path = m_tree.File("f", std::string(1 << 20, 'x') + "needle");
    const ContentMatcher matcher("needle", true);
    int error = 0;
    const std::optional<OwnedContentFile> owned = OpenContentFile(AT_FDCWD, path.c_str(), error);
    ASSERT_TRUE(owned);
    const ContentFile file = owned->Get();
    char byte = 0;
    iovec first{&byte, 1};
    ContentReader reader;
    if (::preadv2(file.fd, &first, 1, 0, RWF_NOWAIT) < 0 && errno == EOPNOTSUPP) {
        EXPECT_TRUE(reader.FileContainsText(file, matcher, m_sink));
        EXPECT_EQ(reader.WaitedForDisk(), ContentReader::DiskWait::kUnknown);
        GTEST_SKIP() << "this file system cannot tell (tmpfs)";
    }
    EXPECT_TRUE(reader.FileContainsText(file, matcher, m_sink));
    EXPECT_EQ(reader.WaitedForDisk(), ContentReader::DiskWait::kNo);  // just written: cached

    // Written back and dropped from the cache, the file must come from the disk.
    ::fdatasync(file.fd);
    ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_DONTNEED);
    const bool evicted = !AnyPageCached(file.fd, file.length);
    ASSERT_EQ(::lseek(file.fd, 0, SEEK_SET), 0);
    EXPECT_TRUE(reader.FileContainsText(file, matcher, m_sink));
    if (!evicted)
        GTEST_SKIP() << "this file system keeps the pages in memory";
    EXPECT_EQ(reader.WaitedForDisk(), ContentReader::DiskWait::kYes);
}

TEST(ContentMatcher, AgreesWithAPlainReadingOnRandomData) {
    std::mt19937 random(7);
    // Bytes one case bit apart from letters ('@' and '`', '[' and '{', 0xc4
    // and 0xe4 "Ä" and "ä") must stay apart: only A to Z fold.
    const std::string alphabet = "aAbB.\t\x01 xyZ\xe4\xc4@`[{";
    // Filled through a pointer: this loop makes most of the test's time in
    // the sanitizer builds, where every call into std::string is costly.
    auto randomText = [&](std::size_t length) {
        std::string text(length, '\0');
        char* out = text.data();
        for (std::size_t i = 0; i < length; ++i)
            out[i] = alphabet[random() % alphabet.size()];
        return text;
    };
    auto utf8 = [](const std::string& latin1) {
        std::string text;
        for (const char c : latin1) {
            const auto code = static_cast<unsigned char>(c);
            if (code < 0x80) {
                text.push_back(c);
            } else {
                text.push_back(static_cast<char>(0xC0 | (code >> 6)));
                text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            }
        }
        return text;
    };
    // Every form of the scan this processor has: 64, 32 and 16 positions at
    // a time, and one at a time. Short data runs only through the narrow
    // loops and the ends of the wide ones. Long data runs through the wide
    // loops from every alignment: where it is mostly a filler that no search
    // text holds, the widest loop tests the rarest byte alone; where every
    // byte may be in the text, it gives way to the test of two bytes. Each
    // form is given the same data, which is made once for all of them.
    for (int round = 0; round < 3000; ++round) {
        const int kind = round % 3;
        std::string data = randomText(kind == 0 ? random() % 300 : random() % 9000);
        if (kind == 1) {
            char* bytes = data.data();
            for (std::size_t i = 0; i < data.size(); ++i)
                if (random() % 64 != 0)
                    bytes[i] = '-';
        }
        const std::size_t offset = random() % 64;
        const std::string placed = std::string(offset, '-') + data;
        // Search texts without control characters, given as UTF-8.
        std::string text = randomText(1 + random() % 4);
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 32)
                c = 'b';
        const bool matchCase = random() % 2 == 0;
        const bool expected = ReferenceOccurs(data, text, matchCase);
        for (const std::size_t vectorBytes : {64u, 32u, 16u, 1u}) {
            const ContentMatcher matcher(utf8(text), matchCase, vectorBytes);
            EXPECT_EQ(matcher.Occurs(reinterpret_cast<const unsigned char*>(placed.data()) + offset,
                                     data.size()),
                      expected)
                << "text '" << text << "' in '" << data << "', " << vectorBytes << " at a time";
        }
    }
}

TEST(ContentMatcher, FindsTheTextWhereverItStands) {
    // The text once in a filler, near the start, around where the widest scan
    // gives up testing one byte alone in a filler full of that byte, and near
    // the end; from many alignments of the data. Where the filler is "z" the
    // text's rarest byte is in every block.
    const std::string text = "Zq";
    const ContentMatcher matcher(text, false);
    std::vector<std::size_t> positions;
    for (std::size_t p = 0; p < 6000 - text.size(); ++p)
        if (p < 400 || (p > 4200 && p < 4700) || p > 5700)
            positions.push_back(p);
    for (const char filler : {'-', 'z'}) {
        for (std::size_t offset = 0; offset < 64; offset += 3) {
            std::string placed(offset + 6000, filler);
            const auto* data = reinterpret_cast<const unsigned char*>(placed.data()) + offset;
            EXPECT_FALSE(matcher.Occurs(data, 6000)) << filler;
            for (const std::size_t p : positions) {
                placed.replace(offset + p, text.size(), text);
                if (!matcher.Occurs(data, 6000))
                    ADD_FAILURE() << "not found at " << p << " from " << offset << " in " << filler;
                placed.replace(offset + p, text.size(), text.size(), filler);
            }
        }
    }
}

}  // namespace
}  // namespace sorvane
