#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/fs/directory_listing.h"

namespace sorvane {

// A folder opened and listed by the helper thread.
struct ListedFolder {
    int fd = -1;    // owned by the taker
    int error = 0;  // errno of a failed open (fd is then -1)
    FileIdentity identity;
    FolderEntries entries;
    int listError = 0;  // errno of a listing that failed part way
};

// Opens and lists folders on a second thread before the walk reaches them,
// so that reading the next folders overlaps with examining the current one.
// The walk asks for the subfolders of a folder it entered; the thread works
// on the folders asked for last first (those the depth-first walk reaches
// soonest), in listing order. What is taken is exactly what the walk would
// have read itself; what is never taken is closed.
class FolderLookahead {
public:
    // At most 32 descriptors, fewer under a low limit of open files, none
    // below 160 (the walk's own folders come first).
    FolderLookahead();
    ~FolderLookahead();
    FolderLookahead(const FolderLookahead&) = delete;
    FolderLookahead& operator=(const FolderLookahead&) = delete;

    // Asks for the folders `names` (in the order the walk will enter them)
    // of the open folder `parentFd`. Returns the request's number, or 0 when
    // no descriptor is left for it.
    std::uint64_t Request(int parentFd, std::vector<std::string> names);
    // Takes the folder `name` of `request` when the thread has read it.
    // False when the walk must read it itself: never waits for the thread,
    // which may not even get a processor on a busy machine.
    bool Take(std::uint64_t request, std::string_view name, ListedFolder& folder);
    // Gives up what is left of `request`.
    void Drop(std::uint64_t request);

private:
    enum class State { Waiting, Reading, Ready, Taken };
    struct Item {
        std::string name;
        State state = State::Waiting;
        ListedFolder folder;
    };
    struct Batch {
        std::uint64_t number = 0;
        int parentFd = -1;
        std::size_t next = 0;  // first item not yet taken or passed over
        bool busy = false;     // the thread is reading one of its items
        bool dropped = false;  // given up while busy
        std::vector<Item> items;
    };

    void Work();
    Batch* Find(std::uint64_t number);
    bool NextWork(Batch*& batch, std::size_t& index);
    void CloseBatch(Batch& batch);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Batch> m_batches;  // the newest last; a list keeps items in place while waited for
    std::uint64_t m_lastNumber = 0;
    const std::size_t m_maxHeld;
    std::size_t m_held = 0;  // descriptors held: parents' copies and folders not yet taken
    bool m_ending = false;
    std::atomic<bool> m_stop{false};  // read between the reads of a large folder
    std::thread m_thread;
};

}  // namespace sorvane
