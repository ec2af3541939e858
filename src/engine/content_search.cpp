#include "engine/content_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sorvane {

namespace {

// Reads are smaller than the block so that the bytes just read are still in
// the processor's cache when they are searched; the block bounds the memory.
constexpr std::size_t kReadSize = ContentFirstRead;

// Below this, read-ahead advice costs a system call and gains nothing.
constexpr off_t kAdviseFrom = 1024 * 1024;

}  // namespace

std::optional<OwnedContentFile> OpenContentFile(int dirFd, const char* name, int& error,
                                                ContentOpen how) {
    // O_NONBLOCK: should the entry have become a FIFO since it was listed, the
    // open does not wait for a writer; fstat below then turns it away, or,
    // unchecked, its first read ends at once.
    UniqueFd fd(::openat(dirFd, name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    error = fd ? 0 : errno;
    if (!fd)
        return std::nullopt;
    if (how == ContentOpen::Listed)
        return OwnedContentFile(std::move(fd), ContentLengthUnknown);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return std::nullopt;
    if (st.st_size >= kAdviseFrom)
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return OwnedContentFile(std::move(fd), static_cast<std::uint64_t>(st.st_size));
}

void ContentReader::ReserveBlock(const ContentMatcher& matcher) {
    const std::size_t needed = std::max(ContentBlockSize, matcher.MaxCarry() + kReadSize);
    if (m_capacity < needed) {
        m_block = std::make_unique_for_overwrite<unsigned char[]>(needed);
        m_capacity = needed;
    }
}

ContentReader::RingTest ContentReader::TestThroughRing(RingReads& ring, int dirFd, const char* name,
                                                       const ContentMatcher& matcher, int& error) {
    error = 0;
    if (m_documents != nullptr || !matcher.CanMatch())
        return RingTest::kElsewhere;
    ReserveBlock(matcher);
    ssize_t got = 0;
    const bool ran = ring.ReadStart(dirFd, name, m_block.get(), kReadSize, error, got);
    // A file system that would have the read wait answers EAGAIN to a file
    // opened without waiting: read plainly, that file does wait.
    if (!ran || got == -EAGAIN)
        return RingTest::kElsewhere;
    if (error != 0)
        return RingTest::kUnopened;
    if (got == static_cast<ssize_t>(kReadSize))
        return RingTest::kStarted;
    // As a plain first read, it cannot tell whether it waited for the disk.
    m_waitedForDisk = DiskWait::kUnknown;
    m_document = DocumentOutcome{};
    if (got <= 0)
        return RingTest::kNoMatch;  // empty, a FIFO, or a read error
    matcher.Begin(m_state);
    return matcher.Test(m_state, m_block.get(), static_cast<std::size_t>(got), true)
               ? RingTest::kMatch
               : RingTest::kNoMatch;
}

template <typename StopTest>
bool ContentReader::Scan(const ContentFile& file, const ContentMatcher& matcher, StopTest stopped,
                         WaitMeter* firstRead, std::size_t started) {
    // A text no file's bytes can hold may still be in a document's text.
    const bool bytesMatch = matcher.CanMatch();
    if (!bytesMatch && (m_documents == nullptr || !m_documents->CanMatch(matcher)))
        return false;
    ReserveBlock(matcher);
    ContentScanState& state = m_state;
    matcher.Begin(state);
    m_document = DocumentOutcome{};
    std::uint64_t length = file.length;
    std::uint64_t position = 0;
    std::size_t carried = 0;
    bool first = true;
    // The start read through a ring: the file, opened again, is read on after it.
    if (started != 0 && ::lseek(file.fd, static_cast<off_t>(started), SEEK_SET) < 0)
        return false;
    if (firstRead != nullptr)
        firstRead->Resume();
    while (position < length && !stopped()) {
        // A long line carried for an expression is read on with at least as
        // many bytes, so that no byte is tested more than about twice.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(
            {std::max(kReadSize, carried), m_capacity - carried, length - position}));
        ssize_t got = 0;
        if (started != 0) {
            first = false;
            m_waitedForDisk = DiskWait::kUnknown;
            got = static_cast<ssize_t>(std::min(started, want));
            started = 0;
        } else if (first && length == ContentLengthUnknown) {
            first = false;
            m_waitedForDisk = DiskWait::kUnknown;
            got = ::read(file.fd, m_block.get(), want);
        } else if (first) {
            // The first read takes only what the page cache holds: whether it
            // all was there tells the caller whether the disk is in play.
            first = false;
            iovec part{m_block.get(), want};
            got = ::preadv2(file.fd, &part, 1, -1, RWF_NOWAIT);
            m_waitedForDisk = got == static_cast<ssize_t>(want) ? DiskWait::kNo
                              : got >= 0 || errno == EAGAIN     ? DiskWait::kYes
                                                                : DiskWait::kUnknown;
            if (got < 0)
                continue;  // not cached (EAGAIN) or no such mode here: a plain read follows
        } else {
            got = ::read(file.fd, m_block.get() + carried, want);
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (firstRead != nullptr) {
            firstRead->Pause();
            firstRead = nullptr;
        }
        if (got <= 0)
            return false;  // a read error, or the file shrank meanwhile
        if (position == 0 && m_documents &&
            DocumentKindOf(m_block.get(), static_cast<std::size_t>(got)) != DocumentKind::kNone) {
            m_document = m_documents->Search(file.fd, matcher, stopped);
            return m_document.found;
        }
        if (!bytesMatch)
            return false;
        position += static_cast<std::uint64_t>(got);
        const std::size_t total = carried + static_cast<std::size_t>(got);
        bool ends = false;
        if (length == ContentLengthUnknown) {
            // Opened without its status: a short read was the end. A file
            // that filled the read is checked now, and read to its length.
            struct stat st {};
            if (static_cast<std::size_t>(got) < want)
                ends = true;
            else if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
                return false;
            else
                length = static_cast<std::uint64_t>(st.st_size);
        }
        ends = ends || position >= length;
        if (matcher.Test(state, m_block.get(), total, ends))
            return true;
        if (ends)
            return false;
        carried = state.carry;
        std::memmove(m_block.get(), m_block.get() + total - carried, carried);
    }
    if (firstRead != nullptr)
        firstRead->Pause();  // stopped before the first read ended
    return false;
}

bool ContentReader::FileContainsText(const ContentFile& file, const ContentMatcher& matcher,
                                     const std::atomic<bool>& stop, WaitMeter* firstRead,
                                     std::size_t started) {
    return Scan(
        file, matcher, [&stop] { return stop.load(std::memory_order_relaxed); }, firstRead,
        started);
}

bool ContentReader::FileContainsText(const ContentFile& file, const ContentMatcher& matcher,
                                     const SearchSink& sink) {
    return Scan(
        file, matcher, [&sink] { return sink.StopRequested(); }, nullptr, 0);
}

bool FileContainsText(const std::string& path, std::string_view text, bool matchCase,
                      const SearchSink& sink) {
    const ContentMatcher matcher(text, matchCase);
    if (!matcher.CanMatch())
        return false;
    int error = 0;
    const std::optional<OwnedContentFile> file = OpenContentFile(AT_FDCWD, path.c_str(), error);
    if (!file)
        return false;
    ContentReader reader;
    return reader.FileContainsText(file->Get(), matcher, sink);
}

}  // namespace sorvane
