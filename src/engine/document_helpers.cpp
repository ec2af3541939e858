#include "engine/document_helpers.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/fs/usable_processors.h"

namespace sorvane {

namespace {

// How often a thread waiting for a free helper looks at the stop request.
constexpr std::chrono::milliseconds kStopPoll{10};

}  // namespace

DocumentHelpers::DocumentHelpers(const DocumentSetup& setup, std::size_t most)
    : m_setup(setup), m_most(std::max<std::size_t>(most, 1)) {}

DocumentHelpers::~DocumentHelpers() {
    EndAll();
}

DocumentOutcome DocumentHelpers::Search(int fd, const ContentMatcher& matcher,
                                        const std::function<bool()>& stopped) {
    std::unique_ptr<DocumentClient> client;
    {
        MutexLock lock(m_mutex);
        while (m_idle.empty() && m_made >= m_most) {
            if (stopped())
                return {};
            lock.WaitFor(m_freed, kStopPoll);
        }
        if (!m_idle.empty()) {
            client = std::move(m_idle.back());
            m_idle.pop_back();
        } else {
            ++m_made;
        }
    }
    // The process itself starts on the client's first search, outside the lock.
    if (!client)
        client = std::make_unique<DocumentClient>(m_setup);
    const ContentMatcher& unicode = m_setup.unicodeMatcher ? *m_setup.unicodeMatcher : matcher;
    DocumentOutcome outcome = client->Search(fd, matcher, unicode, stopped);
    {
        MutexLock lock(m_mutex);
        m_idle.push_back(std::move(client));
    }
    m_freed.notify_one();
    return outcome;
}

void DocumentHelpers::EndAll() {
    std::vector<std::unique_ptr<DocumentClient>> idle;
    {
        MutexLock lock(m_mutex);
        idle.swap(m_idle);
        m_made -= idle.size();
    }
    idle.clear();  // each client ends and reaps its process
}

std::size_t DefaultDocumentHelpers(std::size_t workers) {
    return std::clamp<std::size_t>(UsableProcessors(), 1, std::max<std::size_t>(workers, 1));
}

}  // namespace sorvane
