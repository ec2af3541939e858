#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/content_matcher.h"
#include "engine/document_protocol.h"
#include "platform/fs/unique_fd.h"

namespace sorvane {

// How the text of documents is read: which helper program, and how long it
// may take.
struct DocumentSetup {
    std::string helper;  // the path of sorvane-extract
    // The longest the helper may stay silent, and the longest one document
    // may take; past either it is ended and the document not searched.
    std::chrono::milliseconds silence{10000};
    std::chrono::milliseconds perDocument{60000};
};

// The path of sorvane-extract: $SORVANE_EXTRACT when set, else
// ../libexec/sorvane/ beside the running program (as installed), else where
// a build tree puts it beside the programs, else the place it is installed in.
std::string DefaultDocumentHelper();

// What the search of one document gave.
struct DocumentOutcome {
    bool found = false;
    DocumentFailure failure = DocumentFailure::kNone;  // when not found: why not searched
    std::string inside;  // where the first match is: a member path, a page
};

// One helper process, started when first needed and kept for the next
// documents; replaced after it crashed or was ended. Ending the client ends
// the process and reaps it. Used by one thread at a time.
class DocumentClient {
public:
    explicit DocumentClient(const DocumentSetup& setup);
    ~DocumentClient();
    DocumentClient(const DocumentClient&) = delete;
    DocumentClient& operator=(const DocumentClient&) = delete;

    // Whether the text of the document open in `fd` holds `matcher`'s text,
    // a match across two pieces of one place included. `stopped` is polled
    // at least every 10 ms; a stop ends the helper and answers not found.
    DocumentOutcome Search(int fd, const ContentMatcher& matcher,
                           const std::function<bool()>& stopped);

private:
    bool Start();
    int End();  // kills the helper, if any, and reaps it: its wait status
    bool Send(unsigned char kind, int fd);
    // The next message into m_message; false when the helper is gone, was
    // ended (a stop, or too long) or sent what the protocol does not know.
    enum class Wait : unsigned char { kMessage, kGone, kStopped, kTooLong };
    Wait Receive(std::chrono::steady_clock::time_point deadline,
                 const std::function<bool()>& stopped);

    const DocumentSetup& m_setup;
    pid_t m_pid = -1;
    UniqueFd m_socket;
    std::vector<unsigned char> m_message;
    std::vector<unsigned char> m_window;  // the text carried over and the new piece
};

}  // namespace sorvane
