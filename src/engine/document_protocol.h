#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sorvane {

// The messages between the engine and sorvane-extract, the program that
// reads the text of documents and archives. They travel over a socket pair
// of type SOCK_SEQPACKET, so each message arrives whole; its first byte says
// what it is.
//
// Engine to helper: kDocumentRequest with one open descriptor (SCM_RIGHTS),
// the document to read, and the processor seconds it may take (a
// DocumentRequest); kDocumentCancel while the helper answers, when the
// engine needs no more of the text.
// Helper to engine, for each request: any number of kDocumentPlace,
// kDocumentTextPlace and kDocumentText, then one kDocumentEnd.
enum DocumentMessage : unsigned char {
    kDocumentRequest = 'R',
    kDocumentCancel = 'C',
    // The bytes that follow come from a new place, as they are there (a
    // compressed file's, an archive member's): the rest of the message names
    // it (an archive member's path, "page 3" of a PDF, or both, joined by
    // "/"). A match never spans two places.
    kDocumentPlace = 'P',
    // The same for a place whose text a reader decoded (a PDF's page, an
    // office document's body): what follows is its characters in UTF-8.
    kDocumentTextPlace = 'U',
    // Text of the current place, continuing the text before it: a match may
    // span two such messages.
    kDocumentText = 'T',
    // The document is done; the second byte is a DocumentFailure, the third
    // kHelperEnds when the helper exits now rather than take another.
    kDocumentEnd = 'E',
};

// The third byte of a kDocumentEnd whose helper exits after it.
constexpr unsigned char kHelperEnds = 1;

// The most bytes in one message; the helper cuts its text to fit.
constexpr std::size_t kDocumentMessageMax = 64 * 1024;

// The body of a kDocumentRequest, in the machine's byte order.
struct DocumentRequest {
    unsigned char kind = kDocumentRequest;
    unsigned char unused[3] = {};
    std::uint32_t processorSeconds = 0;  // 0: no limit of its own
};

// Why a document's text could not be read, or kNone.
enum class DocumentFailure : unsigned char {
    kNone = 0,
    kEncrypted = 1,  // it needs a password
    kDamaged = 2,    // its structure could not be read
    kTooLarge = 3,   // more text, or more expanded bytes, than a helper may give
    kTimeLimit = 4,  // the helper took too long and was ended
    kCrashed = 5,    // the helper ended without an answer
    kNoHelper = 6,   // no helper could be started
};

// The words sorvane-find's statistics give for a failure.
constexpr std::string_view DocumentFailureText(DocumentFailure failure) {
    switch (failure) {
        case DocumentFailure::kNone:
            return "none";
        case DocumentFailure::kEncrypted:
            return "encrypted";
        case DocumentFailure::kDamaged:
            return "damaged";
        case DocumentFailure::kTooLarge:
            return "too large";
        case DocumentFailure::kTimeLimit:
            return "took too long";
        case DocumentFailure::kCrashed:
            return "reader crashed";
        case DocumentFailure::kNoHelper:
            return "reader not available";
    }
    return "unknown";
}

// The kinds of file whose text the helper reads, told by their first bytes.
enum class DocumentKind : unsigned char {
    kNone,  // tested as bytes, as any other file
    kPdf,
    kZip,  // a zip archive, an OpenDocument, Office Open XML or EPUB file
    kGzip,
    kBzip2,
    kXz,
    kZstd,
    kTar,
    kSevenZip,
};

// The kind of a file whose first `size` bytes are `data` (at least the first
// 512 bytes of the file, or all of it if shorter, for tar to be told).
DocumentKind DocumentKindOf(const unsigned char* data, std::size_t size);

}  // namespace sorvane
