// The counts sorvane-find's sink keeps of what could not be searched, as
// --stats prints them.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/output_sink.h"

namespace sorvane::cli {
namespace {

// What WriteStats prints for `sink`.
std::string Stats(const OutputSink& sink) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* to = ::open_memstream(&buffer, &size);
    if (to == nullptr)
        return "open_memstream failed";
    sink.WriteStats(to);
    std::fclose(to);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// Files the content test could not open are counted by reason, after the
// folders, and count neither as found nor as searched.
TEST(OutputSink, StatsCountFilesNotOpenedByReasonAfterTheFolders) {
    const std::atomic<bool> interrupted{false};
    OutputSink sink(stdout, stderr, CommandLine{}, interrupted);
    sink.OnEntrySearched("/t/", "a.txt");
    sink.OnFileUnopened("/t/", "a.txt", EACCES);
    sink.OnFileUnopened("/t/", "b.txt", EMFILE);
    sink.OnFileUnopened("/t/sub/", "c.txt", EACCES);
    sink.OnFolderUnreadable("/t/closed/", EACCES);
    sink.OnEntryUnexamined("/t/", "d.txt", EACCES);
    EXPECT_EQ(Stats(sink),
              "found 0 searched 1\n"
              "folders not opened 1: Permission denied\n"
              "files not opened 2: Permission denied\n"
              "files not opened 1: Too many open files\n"
              "entries not examined 1: Permission denied\n");
    EXPECT_EQ(sink.Found(), 0u);
}

}  // namespace
}  // namespace sorvane::cli
