/*
 * Checks AppendUtf16AsUtf8 with a table of byte strings in both byte orders, mostly around
 * surrogates and input that ends inside a character. Each row gives the expected UTF-8 and how
 * many input bytes must be reported as read.
 */
#include "engine/text_transcode.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane {
namespace {

// UTF-16 to UTF-8, appended after what the output already holds: the room
// for the widest text is made up front and cut back to what was written.
TEST(TextTranscode, Utf16IsAppendedAsUtf8) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        // Built from s literals, because a const char* would be cut at its first zero byte.
        std::string bytes;  // little-endian unless bigEndian
        bool bigEndian;
        bool complete;
        std::string utf8;
        // Stays below the input size when a trailing high surrogate may still get its partner (2
        // of 4 bytes) or a last byte is odd (2 of 3).
        std::size_t read;
    };
    // The pair 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; a lone surrogate
    // becomes U+FFFD. Some literals are split before "a", which the hex escape would otherwise
    // take as a digit.
    const Case cases[] = {
        {"ASCII", "a\0b\0"s, false, true, "ab", 4},
        {"big-endian", "\0a\0b"s, true, true, "ab", 4},
        {"two and three bytes each", "\xE4\0\x1F\x30"s, false, true, "\xC3\xA4\xE3\x80\x9F", 4},
        {"every unit three bytes", "\x1F\x30\x1F\x30\x1F\x30"s, false, true,
         "\xE3\x80\x9F\xE3\x80\x9F\xE3\x80\x9F", 6},
        {"a pair of surrogates", "\x3D\xD8\x00\xDE"s, false, true, "\xF0\x9F\x98\x80", 4},
        {"a low surrogate alone",
         "\x00\xDE"
         "a\0"s,
         false, true,
         "\xEF\xBF\xBD"
         "a",
         4},
        {"a high surrogate before no low one",
         "\x3D\xD8"
         "a\0"s,
         false, true,
         "\xEF\xBF\xBD"
         "a",
         4},
        {"a high surrogate at the end, more to come", "a\0\x3D\xD8"s, false, false, "a", 2},
        {"a high surrogate at the end of the file", "a\0\x3D\xD8"s, false, true, "a\xEF\xBF\xBD",
         4},
        {"an odd last byte", "a\0b"s, false, true, "a", 2},
        {"nothing", ""s, false, true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "before:";
        const std::size_t read =
            AppendUtf16AsUtf8(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                              c.bytes.size(), c.bigEndian, c.complete, out);
        EXPECT_EQ(out, "before:" + c.utf8);
        EXPECT_EQ(read, c.read);
    }
}

}  // namespace
}  // namespace sorvane
