#include "engine/document_text.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "sorvane_version.h"

namespace sorvane {

namespace {

// How often a wait for the helper looks at the stop request.
constexpr int kStopPollMs = 10;
// After a cancel, the helper ends its document within a message or two.
constexpr std::chrono::milliseconds kCancelGrace{1000};
// The exit status of a helper whose program could not be started.
constexpr int kExecFailed = 127;

}  // namespace

std::string DefaultDocumentHelper() {
    if (const char* given = std::getenv("SORVANE_EXTRACT"); given != nullptr && *given != '\0')
        return given;
    std::array<char, PATH_MAX> self{};
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length > 0) {
        std::string folder(self.data(), static_cast<std::size_t>(length));
        folder.erase(folder.rfind('/') + 1);
        // Installed, then in a build tree: beside the window's program, or
        // beside sorvane-find's folder.
        for (const char* relative : {"../libexec/sorvane/sorvane-extract",
                                     "extract/sorvane-extract", "../extract/sorvane-extract"}) {
            std::string path = folder + relative;
            if (::access(path.c_str(), X_OK) == 0)
                return path;
        }
    }
    return kInstalledDocumentHelper;
}

DocumentClient::DocumentClient(const DocumentSetup& setup) : m_setup(setup) {
    m_message.resize(kDocumentMessageMax + 1);
}

DocumentClient::~DocumentClient() {
    End();
}

bool DocumentClient::Start() {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    UniqueFd ours(ends[0]);
    UniqueFd theirs(ends[1]);
    const pid_t parent = ::getpid();
    const char* path = m_setup.helper.c_str();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Only async-signal-safe calls until exec. The helper's standard
        // input is its end of the pair, its output goes to our error output,
        // and it dies with us.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(kExecFailed);
        if (::dup2(theirs.get(), STDIN_FILENO) < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
            ::_exit(kExecFailed);
        ::syscall(SYS_close_range, 3U, ~0U, 0U);
        char* const argv[] = {const_cast<char*>(path), nullptr};
        ::execv(path, argv);
        ::_exit(kExecFailed);
    }
    m_pid = pid;
    m_socket = std::move(ours);
    if (m_setup.started)
        m_setup.started();
    return true;
}

int DocumentClient::End() {
    m_socket.reset();
    int status = 0;
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
    return status;
}

