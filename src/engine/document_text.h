#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content_matcher.h"
#include "engine/document_protocol.h"
#include "platform/fs/unique_fd.h"

namespace sorvane {

// How the text of documents is read: which helper program, and how long it
// may take.
struct DocumentSetup {
    explicit DocumentSetup(std::string program = {}) : helper(std::move(program)) {}

    std::string helper;  // the path of sorvane-extract
    // The longest the helper may stay silent, and the longest one document
    // may take; past either it is ended and the document not searched.
    std::chrono::milliseconds silence{10000};
    std::chrono::milliseconds perDocument{60000};
    // The processor time the helper may spend on one document (whole
    // seconds): past it the system ends the helper, which then does not hold
    // back a loaded machine's other work for the minute above.
    std::chrono::seconds processorTime{20};
    // The most helper processes of a run at once; 0: DefaultDocumentHelpers.
    std::size_t processes = 0;
    // The matcher of the text that a reader decoded into characters (a
    // PDF's pages, an office document's or e-book's body), which reaches the
    // engine as UTF-8: the content text in UTF-8 with the same case rule and
    // form, whichever encoding the file bytes are read in. Unset: the text is
    // tested as the file bytes are.
    std::shared_ptr<const ContentMatcher> unicodeMatcher;
    // For tests: runs after each helper process is started.
    std::function<void()> started;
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
    // a match across two pieces of one place included: the bytes of a
    // compressed file or an archive's member are tested with `bytes`, the
    // text a reader decoded with `unicode`. `stopped` is polled at least
    // every 10 ms; a stop ends the helper and answers not found.
    DocumentOutcome Search(int fd, const ContentMatcher& bytes, const ContentMatcher& unicode,
                           const std::function<bool()>& stopped);
    DocumentOutcome Search(int fd, const ContentMatcher& matcher,
                           const std::function<bool()>& stopped) {
        return Search(fd, matcher, matcher, stopped);
    }

private:
    bool Start();
    int End();  // kills the helper, if any, and reaps it: its wait status
    bool Send(unsigned char kind, int fd);
    // Sends the request for the document open in `fd`, to a new helper when
    // the one there has gone since its last document.
    bool Request(int fd);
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
