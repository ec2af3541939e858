/*
 * Runs patterns through ParseNamePattern and then MatchName, and compares the verdict with the one
 * expected for each name. The case flag goes to both calls, since parsing lowers the terms and
 * matching has to treat the name the same way. A table holds the short names, and three checks
 * after it repeat the main rules on a very long one.
 */
#include "engine/name_match.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(MatchName, FollowsTermKindsAndFlags) {
    // Only-title compares the whole term with the name or with the name less its last extension:
    // "readme" fits readme.txt, but readme.txt.bak leaves readme.txt, which differs. A "*" is
    // special only in a leading "*.", so "*txt" does not find notes.txt.
    const struct {
        const char* pattern;
        bool matchCase;
        bool onlyTitle;
        const char* name;
        bool expected;
    } cases[] = {
        {"report", false, false, "Annual Report.doc", true},
        {"report", true, false, "Annual Report.doc", false},
        {"Report", true, false, "Annual Report.doc", true},
        {"*.txt", false, false, "notes.TXT", true},
        {"*.TXT", true, false, "notes.txt", true},
        {"*.txt", false, false, "notes.txt.bak", false},
        {"*.txt", false, false, "txt", false},
        {"*.txt", false, false, ".txt", true},
        {"*.*", false, false, "notes.txt", false},
        {"*txt", false, false, "notes.txt", false},
        {"* .txt ", false, false, "notes.txt", true},  // wanted extension is trimmed
        {"*.txt;*.doc", false, false, "a.doc", true},
        {"*.txt:report", false, false, "report.txt", true},
        {"*.txt:report", false, false, "report.doc", false},
        {"readme", false, true, "readme.txt", true},
        {"readme", false, true, "readme", true},
        {"readme", false, true, "readme.txt.bak", false},
        {"readme", false, true, "myreadme.txt", false},
        {"readme.txt", false, true, "README.TXT", true},
        {"*.txt", false, true, "a.TXT", true},  // extension terms ignore only-title
        {"", false, false, "anything", true},
        {";;", false, false, "anything", true},
        {" a", false, false, "ba", false},                  // terms are not trimmed
        {"\xC3\xA4", false, false, "\xC3\x84.txt", false},  // only A to Z fold
        {"a;b", false, false, "xbx", true},
        {"a:b", false, false, "xbx", false},
        {"bad\xFF", false, false, "is bad\xFF name", true},  // any bytes
    };
    for (const auto& c : cases) {
        const NamePattern pattern = ParseNamePattern(c.pattern, c.matchCase);
        EXPECT_EQ(MatchName(c.name, pattern, c.matchCase, c.onlyTitle), c.expected)
            << '"' << c.pattern << "\" vs \"" << c.name << "\" case=" << c.matchCase
            << " title=" << c.onlyTitle;
    }
    // A text longer than any file name takes the same rules (lowered off the stack).
    const std::string longName = std::string(300, 'x') + "ReadMe.TXT";
    // The name has 310 bytes: 300 times x, then the 10 of ReadMe.TXT.
    EXPECT_TRUE(MatchName(longName, ParseNamePattern("readme", false), false, false));
    EXPECT_FALSE(MatchName(longName, ParseNamePattern("readme", true), true, false));
    // Extension terms fold case even when case is kept, so .TXT fits "*.txt" here too.
    EXPECT_TRUE(MatchName(longName, ParseNamePattern("*.txt", true), true, false));
}

}  // namespace
}  // namespace sorvane
