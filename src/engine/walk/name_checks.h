#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/walk/annotated_mutex.h"
#include "engine/walk/helper_pool.h"
#include "engine/walk/walk_seams.h"
#include "platform/fs/directory_listing.h"
#include "platform/fs/unique_fd.h"

namespace sorvane {

// Asks on helper threads whether an entry of an open folder is still the
// folder it was: on a network file system every such question waits for the
// server, and a walk that asked them one at a time would wait once for every
// folder. The walk goes on meanwhile and holds back what depends on the
// answer. The helpers are the run's pool's.
class NameChecks : private HelperPool::Client {
public:
    enum class Answer : unsigned char { kPending, kSame, kChanged };

    // One question; its answer is set once, by a helper or at once by the
    // asking thread.
    class Check {
    public:
        Answer Get() const { return m_answer.load(std::memory_order_acquire); }

    private:
        friend class NameChecks;
        std::shared_ptr<const UniqueFd> m_folder;  // the folder asked in
        std::string m_name;
        FileIdentity m_identity;
        std::atomic<Answer> m_answer{Answer::kPending};
    };
    using CheckRef = std::shared_ptr<Check>;
    // A descriptor of a folder that checks are asked in, shared by them and
    // closed when the last is answered.
    using FolderRef = std::shared_ptr<const UniqueFd>;

    // Asks on at most `maxThreads` helpers of `helpers`, which outlives the
    // checks; `seams` too.
    NameChecks(HelperPool& helpers, std::size_t maxThreads, const WalkSeams& seams);
    ~NameChecks() override;
    NameChecks(const NameChecks&) = delete;
    NameChecks& operator=(const NameChecks&) = delete;

    // A copy of the open folder `fd` to ask in; nullptr when no descriptor is
    // to be had (the caller then asks itself).
    static FolderRef Share(int fd);
    // Asks whether `name` in `folder` is still `identity`. Answered at once
    // when no helper thread can be had.
    CheckRef Ask(const FolderRef& folder, std::string_view name, const FileIdentity& identity);
    // Counts the answers given so far: unchanged while none came.
    std::uint64_t Answers() const { return m_answers.load(std::memory_order_acquire); }
    // Waits until `answers` differs from Answers() or `timeout` passed.
    void WaitForAnswer(std::uint64_t answers, std::chrono::milliseconds timeout);

    // Whether the entry `name` of the open folder `dirFd` is `identity`.
    static bool StillNamed(int dirFd, const char* name, const FileIdentity& identity);

private:
    // HelperPool::Client: a question waits; a helper answers questions
    // until none is left.
    bool WorthWaking() const override;
    bool Run(std::size_t helper) override;
    void Reply(Check& check);

    HelperPool& m_helpers;
    const std::size_t m_maxThreads;
    const WalkSeams& m_seams;
    bool m_attached = false;  // walk thread only
    mutable Mutex m_mutex;
    std::condition_variable m_answered;  // an answer came
    std::deque<CheckRef> m_questions GUARDED_BY(m_mutex);
    std::atomic<std::size_t> m_waiting{0};  // m_questions' size, read without the lock
    std::atomic<std::uint64_t> m_answers{0};
};

}  // namespace sorvane
