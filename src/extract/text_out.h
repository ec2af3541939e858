#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/document_protocol.h"

namespace sorvane::extract {

// The limits of one document's reading.
struct ReadLimits {
    std::uint64_t maxText = 256ull << 20;    // text sent back
    std::uint64_t maxExpanded = 2ull << 30;  // bytes decompressed, all levels
    std::uint64_t ratioFrom = 64ull << 20;   // expanded bytes from which the ratio counts
    std::uint64_t maxRatio = 200;            // expanded bytes per byte of the file
    std::uint64_t maxMember = 64ull << 20;   // a nested document or archive held in memory
};

// What a place's text is: its bytes as they are in the file (a compressed
// file's, an archive member's), or characters a reader decoded, in UTF-8.
enum class PlaceText : unsigned char { kBytes, kDecoded };

// Sends the text of one document to the engine in messages of at most
// kDocumentMessageMax bytes, keeps the document's limits and notices the
// engine's cancel. Once it has stopped (cancelled, over a limit, the socket
// gone) every further call does nothing; the readers ask Stopped() to end early.
class TextOut {
public:
    TextOut(int socket, std::uint64_t fileSize, ReadLimits limits = {});

    // Text from now on comes from `place` (empty: the document itself).
    void Place(std::string_view place, PlaceText text = PlaceText::kBytes);
    // Text of the current place.
    void Text(std::string_view text);
    // Counts `bytes` more decompressed; false (and stopped, too large) past
    // the limits: a bomb ends here.
    bool Expand(std::uint64_t bytes);
    // Sends what is buffered.
    void Flush();

    bool Stopped() const { return m_stopped; }
    // Why reading stopped early: kNone when cancelled or not stopped.
    DocumentFailure Failure() const { return m_failure; }
    // Sends what is buffered and stops, for `failure`, unless stopped already.
    void Fail(DocumentFailure failure);
    const ReadLimits& Limits() const { return m_limits; }

private:
    void Send(std::string_view body);
    void CheckCancel();

    int m_socket;
    std::uint64_t m_fileSize;
    ReadLimits m_limits;
    std::string m_buffer;
    std::uint64_t m_sent = 0;
    std::uint64_t m_expanded = 0;
    bool m_stopped = false;
    DocumentFailure m_failure = DocumentFailure::kNone;
};

}  // namespace sorvane::extract
