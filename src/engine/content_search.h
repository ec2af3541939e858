#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/content_matcher.h"
#include "engine/search_sink.h"
#include "platform/fs/unique_fd.h"
#include "platform/fs/wait_meter.h"

namespace sorvane {

// The most file bytes the content test holds at a time, whatever the file's size.
constexpr std::size_t ContentBlockSize = 4096000;

// A file opened for the content test, a regular file that is not empty, as
// the reader sees it: the descriptor belongs to an OwnedContentFile.
struct ContentFile {
    int fd = -1;
    std::uint64_t length = 0;
};

// Owns the descriptor of a file opened for the content test: closes it when
// dropped, replaced or closed.
class OwnedContentFile {
public:
    OwnedContentFile() = default;
    OwnedContentFile(UniqueFd fd, std::uint64_t length) : m_fd(std::move(fd)), m_length(length) {}

    bool IsOpen() const { return static_cast<bool>(m_fd); }
    ContentFile Get() const { return {m_fd.get(), m_length}; }
    void Close() {
        m_fd.reset();
        m_length = 0;
    }

private:
    UniqueFd m_fd;
    std::uint64_t m_length = 0;
};

// Opens `name` inside the open directory `dirFd` for the content test. Gives
// nothing, and holds no descriptor, when it cannot be opened, is not a regular
// file or is empty: such an entry never contains a text. `error` is the errno
// of a failed open, 0 otherwise (opened, or not a file with content).
std::optional<OwnedContentFile> OpenContentFile(int dirFd, const char* name, int& error);

// The content test with one reused block, for many files in turn.
class ContentReader {
public:
    // Whether the open file holds the text, a match across two reads
    // included. A read error or a file that shrank answers no; so does a stop
    // (`stop` set, polled before every read). Leaves the descriptor open.
    // With `firstRead`, the first read is a stretch of that meter's piece.
    bool FileContainsText(const ContentFile& file, const ContentMatcher& matcher,
                          const std::atomic<bool>& stop, WaitMeter* firstRead = nullptr);

    // The same with the sink's stop request polled before every read.
    bool FileContainsText(const ContentFile& file, const ContentMatcher& matcher,
                          const SearchSink& sink);

    // Whether the first read of the last file tested had to wait for the
    // disk (its start was not in the page cache), or could not tell.
    bool WaitedForDisk() const { return m_waitedForDisk; }

private:
    template <typename StopTest>
    bool Scan(const ContentFile& file, const ContentMatcher& matcher, StopTest stopped,
              WaitMeter* firstRead);

    std::unique_ptr<unsigned char[]> m_block;
    std::size_t m_capacity = 0;
    bool m_waitedForDisk = true;
};

// The content test of one file by its full path: anything that is not a
// regular file, cannot be opened or read, or is empty answers no.
bool FileContainsText(const std::string& path, std::string_view text, bool matchCase,
                      const SearchSink& sink);

}  // namespace sorvane
