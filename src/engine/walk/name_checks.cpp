#include "engine/walk/name_checks.h"

#include <fcntl.h>

#include <utility>

#include "platform/fs/file_status.h"

namespace sorvane {

NameChecks::NameChecks(std::size_t maxThreads, const WalkSeams& seams)
    : m_maxThreads(maxThreads), m_seams(seams) {}

NameChecks::~NameChecks() {
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        threads.swap(m_threads);
    }
    m_work.notify_all();
    // No thread is added once m_ending is set, so the list taken is whole.
    for (std::thread& thread : threads)
        thread.join();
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
    {
        std::unique_lock lock(m_mutex);
        if (m_idle == 0 && m_threads.size() < m_maxThreads && !m_noThreads && !m_ending) {
            if (std::optional<std::thread> thread = StartHelperThread(m_seams, [this] { Work(); }))
                m_threads.push_back(std::move(*thread));
            else
                m_noThreads = true;
        }
        if (!m_threads.empty()) {
            m_questions.push_back(check);
            lock.unlock();
            m_work.notify_one();
            return check;
        }
    }
    Reply(*check);  // no helper to be had: asked here, as the walk alone would
    return check;
}

void NameChecks::Reply(Check& check) {
    m_seams.BeforeOpen(OpenPurpose::AskName, check.m_name);
    const bool same = StillNamed(check.m_folder->get(), check.m_name.c_str(), check.m_identity);
    check.m_folder.reset();
    check.m_answer.store(same ? Answer::kSame : Answer::kChanged, std::memory_order_release);
    {
        // Under the lock, so that a waiter between reading Answers() and
        // waiting cannot miss the notification.
        const std::lock_guard lock(m_mutex);
        m_answers.fetch_add(1, std::memory_order_release);
    }
    m_answered.notify_all();
}

void NameChecks::WaitForAnswer(std::uint64_t answers, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_answered.wait_for(lock, timeout, [&] { return Answers() != answers; });
}

void NameChecks::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_work.wait(lock, [&] { return m_ending || !m_questions.empty(); });
        --m_idle;
        if (m_ending)
            return;
        CheckRef check = std::move(m_questions.front());
        m_questions.pop_front();
        lock.unlock();
        Reply(*check);
        check.reset();
        lock.lock();
    }
}

}  // namespace sorvane
