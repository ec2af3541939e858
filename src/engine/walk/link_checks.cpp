#include "engine/walk/link_checks.h"

#include <fcntl.h>

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "platform/fs/file_status.h"

namespace sorvane {

namespace {

// A link's look-up, from the batch's making to the walk's taking it. Only
// the thread that moves it from kPending owns the look-up; a helper's answer
// is read once kDone is seen, and the walk that waits for one says so with
// kWaited, so that a helper wakes no one who is not waiting.
enum Step : std::uint32_t {
    kPending,  // nobody looks it up yet
    kHelper,   // a helper looks it up
    kWaited,   // a helper looks it up, and the walk waits for the answer
    kDone,     // a helper's answer is in
    kTaken,    // the walk has it, or looks it up itself
};

}  // namespace

class LinkChecks::Batch {
public:
    struct Link {
        std::size_t position = 0;  // the listing's position just after it
        std::size_t nameAt = 0;    // its name in m_names
        std::atomic<std::uint32_t> step{kPending};
        Answer answer;
    };

    Batch(UniqueFd folder, std::shared_ptr<std::atomic<std::size_t>> alive)
        : m_folder(std::move(folder)), m_alive(std::move(alive)) {}
    ~Batch() {
        if (m_folder)
            m_alive->fetch_sub(1, std::memory_order_relaxed);
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // The copy of the folder's descriptor the helpers look up in, closed
    // once they are done with every link: answers the walk has yet to take
    // hold none.
    UniqueFd m_folder;
    std::shared_ptr<std::atomic<std::size_t>> m_alive;
    std::string m_names;  // every link's name, each ended by a NUL
    std::unique_ptr<Link[]> m_links;
    std::size_t m_count = 0;
    std::atomic<std::size_t> m_claim{0};  // the next link a helper takes
    // The links the helpers are done with: looked up, come to by the walk
    // first, or never to be claimed.
    std::atomic<std::size_t> m_finished{0};
    std::size_t m_next = 0;  // the next link the walk takes (walk thread only)

    // No helper takes another link: true when some were still to take.
    bool StopClaims() {
        const std::size_t claimed =
            std::min(m_claim.exchange(m_count, std::memory_order_acq_rel), m_count);
        Finished(m_count - claimed);
        return claimed < m_count;
    }
    // The helpers are done with `links` more links; after the last, no
    // helper uses the descriptor any more.
    void Finished(std::size_t links) {
        if (links > 0 &&
            m_finished.fetch_add(links, std::memory_order_acq_rel) + links == m_count) {
            m_folder.reset();
            m_alive->fetch_sub(1, std::memory_order_relaxed);
        }
    }
    bool AllClaimed() const { return m_claim.load(std::memory_order_relaxed) >= m_count; }
};

namespace {

// What the walk and the lookahead hold of a batch: once the last of them
// lets go, no helper looks up any more of its links. The queue and the
// helpers hold the batch itself, until a helper has taken it off.
struct BatchHolder {
    explicit BatchHolder(std::shared_ptr<LinkChecks::Batch> held) : batch(std::move(held)) {}
    ~BatchHolder() { batch->StopClaims(); }
    BatchHolder(const BatchHolder&) = delete;
    BatchHolder& operator=(const BatchHolder&) = delete;
    std::shared_ptr<LinkChecks::Batch> batch;
};

}  // namespace

LinkChecks::LinkChecks(HelperPool& helpers, std::size_t maxThreads, std::size_t maxFolders,
                       const WalkSeams& seams, bool expectWaits)
    : m_helpers(helpers),
      m_maxThreads(maxThreads),
      m_maxFolders(maxFolders),
      m_seams(seams),
      m_folders(std::make_shared<std::atomic<std::size_t>>(0)),
      m_expectWaits(expectWaits),
      m_helperMeters(std::make_unique<HelperMeter[]>(helpers.MaxThreads())) {
    // Attached from the start: folders listed ahead hand their links over
    // from the listers' threads.
    if (m_maxThreads > 0) {
        m_helpers.Attach(*this);
        m_attached = true;
    }
}

LinkChecks::~LinkChecks() {
    // Once detached no helper looks up any more; batches still queued have
    // no one to read their answers.
    if (m_attached)
        m_helpers.Detach(*this);
}

LinkChecks::Answer LinkChecks::LookUp(int dirFd, const char* name) {
    Answer answer;
    answer.info = StatEntry(dirFd, name, answer.error);
    return answer;
}

bool LinkChecks::ClaimFolder(std::size_t most) {
    if (m_folders->fetch_add(1, std::memory_order_relaxed) < most)
        return true;
    m_folders->fetch_sub(1, std::memory_order_relaxed);
    return false;
}

LinkChecks::BatchRef LinkChecks::Submit(int fd, FolderEntries& entries, bool ahead) {
    // Those listed ahead leave a quarter of the descriptors to the folders
    // the walk reaches: it would look up all their links itself otherwise.
    const std::size_t most = ahead ? m_maxFolders - m_maxFolders / 4 : m_maxFolders;
    if (m_maxThreads == 0 || !HandsOver() || m_folders->load(std::memory_order_relaxed) >= most)
        return nullptr;
    const std::size_t start = entries.Position();
    std::string names;
    std::vector<std::pair<std::size_t, std::size_t>> found;  // position, name
    DirectoryEntry entry;
    while (entries.Next(entry)) {
        if (entry.kind != EntryKind::Symlink)
            continue;
        found.emplace_back(entries.Position(), names.size());
        names.append(entry.name);
        names.push_back('\0');
    }
    entries.ReturnTo(start);
    if (found.empty())
        return nullptr;
    m_credit.fetch_sub(static_cast<std::int64_t>(found.size()) * kHandOverNs,
                       std::memory_order_relaxed);
    // One more helper while none is idle: on a cold disk every look-up
    // waits for it, and more of them wait at once.
    m_helpers.Grow(m_maxThreads);
    if (m_helpers.Threads() == 0 || !ClaimFolder(most))
        return nullptr;
    UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy) {
        m_folders->fetch_sub(1, std::memory_order_relaxed);
        return nullptr;  // short of descriptors: the walk looks them up itself
    }
    auto batch = std::make_shared<Batch>(std::move(copy), m_folders);
    batch->m_names = std::move(names);
    batch->m_count = found.size();
    batch->m_links = std::make_unique<Batch::Link[]>(found.size());
    for (std::size_t link = 0; link < found.size(); ++link) {
        batch->m_links[link].position = found[link].first;
        batch->m_links[link].nameAt = found[link].second;
    }
    {
        const MutexLock lock(m_mutex);
        // The walk needs the links of its own folder first.
        if (ahead)
            m_batches.push_back(batch);
        else
            m_batches.push_front(batch);
        // Sequentially consistent with the pool's count of idle helpers.
        m_waiting.store(m_batches.size(), std::memory_order_seq_cst);
    }
    m_helpers.Offer();
    auto holder = std::make_shared<BatchHolder>(std::move(batch));
    Batch* const held = holder->batch.get();
    return BatchRef(std::move(holder), held);
}

LinkChecks::Answer LinkChecks::Take(Batch& batch, std::size_t position, int dirFd,
                                    const char* name) {
    // The walk takes the links in listing order; one it takes again (it
    // went back to an earlier entry) is looked up again, as alone.
    std::size_t& next = batch.m_next;
    while (next < batch.m_count && batch.m_links[next].position < position)
        ++next;
    if (next == batch.m_count || batch.m_links[next].position != position)
        return LookUpHere(dirFd, name);
    Batch::Link& link = batch.m_links[next++];
    std::uint32_t step = link.step.load(std::memory_order_acquire);
    if (step == kPending) {
        // No helper came to it: looked up here, as the walk alone would.
        const bool timed = Begin(name, m_walkMeter, m_walkMade);
        if (link.step.compare_exchange_strong(step, kTaken, std::memory_order_acq_rel))
            return Finish(timed, dirFd, name, m_walkMeter, false);
    }
    if (step == kHelper &&
        link.step.compare_exchange_strong(step, kWaited, std::memory_order_acq_rel))
        step = kWaited;
    while (step == kWaited) {
        // A helper is looking it up already: it has the answer sooner than
        // the walk would.
        link.step.wait(kWaited, std::memory_order_acquire);
        step = link.step.load(std::memory_order_acquire);
    }
    if (step != kDone)
        return LookUpHere(dirFd, name);  // taken before: looked up again
    link.step.store(kTaken, std::memory_order_relaxed);
    return std::move(link.answer);
}

LinkChecks::Answer LinkChecks::LookUpHere(int dirFd, const char* name) {
    const bool timed = Begin(name, m_walkMeter, m_walkMade);
    return Finish(timed, dirFd, name, m_walkMeter, false);
}

// The seam is inside the timing: one that stands in for a slow disk is
// timed as one.
bool LinkChecks::Begin(const char* name, WaitMeter& meter, std::uint64_t& made) {
    const bool timed = made++ % kTimeEveryNth == 0;
    if (timed)
        meter.Resume();
    m_seams.BeforeOpen(OpenPurpose::LookUpLink, name);
    return timed;
}

LinkChecks::Answer LinkChecks::Finish(bool timed, int dirFd, const char* name, WaitMeter& meter,
                                      bool onHelper) {
    Answer answer = LookUp(dirFd, name);
    if (timed) {
        meter.Pause();
        const WaitMeter::Verdict verdict = meter.Judge();
        if (verdict == WaitMeter::Verdict::kWaited) {
            // For the look-ups not timed too, within the most credit.
            const std::int64_t bought = meter.JudgedWaitNs() * std::int64_t{kTimeEveryNth};
            std::int64_t credit = m_credit.load(std::memory_order_relaxed);
            std::int64_t topped = 0;
            do {
                topped = std::min(std::max<std::int64_t>(credit, 0) + bought, kMostCreditNs);
            } while (topped > credit &&
                     !m_credit.compare_exchange_weak(credit, topped, std::memory_order_relaxed));
        }
    }
    if (m_seams.linkLookedUp)
        m_seams.linkLookedUp(name, onHelper);
    return answer;
}

bool LinkChecks::AllTaken(const Batch& batch) {
    return batch.m_next == batch.m_count;
}

void LinkChecks::Leave(const BatchRef& batch) {
    if (!batch)
        return;
    // No helper takes another of its links; one under way finishes it.
    if (batch->StopClaims()) {
        const MutexLock lock(m_mutex);
        const auto queued = std::find_if(
            m_batches.begin(), m_batches.end(),
            [&](const std::shared_ptr<Batch>& held) { return held.get() == batch.get(); });
        if (queued != m_batches.end())
            m_batches.erase(queued);
        m_waiting.store(m_batches.size(), std::memory_order_seq_cst);
    }
}

void LinkChecks::Reached(const BatchRef& batch) {
    if (batch->AllClaimed())
        return;  // the helpers came to it first: the common case on a cold disk
    const MutexLock lock(m_mutex);
    const auto queued =
        std::find_if(m_batches.begin(), m_batches.end(),
                     [&](const std::shared_ptr<Batch>& held) { return held.get() == batch.get(); });
    if (queued != m_batches.end() && queued != m_batches.begin()) {
        std::shared_ptr<Batch> reached = std::move(*queued);
        m_batches.erase(queued);
        m_batches.push_front(std::move(reached));
    }
}

void LinkChecks::Unqueue(const std::shared_ptr<Batch>& batch) {
    const MutexLock lock(m_mutex);
    const auto queued = std::find(m_batches.begin(), m_batches.end(), batch);
    if (queued != m_batches.end())
        m_batches.erase(queued);
    m_waiting.store(m_batches.size(), std::memory_order_seq_cst);
}

bool LinkChecks::WorthWaking() const {
    return m_waiting.load(std::memory_order_seq_cst) > 0;
}

bool LinkChecks::Run(std::size_t helper) {
    HelperMeter& meter = m_helperMeters[helper];
    bool ran = false;
    for (;;) {
        std::shared_ptr<Batch> batch;
        {
            const MutexLock lock(m_mutex);
            // Those whose links are all claimed, or given up, go first.
            while (!m_batches.empty() && m_batches.front()->AllClaimed())
                m_batches.pop_front();
            m_waiting.store(m_batches.size(), std::memory_order_seq_cst);
            if (m_batches.empty())
                return ran;
            batch = m_batches.front();
        }
        for (;;) {
            const std::size_t index = batch->m_claim.fetch_add(1, std::memory_order_acq_rel);
            if (index >= batch->m_count)
                break;
            // More links wait behind this one, whose look-up may wait long:
            // another helper takes them meanwhile, one more started where
            // none is idle. Links are handed over only while look-ups wait,
            // so each is worth a helper.
            if (index + 1 < batch->m_count || m_waiting.load(std::memory_order_seq_cst) > 1) {
                m_helpers.Grow(m_maxThreads);
                m_helpers.Offer();
            }
            Batch::Link& link = batch->m_links[index];
            const char* name = batch->m_names.c_str() + link.nameAt;
            // Before the link is claimed: a helper held here holds up no walk.
            const bool timed = Begin(name, meter.meter, meter.made);
            std::uint32_t step = kPending;
            if (!link.step.compare_exchange_strong(step, kHelper, std::memory_order_acq_rel)) {
                batch->Finished(1);
                continue;  // the walk came to it first
            }
            ran = true;
            link.answer = Finish(timed, batch->m_folder.get(), name, meter.meter, true);
            if (link.step.exchange(kDone, std::memory_order_acq_rel) == kWaited)
                link.step.notify_one();
            batch->Finished(1);
        }
        Unqueue(batch);
        ran = true;
    }
}

}  // namespace sorvane
