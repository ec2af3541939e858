#include "engine/walk/name_checks.h"

#include <fcntl.h>

#include <utility>

#include "platform/fs/file_status.h"

namespace sorvane {

NameChecks::NameChecks(HelperPool& helpers, std::size_t maxThreads, const WalkSeams& seams)
    : m_helpers(helpers), m_maxThreads(maxThreads), m_seams(seams) {}

NameChecks::~NameChecks() {
    // Once detached no helper asks any more; questions still waiting have
    // no one to read their answers.
    if (m_attached)
        m_helpers.Detach(*this);
}

NameChecks::FolderRef NameChecks::Share(int fd) {
    UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy)
        return nullptr;
    return std::make_shared<const UniqueFd>(std::move(copy));
}

bool NameChecks::StillNamed(int dirFd, const char* name, const FileIdentity& identity) {
    FileIdentity now;
    return IdentityOf(dirFd, name, now) == 0 && now == identity;
}

NameChecks::CheckRef NameChecks::Ask(const FolderRef& folder, std::string_view name,
                                     const FileIdentity& identity) {
    auto check = std::make_shared<Check>();
    check->m_folder = folder;
    check->m_name = std::string(name);
    check->m_identity = identity;
    if (!m_attached) {
        m_helpers.Attach(*this);
        m_attached = true;
    }
    // One more helper while none is idle: every question waits for the
    // server, so as many are asked at once as there are helpers.
    m_helpers.Grow(m_maxThreads);
    if (m_helpers.Threads() == 0) {
        Reply(*check);  // no helper to be had: asked here, as the walk alone would
        return check;
    }
    {
        const MutexLock lock(m_mutex);
        m_questions.push_back(check);
        // Sequentially consistent with the pool's count of idle helpers.
        m_waiting.store(m_questions.size(), std::memory_order_seq_cst);
    }
    m_helpers.Offer();
    return check;
}

bool NameChecks::WorthWaking() const {
    return m_waiting.load(std::memory_order_seq_cst) > 0;
}

bool NameChecks::Run(std::size_t) {
    bool ran = false;
    for (;;) {
        CheckRef check;
        {
            const MutexLock lock(m_mutex);
            if (m_questions.empty())
                return ran;
            check = std::move(m_questions.front());
            m_questions.pop_front();
            m_waiting.store(m_questions.size(), std::memory_order_seq_cst);
        }
        // Others wait: the next idle helper asks one of them meanwhile.
        if (WorthWaking())
            m_helpers.Offer();
        ran = true;
        Reply(*check);
    }
}

void NameChecks::Reply(Check& check) {
    m_seams.BeforeOpen(OpenPurpose::AskName, check.m_name);
    const bool same = StillNamed(check.m_folder->get(), check.m_name.c_str(), check.m_identity);
    check.m_folder.reset();
    check.m_answer.store(same ? Answer::kSame : Answer::kChanged, std::memory_order_release);
    {
        // Under the lock, so that a waiter between reading Answers() and
        // waiting cannot miss the notification.
        const MutexLock lock(m_mutex);
        m_answers.fetch_add(1, std::memory_order_release);
    }
    m_answered.notify_all();
}

void NameChecks::WaitForAnswer(std::uint64_t answers, std::chrono::milliseconds timeout) {
    MutexLock lock(m_mutex);
    if (Answers() == answers)
        lock.WaitFor(m_answered, timeout);
}

}  // namespace sorvane
