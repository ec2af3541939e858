#include "engine/exclusions.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane {
namespace {

// A glob without "/" is tested against names, as fnmatch without
// FNM_PATHNAME and FNM_PERIOD tests it, with A to Z folded unless case is kept.
TEST(Exclusions, NameGlobsMatchAsFnmatchDoes) {
    struct Case {
        const char* glob;
        const char* name;
        bool matchCase;
        bool excluded;
    };
    const Case cases[] = {
        {"node_modules", "node_modules", false, true},
        {"node_modules", "node_modules2", false, false},
        {"*.o", "main.o", false, true},
        {"*.o", "main.c", false, false},
        {"*", ".git", false, true},  // '*' also matches a leading dot
        {"?git", ".git", false, true},
        {"[._]cache", "_cache", false, true},
        {"[!a]*", "abc", false, false},
        {"\\*", "*", false, true},
        {".GIT", ".git", false, true},
        {".GIT", ".git", true, false},
        {"*.TXT", "a.txt", false, true},
        {"[A-C]x", "bx", false, true},
        {"\xc3\x84*", "\xc3\xa4rger", false, false},  // only A to Z fold
        {"bad\xff*", "bad\xff name", true, true},     // bytes that are no UTF-8
    };
    for (const Case& c : cases) {
        const Exclusions exclusions({c.glob}, c.matchCase);
        EXPECT_EQ(exclusions.ExcludesName(c.name), c.excluded) << c.glob << " on " << c.name;
        EXPECT_FALSE(exclusions.HasPathGlobs());
        EXPECT_EQ(exclusions.MayExcludeFolderNamed(c.name), c.excluded) << c.glob;
        if (c.matchCase) {  // folding aside, the answer is fnmatch's
            EXPECT_EQ(::fnmatch(c.glob, c.name, 0) == 0, c.excluded) << c.glob;
        }
    }
}

// A glob with "/" anywhere is tested against a folder's path: from "/" on
// against the full path, otherwise against the path below the location. A
// "./" in front or a "/" at the end makes a path of a name: "lib/" is the
// folder "lib" at the top of the location, not every "lib".
TEST(Exclusions, PathGlobsMatchTheFolderPath) {
    struct Case {
        const char* glob;
        const char* relative;
        const char* absolute;
        bool excluded;
    };
    const Case cases[] = {
        {"build/cache", "build/cache", "/src/p/build/cache", true},
        {"build/cache", "x/build/cache", "/src/p/x/build/cache", false},
        {"./build/cache/", "build/cache", "/src/p/build/cache", true},
        {"*/cache", "x/build/cache", "/src/p/x/build/cache", true},  // '*' matches "/" too
        {"build/*", "build", "/src/p/build", false},
        {"/src/p/build", "build", "/src/p/build", true},
        {"/src/p/build", "p/build", "/src/q/p/build", false},
        {"/SRC/*/build", "build", "/src/p/build", true},
        {"/mnt/*", "", "/mnt/backup", true},  // a location itself, by its full path
        {"build/cache", "", "/build/cache", false},
        {"./lib", "lib", "/src/p/lib", true},
        {"./lib", "x/lib", "/src/p/x/lib", false},
        {"lib/", "lib", "/src/p/lib", true},
        {"lib/", "x/lib", "/src/p/x/lib", false},
        {"./lib/", "lib", "/src/p/lib", true},
    };
    for (const Case& c : cases) {
        const Exclusions exclusions({c.glob}, false);
        EXPECT_TRUE(exclusions.HasPathGlobs());
        const std::string relative = c.relative;
        EXPECT_FALSE(exclusions.ExcludesName(relative.substr(relative.rfind('/') + 1))) << c.glob;
        EXPECT_EQ(exclusions.ExcludesFolder(c.relative, c.absolute), c.excluded)
            << c.glob << " on " << c.relative << " at " << c.absolute;
    }
}

// Work ahead of the walk skips a folder whenever a glob might leave it out.
TEST(Exclusions, FoldersThatMayBeLeftOutAreKnownByTheirName) {
    struct Case {
        std::vector<std::string> globs;
        const char* name;
        bool may;
    };
    const Case cases[] = {
        {{}, "anything", false},
        {{"/mnt/backup"}, "backup", true},
        {{"/mnt/backup"}, "BACKUP", true},
        {{"/mnt/backup"}, "other", false},
        {{"src/build"}, "build", true},
        {{"src/b*"}, "other", true},  // a wildcard after the last "/": any name
        {{"src/b?"}, "x", true},
        {{"*.tmp", "/a/b"}, "c.tmp", true},
        {{"lib/"}, "lib", true},
        {{"./lib"}, "other", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Exclusions(c.globs, false).MayExcludeFolderNamed(c.name), c.may) << c.name;
    EXPECT_TRUE(Exclusions().Empty());
}

// The folder a link leads to, by its path with links resolved: below the
// location as the walk would meet it on its way there, elsewhere by the
// globs that name full paths. The location lies at /data/loc and was named
// /home/u/loc.
TEST(Exclusions, TheFolderALinkLeadsToIsTestedByItsOwnPath) {
    struct Case {
        std::vector<std::string> globs;
        const char* target;
        bool excluded;
    };
    const Case cases[] = {
        {{"real/two"}, "/data/loc/real/two", true},
        {{"real/two"}, "/data/loc/real/two/deeper", true},  // inside a folder left out
        {{"real/two"}, "/data/loc/real", false},
        {{"REAL/two"}, "/data/loc/real/two", true},
        {{"two"}, "/data/loc/real/two", true},
        {{"real"}, "/data/loc/x/real/y", true},  // by the name of a folder on the way
        {{"*.tmp"}, "/data/loc/real/two", false},
        {{"real/two"}, "/data/loc", false},  // the location itself
        {{"/home/u/loc/real"}, "/data/loc/real/two", true},
        {{"/data/loc/real"}, "/data/loc/real/two", false},  // as the walk sees the folder
        {{"real/two"}, "/data/location/real/two", false},   // not below the location
        {{"real/two", "two"}, "/elsewhere/real/two", false},
        {{"/elsewhere/big"}, "/elsewhere/big/sub", true},
        {{"/elsewhere/big"}, "/elsewhere/bigger", false},
        {{"/elsewhere/b*"}, "/elsewhere/big", true},
    };
    for (const Case& c : cases) {
        const Exclusions exclusions(c.globs, false);
        EXPECT_EQ(exclusions.ExcludesTarget(c.target, "/data/loc", "/home/u/loc"), c.excluded)
            << c.globs[0] << " on " << c.target;
    }
    // The root as the location: its path as ExcludesFolder sees it is empty.
    EXPECT_TRUE(Exclusions({"real/two"}, false).ExcludesTarget("/real/two", "/", ""));
    EXPECT_TRUE(Exclusions({"/real/two"}, false).ExcludesTarget("/real/two", "/", ""));
    // No location known: only full paths tell.
    EXPECT_FALSE(Exclusions({"real/two"}, false).ExcludesTarget("/data/loc/real/two", "", ""));
}

TEST(Exclusions, NormalPathDropsDotsAndSlashes) {
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},   {"/a/b/", "/a/b"},  {"/a/./b", "/a/b"},  {"/a/../b", "/b"},
        {"/..", "/"}, {"//a//b", "/a/b"}, {"/a/b/./", "/a/b"}, {"/a/b/..", "/a"},
    };
    for (const auto& [path, normal] : cases)
        EXPECT_EQ(NormalPath(path), normal) << path;
}

}  // namespace
}  // namespace sorvane
