/*
 * Turns a document or an archive into text that goes out through a TextOut. DocumentText chooses
 * the way by kind: a PDF goes to poppler, a zip is first listed to see whether its part names make
 * it an office document or e-book, and the rest is read as an archive. ArchiveText looks at the
 * start of each file it unpacks and calls DocumentText again, one level deeper, for a document or
 * archive found inside. All levels share the one TextOut, so a failure or cancel at one level also
 * ends the loops above it. Each pass over a source opens an archive reader of its own and starts
 * at the beginning.
 */
#include "extract/document_text.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "extract/pdf_text.h"
#include "extract/xml_text.h"

namespace sorvane::extract {

namespace {

// Used both for the blocks handed to libarchive and for the unpacked data taken back from it.
constexpr std::size_t kChunk = 64 * 1024;
// Enough of a member to tell its kind: tar's magic lies at byte 257, a
// PDF's header anywhere in the first kilobyte.
constexpr std::size_t kHeadSize = 4096;

// libarchive's view of an open file: read at an offset of our own with
// pread, so that seeking (zip's directory, 7z's headers) needs no shared
// file position.
struct FileReader {
    int fd = -1;
    std::int64_t size = 0;
    // Where the next pread starts; Read, Seek and Skip all move it, and nothing else keeps the
    // position in step with libarchive.
    std::int64_t offset = 0;
    // libarchive is given a pointer into this buffer, not a copy, so the reader must outlive the
    // archive. Callers therefore declare the FileReader before the ArchivePtr, which is then
    // destroyed first.
    std::vector<char> buffer = std::vector<char>(kChunk);

    static la_ssize_t Read(archive* /*a*/, void* self, const void** block) {
        auto* reader = static_cast<FileReader*>(self);
        for (;;) {
            const ssize_t got =
                ::pread(reader->fd, reader->buffer.data(), reader->buffer.size(), reader->offset);
            // A signal came before any byte was read; the offset has not moved, so the same read
            // is simply repeated.
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return ARCHIVE_FATAL;
            reader->offset += got;
            *block = reader->buffer.data();
            // At the end of the file this is 0, which libarchive takes as the end of the input.
            return got;
        }
    }
    static la_int64_t Seek(archive* /*a*/, void* self, la_int64_t offset, int whence) {
        auto* reader = static_cast<FileReader*>(self);
        // Any whence other than SEEK_SET and SEEK_CUR counts from the end: with a size of 1000, an
        // offset of -22 leads to 978.
        const std::int64_t base = whence == SEEK_SET   ? 0
                                  : whence == SEEK_CUR ? reader->offset
                                                       : reader->size;
        const std::int64_t to = base + offset;
        // Only a position before the start is refused. One past the end is accepted, and the next
        // Read there returns 0.
        if (to < 0)
            return ARCHIVE_FATAL;
        reader->offset = to;
        return to;
    }
    static la_int64_t Skip(archive* /*a*/, void* self, la_int64_t request) {
        auto* reader = static_cast<FileReader*>(self);
        // Never steps past the end: at offset 900 of 1000, a request for 300 moves by 100 and one
        // for 50 moves by 50. If a seek already went past the end, the negative remainder becomes
        // 0.
        const std::int64_t step =
            std::clamp<std::int64_t>(reader->size - reader->offset, 0, request);
        reader->offset += step;
        return step;
    }
};

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

// An archive reader over `source` for every format and filter libarchive
// knows, and the raw format for a single compressed file.
ArchivePtr OpenArchive(const Source& source, FileReader& reader) {
    // Null stands both for an archive that could not be created and for one that could not be
    // opened, so callers have a single case to test.
    ArchivePtr a(archive_read_new());
    if (!a)
        return a;
    archive_read_support_filter_all(a.get());
    archive_read_support_format_all(a.get());
    // The "all" call leaves the raw format out. Raw makes the lowest bid for an input, so a
    // compressed tar is still read as a tar and only a stream no other format claims ends up here.
    archive_read_support_format_raw(a.get());
    int status = ARCHIVE_FATAL;
    if (source.fd >= 0) {
        reader.fd = source.fd;
        reader.size = static_cast<std::int64_t>(source.size);
        reader.offset = 0;
        archive_read_set_callback_data(a.get(), &reader);
        archive_read_set_read_callback(a.get(), &FileReader::Read);
        archive_read_set_seek_callback(a.get(), &FileReader::Seek);
        archive_read_set_skip_callback(a.get(), &FileReader::Skip);
        status = archive_read_open1(a.get());
    } else {
        // libarchive reads straight from these bytes, which must stay in place until the archive
        // is freed.
        status = archive_read_open_memory(a.get(), source.data, source.size);
    }
    if (status != ARCHIVE_OK)
        a.reset();
    return a;
}

std::string_view EntryName(archive_entry* entry) {
    // The UTF-8 form is null when the name cannot be converted; the name as stored then serves
    // instead. The view points into the entry, so it must be used or copied before the next header
    // is read.
    const char* name = archive_entry_pathname_utf8(entry);
    if (name == nullptr)
        name = archive_entry_pathname(entry);
    return name != nullptr ? std::string_view(name) : std::string_view();
}

// The office and e-book formats, told by the names of their parts.
enum class ZipKind { kArchive, kOfficeOpen, kOpenDocument, kEpub };

ZipKind ZipKindOf(const Source& source) {
    FileReader reader;
    const ArchivePtr a = OpenArchive(source, reader);
    // ArchiveText then tries to open the source again and reports the damage.
    if (!a)
        return ZipKind::kArchive;
    // Flags are collected over the whole listing because the parts may come in any order.
    bool contentTypes = false, mimetype = false, content = false, container = false;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a.get(), &entry) == ARCHIVE_OK) {
        const std::string_view name = EntryName(entry);
        contentTypes |= name == "[Content_Types].xml";
        mimetype |= name == "mimetype";
        content |= name == "content.xml";
        container |= name == "META-INF/container.xml";
    }
    if (contentTypes)
        return ZipKind::kOfficeOpen;
    // Both OpenDocument and EPUB carry a mimetype part, so a second name has to tell them apart; a
    // zip with mimetype alone stays a plain archive.
    if (mimetype && content)
        return ZipKind::kOpenDocument;
    if (mimetype && container)
        return ZipKind::kEpub;
    return ZipKind::kArchive;
}

