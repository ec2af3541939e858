#include "extract/text_out.h"

#include <sys/socket.h>

#include <cerrno>

namespace sorvane::extract {

TextOut::TextOut(int socket, std::uint64_t fileSize, ReadLimits limits)
    : m_socket(socket), m_fileSize(fileSize), m_limits(limits) {
    m_buffer.reserve(kDocumentMessageMax);
}

void TextOut::Place(std::string_view place, PlaceText text) {
    Flush();
    if (m_stopped)
        return;
    std::string body;
    body.reserve(place.size() + 1);
    body.push_back(
        static_cast<char>(text == PlaceText::kDecoded ? kDocumentTextPlace : kDocumentPlace));
    body.append(place.substr(0, kDocumentMessageMax - 1));
    Send(body);
}

void TextOut::Text(std::string_view text) {
    while (!text.empty() && !m_stopped) {
        if (m_buffer.empty())
            m_buffer.push_back(static_cast<char>(kDocumentText));
        const std::size_t room = kDocumentMessageMax - m_buffer.size();
        const std::size_t part = std::min(room, text.size());
        m_buffer.append(text.substr(0, part));
        text.remove_prefix(part);
        if (m_buffer.size() == kDocumentMessageMax)
            Flush();
    }
}

bool TextOut::Expand(std::uint64_t bytes) {
    m_expanded += bytes;
    if (m_expanded > m_limits.maxExpanded ||
        (m_expanded > m_limits.ratioFrom && m_expanded / m_limits.maxRatio > m_fileSize))
        Fail(DocumentFailure::kTooLarge);
    return !m_stopped;
}

void TextOut::Flush() {
    if (m_buffer.size() <= 1 || m_stopped) {
        m_buffer.clear();
        return;
    }
    m_sent += m_buffer.size() - 1;
    if (m_sent > m_limits.maxText) {
        m_buffer.clear();
        Fail(DocumentFailure::kTooLarge);
        return;
    }
    Send(m_buffer);
    m_buffer.clear();
}

// The text read so far is sent first: it may still hold the match.
void TextOut::Fail(DocumentFailure failure) {
    if (m_stopped)
        return;
    Flush();
    if (m_stopped)
        return;
    m_failure = failure;
    m_stopped = true;
}

void TextOut::Send(std::string_view body) {
    CheckCancel();
    if (m_stopped)
        return;
    while (::send(m_socket, body.data(), body.size(), MSG_NOSIGNAL) < 0) {
        if (errno != EINTR) {
            m_stopped = true;  // the engine is gone: nobody reads the rest
            return;
        }
    }
}

// The engine cancels once it has found what it looks for; a cancel that
// comes after the document ended is read, and dropped, before the next request.
void TextOut::CheckCancel() {
    unsigned char kind = 0;
    const ssize_t got = ::recv(m_socket, &kind, 1, MSG_DONTWAIT | MSG_PEEK);
    if (got == 1 && kind == kDocumentCancel) {
        ::recv(m_socket, &kind, 1, MSG_DONTWAIT);
        m_stopped = true;
    }
}

}  // namespace sorvane::extract
