/*
 * Checks how a path is split at its last slash into a name and a folder.
 */
#include "platform/fs/path_text.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(PathText, NameAndFolderOfAPath) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
    };
    // A trailing slash leaves an empty name; without any slash the folder is ".", and the root
    // stays "/".
    const Case cases[] = {
        {"/home/a/notes.txt", "notes.txt", "/home/a"},
        {"/notes.txt", "notes.txt", "/"},
        {"notes.txt", "notes.txt", "."},
        {"sub/notes.txt", "notes.txt", "sub"},
        {"/home/a/", "", "/home/a"},
        {"/", "", "/"},
        {"", "", "."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameOfPath(c.path), c.name) << c.path;
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
    }
}

}  // namespace
}  // namespace sorvane