bool EndsWith(std::string_view text, std::string_view end) {
    // The size is compared first, as the subtraction would wrap around for a text shorter than the
    // ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}
bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The parts of a document that hold its text.
std::optional<XmlDialect> TextPart(ZipKind kind, std::string_view name) {
    switch (kind) {
        case ZipKind::kOfficeOpen:
            // The prefix tests below leave the ending open, so it is settled here:
            // "word/header2.xml" is taken, "word/header2.bin" is not.
            if (!EndsWith(name, ".xml"))
                return std::nullopt;
            if (name == "word/document.xml" || name == "xl/sharedStrings.xml" ||
                StartsWith(name, "word/header") || StartsWith(name, "word/footer") ||
                name == "word/footnotes.xml" || name == "word/endnotes.xml" ||
                (StartsWith(name, "xl/worksheets/sheet")) || StartsWith(name, "ppt/slides/slide"))
                return XmlDialect::kOfficeOpen;
            return std::nullopt;
        case ZipKind::kOpenDocument:
            if (name == "content.xml")
                return XmlDialect::kOpenDocument;
            return std::nullopt;
        case ZipKind::kEpub:
            if (EndsWith(name, ".xhtml") || EndsWith(name, ".html") || EndsWith(name, ".htm"))
                return XmlDialect::kXhtml;
            return std::nullopt;
        case ZipKind::kArchive:
            break;
    }
    return std::nullopt;
}

// "a.zip" and "b.txt" give "a.zip/b.txt"; if either is empty the other stands alone, without a
// stray slash.
std::string Joined(const std::string& prefix, std::string_view name) {
    if (prefix.empty())
        return std::string(name);
    if (name.empty())
        return prefix;
    return prefix + "/" + std::string(name);
}

// Moves to the next member; false at the end or on damage, `status` saying which.
bool NextHeader(archive* a, archive_entry** entry, int& status) {
    status = archive_read_next_header(a, entry);
    // A member that comes with a warning is still read.
    return status == ARCHIVE_OK || status == ARCHIVE_WARN;
}

// Reads up to `size` more bytes of the current member; -1 on damage.
la_ssize_t ReadData(archive* a, char* into, std::size_t size, TextOut& out) {
    const la_ssize_t got = archive_read_data(a, into, size);
    // Counts unpacked bytes against the limits. When they are exceeded the TextOut is stopped and
    // 0 is returned, which looks like the end of the member: callers must ask Stopped() to tell
    // the two apart.
    if (got > 0 && !out.Expand(static_cast<std::uint64_t>(got)))
        return 0;
    return got;
}

// Reads the text parts of an office document or e-book.
void ZipDocumentText(const Source& source, ZipKind kind, const std::string& prefix, TextOut& out) {
    FileReader reader;
    const ArchivePtr a = OpenArchive(source, reader);
    if (!a) {
        out.Fail(DocumentFailure::kDamaged);
        return;
    }
    std::vector<char> chunk(kChunk);
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    bool damaged = false;
    while (!out.Stopped() && NextHeader(a.get(), &entry, status)) {
        const std::optional<XmlDialect> dialect = TextPart(kind, EntryName(entry));
        if (!dialect)
            continue;
        if (archive_entry_is_data_encrypted(entry)) {
            out.Fail(DocumentFailure::kEncrypted);
            return;
        }
        // Every part is placed under the document's own path, so the names of its inner parts are
        // not sent.
        out.Place(prefix, PlaceText::kDecoded);
        XmlText xml(*dialect, out);
        bool parsed = true;  // a part that cannot be parsed leaves the text before its fault
        for (;;) {
            const la_ssize_t got = ReadData(a.get(), chunk.data(), chunk.size(), out);
            if (got < 0) {
                out.Fail(DocumentFailure::kDamaged);
                return;
            }
            // Asked before Feed, so that a read cut short by a limit is not passed to the parser
            // as the end of the part.
            if (out.Stopped())
                return;
            // The empty read is fed too, as it alone carries the end flag. After a parse error the
            // rest of the part is still read and counted, but no longer fed.
            if (parsed)
                parsed = xml.Feed(chunk.data(), static_cast<std::size_t>(got), got == 0);
            if (got == 0)
                break;
        }
        // Only noted here: Fail stops the TextOut, and the parts that follow would be lost.
        damaged |= !parsed;
    }
    if (status == ARCHIVE_FATAL || damaged)
        out.Fail(DocumentFailure::kDamaged);
    out.Flush();
}

// Reads every member of an archive, or the one stream of a compressed file.
void ArchiveText(const Source& source, const std::string& prefix, int level, TextOut& out) {
    FileReader reader;
    const ArchivePtr a = OpenArchive(source, reader);
    if (!a) {
        out.Fail(DocumentFailure::kDamaged);
        return;
    }
    std::vector<char> chunk(kChunk);
    archive_entry* entry = nullptr;
    // Reported after the loop, since Fail would stop the reading of the other members; a fatal
    // error in the archive takes precedence over it.
    bool encrypted = false;
    int status = ARCHIVE_OK;
    while (!out.Stopped() && NextHeader(a.get(), &entry, status)) {
        const mode_t type = archive_entry_filetype(entry);
        // Folders, links and devices are passed over; an entry without a type is read as a file.
        if (type != 0 && type != AE_IFREG)
            continue;
        if (archive_entry_is_data_encrypted(entry)) {
            encrypted = true;  // the other members are still read
            continue;
        }
        // A single compressed file has no member name of its own.
        const bool raw = archive_format(a.get()) == ARCHIVE_FORMAT_RAW;
        const std::string place = Joined(prefix, raw ? std::string_view() : EntryName(entry));
        std::string head;
        while (head.size() < kHeadSize) {
            const std::size_t had = head.size();
            head.resize(kHeadSize);
            const la_ssize_t got = ReadData(a.get(), head.data() + had, kHeadSize - had, out);
            // Cuts the string back to what arrived: with 1000 bytes held and 500 read it ends at
            // 1500, and after an error at 1000.
            head.resize(had + static_cast<std::size_t>(std::max<la_ssize_t>(got, 0)));
            if (got < 0) {
                out.Fail(DocumentFailure::kDamaged);
                return;
            }
            if (got == 0 || out.Stopped())
                break;
        }
        const DocumentKind kind =
            DocumentKindOf(reinterpret_cast<const unsigned char*>(head.data()), head.size());
        const bool document = kind == DocumentKind::kPdf || kind == DocumentKind::kZip;
        // A PDF or zip is opened at any level, other archives only while their members stay within
        // kMaxLevels. With a limit of 3, a tar found at level 0 or 1 is opened; at level 2 the
        // test is 3 < 3, and its bytes are sent as plain text below.
        if (kind != DocumentKind::kNone && (document || level + 1 < kMaxLevels)) {
            // A document or an archive inside: held whole, within the limit.
            std::string member = std::move(head);
            for (;;) {
                // Checked before each further chunk, so the string can pass the limit by one chunk
                // at most.
                if (member.size() > out.Limits().maxMember) {
                    out.Fail(DocumentFailure::kTooLarge);
                    return;
                }
                const std::size_t had = member.size();
                member.resize(had + kChunk);
                const la_ssize_t got = ReadData(a.get(), member.data() + had, kChunk, out);
                member.resize(had + static_cast<std::size_t>(std::max<la_ssize_t>(got, 0)));
                if (got < 0) {
                    out.Fail(DocumentFailure::kDamaged);
                    return;
                }
                // Comes before the test for the end, so that a member cut short by a limit is not
                // handed on as a whole one.
                if (out.Stopped())
                    return;
                if (got == 0)
                    break;
            }
            // The descriptor of -1 selects memory. The member stays alive during the call, so with
            // nested archives the outer ones are held at the same time.
            DocumentText(Source{-1, member.data(), member.size()}, kind, place, level + 1, out);
            continue;
        }
        out.Place(place);
        // These bytes have already left the archive, so they must be sent ahead of the rest.
        out.Text(head);
        for (;;) {
            const la_ssize_t got = ReadData(a.get(), chunk.data(), chunk.size(), out);
            if (got < 0) {
                out.Fail(DocumentFailure::kDamaged);
                return;
            }
            if (got == 0 || out.Stopped())
                break;
            out.Text(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        }
    }
    // A 7z archive whose list of members is itself encrypted cannot be
    // read past its start: libarchive then says it holds encrypted members.
    if (status == ARCHIVE_FATAL)
        out.Fail(archive_read_has_encrypted_entries(a.get()) > 0 ? DocumentFailure::kEncrypted
                                                                 : DocumentFailure::kDamaged);
    else if (encrypted)
        out.Fail(DocumentFailure::kEncrypted);
    out.Flush();
}

// The PDF of an open file, mapped: poppler reads it from memory.
void MappedPdfText(const Source& source, const std::string& prefix, TextOut& out) {
    if (source.size == 0) {
        out.Fail(DocumentFailure::kDamaged);
        return;
    }
    void* map = ::mmap(nullptr, source.size, PROT_READ, MAP_PRIVATE, source.fd, 0);
    if (map == MAP_FAILED) {
        // ENOMEM means the file does not fit into the address space the process may use, which
        // says nothing about damage.
        out.Fail(errno == ENOMEM ? DocumentFailure::kTooLarge : DocumentFailure::kDamaged);
        return;
    }
    // The mapping must last until this call returns, as poppler reads from it page by page.
    PdfText(static_cast<const char*>(map), source.size, prefix, out);
    ::munmap(map, source.size);
}

}  // namespace

void PrepareReaders() {
    // libarchive sets up its formats and filters on first use.
    FileReader reader;
    // Two zero blocks of 512 bytes are the end mark of a tar, so this is a valid archive without
    // members. The result is dropped; only the setup done on the way matters.
    static constexpr char kEmptyTar[1024] = {};
    (void)OpenArchive(Source{-1, kEmptyTar, sizeof kEmptyTar}, reader);
}

void DocumentText(const Source& source, DocumentKind kind, const std::string& prefix, int level,
                  TextOut& out) {
    switch (kind) {
        case DocumentKind::kNone:
            return;
        case DocumentKind::kPdf:
            if (source.fd >= 0)
                MappedPdfText(source, prefix, out);
            else
                PdfText(source.data, source.size, prefix, out);
            return;
        case DocumentKind::kZip:
            // A zip that is no office document or e-book leaves the switch and is read like the
            // other archives.
            if (const ZipKind zip = ZipKindOf(source); zip != ZipKind::kArchive) {
                ZipDocumentText(source, zip, prefix, out);
                return;
            }
            break;
        default:
            break;
    }
    // Stops archives only, as PDFs, office documents and e-books have returned by now. A plain zip
    // found at level 2 arrives here with level 3 and yields no text and no failure.
    if (level >= kMaxLevels)
        return;
    ArchiveText(source, prefix, level, out);
}

}  // namespace sorvane::extract
