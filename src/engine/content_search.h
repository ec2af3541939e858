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
#include "engine/document_helpers.h"
#include "engine/document_text.h"
#include "engine/search_sink.h"
#include "engine/walk/wait_meter.h"
#include "platform/fs/ring_reads.h"
#include "platform/fs/unique_fd.h"

namespace sorvane {

// The most file bytes the content test holds at a time, whatever the file's size.
constexpr std::size_t ContentBlockSize = 4096000;

// The bytes the content test reads first from a file, and then at a time.
constexpr std::size_t ContentFirstRead = 256 * 1024;

// The length of a file opened without its status: the reads tell where it ends.
constexpr std::uint64_t ContentLengthUnknown = UINT64_MAX;

// A file opened for the content test, a regular file that is not empty, as
// the reader sees it: the descriptor belongs to an OwnedContentFile. Opened
// without its status, it is what the listing said, and its length unknown.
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

// How OpenContentFile learns that an entry is a regular file with content.
enum class ContentOpen : unsigned char {
    // From its status (fstat), before the first read.
    Checked,
    // From the listing the walk read, sparing a system call per file: the
    // length is left unknown and the reader ends at the first read shorter
    // than it asked for, as a file on a local disk's file system reads short
    // only at its end. A file that fills the first read is checked then, so
    // that an entry replaced by a device since it was listed is not read on.
    // Only for files read from the page cache: the first read is then a plain
    // one, which cannot tell whether it waited for the disk.
    Listed,
};

// Opens `name` inside the open directory `dirFd` for the content test. Gives
// nothing, and holds no descriptor, when it cannot be opened, or (when
// checked) is not a regular file or is empty: such an entry never contains a
// text. `error` is the errno of a failed open, 0 otherwise (opened, or not a
// file with content).
std::optional<OwnedContentFile> OpenContentFile(int dirFd, const char* name, int& error,
                                                ContentOpen how = ContentOpen::Checked);

// The content test with one reused block, for many files in turn.
class ContentReader {
public:
    // Whether the open file holds the text, a match across two reads
    // included. A read error or a file that shrank answers no; so does a stop
    // (`stop` set, polled before every read). Leaves the descriptor open.
    // With `firstRead`, the first read is a stretch of that meter's piece.
    // With `started`, the block holds the file's first `started` bytes
    // already (TestThroughRing): the reads go on after them.
    bool FileContainsText(const ContentFile& file, const ContentMatcher& matcher,
                          const std::atomic<bool>& stop, WaitMeter* firstRead = nullptr,
                          std::size_t started = 0);

    // The same with the sink's stop request polled before every read.
    bool FileContainsText(const ContentFile& file, const ContentMatcher& matcher,
                          const SearchSink& sink);

    // The content test of `name` in the open folder `dirFd`, a file the
    // listing called a regular one and whose start is expected in the page
    // cache, opened and read through `ring` in one request. A file that its
    // first read holds whole is tested so. kStarted when the read filled
    // (there may be more, and the file's status is needed): the caller opens
    // the file and tests it with `started` = ContentFirstRead, which goes on
    // after the bytes read. kElsewhere when the ring could not run the
    // request, a document may be searched in its text or the bytes cannot
    // match: the caller opens and tests the file as usual. kUnopened with
    // `error` the errno of a failed open.
    enum class RingTest : unsigned char { kNoMatch, kMatch, kUnopened, kStarted, kElsewhere };
    RingTest TestThroughRing(RingReads& ring, int dirFd, const char* name,
                             const ContentMatcher& matcher, int& error);

    // Whether the first read of the last file tested had to wait for the
    // disk (its start was not in the page cache). It cannot tell where the
    // file system does not say (tmpfs), nor for a file opened without its
    // status, which is read plainly: then only the time the read took shows it.
    enum class DiskWait : unsigned char { kNo, kYes, kUnknown };
    DiskWait WaitedForDisk() const { return m_waitedForDisk; }

    // From now on a file whose first bytes say it is a document or an
    // archive is searched in its text, read by one of `helpers` (which must
    // outlive the reader), instead of in its bytes.
    void SearchDocuments(DocumentHelpers& helpers) { m_documents = &helpers; }
    // For the last file tested: why its text could not be searched (kNone
    // when it could, or it is no document), and where the text was found.
    DocumentFailure DocumentFailed() const { return m_document.failure; }
    std::string TakeInside() { return std::move(m_document.inside); }

private:
    void ReserveBlock(const ContentMatcher& matcher);
    template <typename StopTest>
    bool Scan(const ContentFile& file, const ContentMatcher& matcher, StopTest stopped,
              WaitMeter* firstRead, std::size_t started);

    std::unique_ptr<unsigned char[]> m_block;
    std::size_t m_capacity = 0;
    ContentScanState m_state;  // the matcher's, for the file being tested
    DiskWait m_waitedForDisk = DiskWait::kUnknown;
    DocumentHelpers* m_documents = nullptr;  // set when documents are searched
    DocumentOutcome m_document;              // of the last file tested
};

// The content test of one file by its full path: anything that is not a
// regular file, cannot be opened or read, or is empty answers no.
bool FileContainsText(const std::string& path, std::string_view text, bool matchCase,
                      const SearchSink& sink);

}  // namespace sorvane
