// sorvane-extract: reads the text of documents and archives for the
// search's content test. The engine starts it with one end of a socket pair
// as its standard input and sends it open descriptors, one document each;
// it answers with the text (see engine/document_protocol.h). Every document
// is untrusted: the libraries that parse them run here, under limits and a
// system-call filter, so that a fault in them ends this process only.
#include <locale.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "engine/document_protocol.h"
#include "extract/document_text.h"
#include "extract/pdf_text.h"
#include "extract/sandbox.h"
#include "extract/text_out.h"
#include "platform/fs/unique_fd.h"

namespace {

using namespace sorvane;

constexpr int kSocket = STDIN_FILENO;

// The next message and the descriptor it carries, if any; false when the
// engine has closed its end.
bool Receive(DocumentRequest& request, UniqueFd& fd) {
    std::array<char, 16> body{};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    for (;;) {
        iovec part{body.data(), body.size()};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        const ssize_t got = ::recvmsg(kSocket, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        request = DocumentRequest{};
        std::memcpy(&request, body.data(), std::min(sizeof request, static_cast<std::size_t>(got)));
        fd.reset();
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS &&
                c->cmsg_len >= CMSG_LEN(sizeof(int))) {
                int received = -1;
                std::memcpy(&received, CMSG_DATA(c), sizeof received);
                fd.reset(received);
            }
        }
        return true;
    }
}

void SendEnd(DocumentFailure failure, bool exiting = false) {
    const std::array<unsigned char, 3> end{kDocumentEnd, static_cast<unsigned char>(failure),
                                           exiting ? kHelperEnds : static_cast<unsigned char>(0)};
    while (::send(kSocket, end.data(), end.size(), MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

// Answers the request for the document in `fd`; false when the process
// ran out of memory, which leaves the libraries in no state to go on.
bool Answer(const UniqueFd& fd) {
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SendEnd(DocumentFailure::kDamaged);
        return true;
    }
    std::array<unsigned char, 4096> head{};
    ssize_t got = 0;
    while ((got = ::pread(fd.get(), head.data(), head.size(), 0)) < 0 && errno == EINTR) {
    }
    const DocumentKind kind =
        DocumentKindOf(head.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
    extract::TextOut out(kSocket, static_cast<std::uint64_t>(st.st_size));
    bool memory = true;
    try {
        if (kind == DocumentKind::kNone)
            out.Fail(DocumentFailure::kDamaged);
        else
            extract::DocumentText(
                extract::Source{fd.get(), nullptr, static_cast<std::uint64_t>(st.st_size)}, kind,
                std::string(), 0, out);
        out.Flush();
    } catch (const std::bad_alloc&) {
        // Over the address space allowed: the document needs more memory
        // than a helper may have.
        out.Fail(DocumentFailure::kTooLarge);
        memory = false;
    }
    SendEnd(out.Failure(), !memory);
    return memory;
}

}  // namespace

int main() {
    // Names inside archives are UTF-8 to the engine; libarchive converts to
    // the locale's character set, which must then need no conversion module.
    ::setlocale(LC_ALL, "C.UTF-8");
    // Member dates are converted to local time, which would read the zone
    // file; the dates are never sent, so the zone is UTC.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const extract::PdfLibrary pdf;
    extract::PrepareReaders();
    extract::ApplyLimits();
    if (!extract::InstallSandbox())
        return 2;
    DocumentRequest request;
    UniqueFd fd;
    while (Receive(request, fd)) {
        // A cancel that came after its document ended.
        if (request.kind == kDocumentCancel)
            continue;
        extract::LimitProcessorTime(request.processorSeconds);
        if (!Answer(fd))
            return 0;  // the engine starts a new helper for the next document
        fd.reset();
    }
    return 0;
}
