#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/content_matcher.h"
#include "engine/document_text.h"
#include "engine/walk/annotated_mutex.h"

namespace sorvane {

// The helper processes of one run, shared by the threads that test files:
// each is started when a document finds no idle one and fewer than the most
// run, and each reads one document at a time. A thread that finds them all
// busy sleeps until one is free (or the run is stopped): the extraction, not
// the count of threads that wait for it, sets the pace, so more processes
// than processors gain nothing and cost a process each. Ending the set ends
// every process and reaps it.
class DocumentHelpers {
public:
    // At most `most` processes at once (at least one), as `setup` says,
    // which must outlive the set.
    DocumentHelpers(const DocumentSetup& setup, std::size_t most);
    ~DocumentHelpers();
    DocumentHelpers(const DocumentHelpers&) = delete;
    DocumentHelpers& operator=(const DocumentHelpers&) = delete;

    // DocumentClient::Search on a helper of the set, once one is free.
    // `stopped` is polled while waiting for it too. The text a reader decoded
    // (a page, an office document's body) is tested with the setup's
    // unicodeMatcher where it has one, else with `matcher`.
    DocumentOutcome Search(int fd, const ContentMatcher& matcher,
                           const std::function<bool()>& stopped) EXCLUDES(m_mutex);

    // Whether `matcher`, or the matcher of decoded text, can match anything.
    bool CanMatch(const ContentMatcher& matcher) const {
        return matcher.CanMatch() || (m_setup.unicodeMatcher && m_setup.unicodeMatcher->CanMatch());
    }

    // Ends every process, once no search is in progress: the run is over.
    void EndAll() EXCLUDES(m_mutex);

    std::size_t Most() const { return m_most; }

private:
    const DocumentSetup& m_setup;
    const std::size_t m_most;
    Mutex m_mutex;
    std::condition_variable m_freed;  // a helper went back to m_idle
    std::vector<std::unique_ptr<DocumentClient>> m_idle GUARDED_BY(m_mutex);
    std::size_t m_made GUARDED_BY(m_mutex) = 0;  // clients, idle or busy
};

// The most helper processes a run of `workers` threads uses: one per usable
// processor, as extraction keeps a processor busy, and none beyond a thread
// each.
std::size_t DefaultDocumentHelpers(std::size_t workers);

}  // namespace sorvane