bool DocumentClient::Send(unsigned char kind, int fd) {
    DocumentRequest request;
    request.kind = kind;
    request.processorSeconds = static_cast<std::uint32_t>(m_setup.processorTime.count());
    iovec part{&request, kind == kDocumentRequest ? sizeof request : 1};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    if (fd >= 0) {
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr* c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    }
    for (;;) {
        if (::sendmsg(m_socket.get(), &message, MSG_NOSIGNAL) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool DocumentClient::Request(int fd) {
    // A helper that ended since its last answer (the system may end an idle
    // one short of memory) shows only now, as the send fails: a new one
    // takes its place.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_pid < 0 && !Start())
            return false;
        if (Send(kDocumentRequest, fd))
            return true;
        End();
    }
    return false;
}

DocumentClient::Wait DocumentClient::Receive(std::chrono::steady_clock::time_point deadline,
                                             const std::function<bool()>& stopped) {
    for (;;) {
        if (stopped())
            return Wait::kStopped;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return Wait::kTooLong;
        pollfd ready{m_socket.get(), POLLIN, 0};
        const int polled = ::poll(&ready, 1, kStopPollMs);
        if (polled < 0 && errno != EINTR)
            return Wait::kGone;
        if (polled <= 0)
            continue;
        const ssize_t got = ::recv(m_socket.get(), m_message.data(), m_message.size(), 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return Wait::kGone;
        m_message.resize(static_cast<std::size_t>(got));
        return Wait::kMessage;
    }
}

DocumentOutcome DocumentClient::Search(int fd, const ContentMatcher& bytes,
                                       const ContentMatcher& unicode,
                                       const std::function<bool()>& stopped) {
    DocumentOutcome outcome;
    if (!Request(fd)) {
        outcome.failure = DocumentFailure::kNoHelper;
        return outcome;
    }
    const auto started = std::chrono::steady_clock::now();
    const auto lastDeadline = started + m_setup.perDocument;
    // Each place is tested as a file of its own, except that the words found
    // so far (all words of the text) count in the places after. Both
    // matchers have the same words.
    const ContentMatcher* matcher = &bytes;
    ContentScanState state;
    matcher->Begin(state);
    m_window.clear();
    const auto endPlace = [&] {
        const bool found = matcher->Test(state, m_window.data(), m_window.size(), true);
        std::vector<unsigned char> words = std::move(state.found);
        matcher->Begin(state);
        state.found = std::move(words);
        m_window.clear();
        return found;
    };
    std::string place;
    bool cancelled = false;
    for (;;) {
        const auto silenceEnds =
            std::chrono::steady_clock::now() + (cancelled ? kCancelGrace : m_setup.silence);
        m_message.resize(kDocumentMessageMax + 1);
        const Wait wait = Receive(std::min(silenceEnds, lastDeadline), stopped);
        if (wait != Wait::kMessage) {
            // A helper ended here or gone on its own is replaced for the
            // next document. One that could not run its program exits with
            // 127 before it answers anything.
            const int status = End();
            if (wait == Wait::kStopped || outcome.found)
                return outcome;
            const bool notRun = WIFEXITED(status) && WEXITSTATUS(status) == kExecFailed;
            // The system ends a helper over its processor time with SIGXCPU.
            const bool overTime = WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU;
            outcome.failure = wait == Wait::kTooLong || overTime ? DocumentFailure::kTimeLimit
                              : notRun                           ? DocumentFailure::kNoHelper
                                                                 : DocumentFailure::kCrashed;
            return outcome;
        }
        const unsigned char kind = m_message[0];
        // A helper that exits after this document (it ran out of memory) is
        // reaped now; the next document starts a new one.
        if (kind == kDocumentEnd && m_message.size() >= 3 && m_message[2] == kHelperEnds)
            End();
        const bool newPlace = kind == kDocumentPlace || kind == kDocumentTextPlace;
        if (!cancelled && (kind == kDocumentEnd || newPlace) && endPlace()) {
            outcome.found = true;
            outcome.inside = place;
            if (kind == kDocumentEnd)
                return outcome;
            cancelled = true;
            if (!Send(kDocumentCancel, -1)) {
                End();
                return outcome;
            }
            continue;
        }
        if (kind == kDocumentEnd) {
            if (!outcome.found && m_message.size() >= 2)
                outcome.failure = static_cast<DocumentFailure>(m_message[1]);
            if (outcome.failure > DocumentFailure::kNoHelper)
                outcome.failure = DocumentFailure::kDamaged;
            return outcome;
        }
        if (cancelled)
            continue;
        if (newPlace) {
            place.assign(m_message.begin() + 1, m_message.end());
            std::vector<unsigned char> words = std::move(state.found);
            matcher = kind == kDocumentTextPlace ? &unicode : &bytes;
            matcher->Begin(state);
            state.found = std::move(words);
        } else if (kind == kDocumentText) {
            m_window.insert(m_window.end(), m_message.begin() + 1, m_message.end());
            if (matcher->Test(state, m_window.data(), m_window.size(), false)) {
                outcome.found = true;
                outcome.inside = place;
                cancelled = true;
                if (!Send(kDocumentCancel, -1)) {
                    End();
                    return outcome;
                }
                continue;
            }
            // The last bytes, which a match may go on from, come first in the next test.
            const std::size_t keep = std::min(state.carry, m_window.size());
            m_window.erase(m_window.begin(), m_window.end() - static_cast<std::ptrdiff_t>(keep));
        } else {
            End();  // not our protocol: the helper is not to be trusted further
            outcome.failure = DocumentFailure::kCrashed;
            return outcome;
        }
    }
}

}  // namespace sorvane
