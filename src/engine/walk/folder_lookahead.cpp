#include "engine/walk/folder_lookahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <string>
#include <utility>

#include "engine/walk/wait_meter.h"
#include "platform/fs/file_status.h"

namespace sorvane {

namespace {

// O_NOFOLLOW: a name that has become a link since it was listed is not
// followed; the walk reads it itself and follows it as it always does.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// How the lookahead stands with a folder.
enum class State {
    Waiting,   // known, not listed yet
    Listing,   // being listed by a lister, or by the walk for another folder
    Listed,    // listed, not taken yet
    Declined,  // not listed ahead: the walk reads it itself
    Walk,      // taken or read by the walk
    GivenUp,   // the walk will not enter it
};

}  // namespace

// An open folder of the lookahead's, counted in its descriptors while open:
// a folder listed ahead, and the folder above the subfolders still to list.
struct FolderLookahead::Descriptor {
    Descriptor(UniqueFd descriptor, std::atomic<std::size_t>& held)
        : fd(descriptor.release()), count(held) {}
    ~Descriptor() {
        if (UniqueFd open(fd.load(std::memory_order_relaxed)); open) {
            open.reset();
            count.fetch_sub(1, std::memory_order_relaxed);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd.load(std::memory_order_relaxed); }
    // Hands the descriptor over to the caller; only when no one else holds
    // this object any more.
    UniqueFd Release() {
        count.fetch_sub(1, std::memory_order_relaxed);
        return UniqueFd(fd.exchange(-1, std::memory_order_relaxed));
    }

    // Atomic, as a lister may have read it just before it let go of its
    // share, which Release() cannot see in the count's order.
    std::atomic<int> fd;
    std::atomic<std::size_t>& count;
};

class FolderLookahead::Folder {
public:
    Folder(std::string_view folderName, DescriptorRef above, dev_t aboveDevice)
        : name(folderName), device(aboveDevice), parent(std::move(above)) {}
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Set before the folder is shared, never changed after.
    const std::string name;
    const dev_t device;  // the folder above's: a folder on another device is left to the walk

    // Guarded by the lookahead's mutex.
    DescriptorRef parent;  // while Waiting: the folder above, open, to open this one in
    State state = State::Waiting;
    DescriptorRef descriptor;           // while Listed: this folder, open
    FileIdentity identity;              // while Listed
    FolderEntries entries;              // while Listed
    std::shared_ptr<void> attached;     // while Listed: what the listed hook made
    std::vector<FolderRef> subfolders;  // in listing order; null once taken or given up
    std::size_t nextSubfolder = 0;      // the first one the walk has not come to
    bool queued = false;                // in the list to list, at `place`
    std::list<std::weak_ptr<Folder>>::iterator place;
};

namespace {

using Folder = FolderLookahead::Folder;
using FolderRef = FolderLookahead::FolderRef;

// Opens the folder `name` in the open folder `parentFd` and lists it into
// `listed`. False, with nothing held, when it cannot, is no longer a folder
// (a link in its place included), lies on another device than the folder
// above, or `stop` comes first.
template <typename Stop>
bool ListFolder(int parentFd, const Folder& folder, ListedFolder& listed, const Stop& stop) {
    UniqueFd fd(::openat(parentFd, folder.name.c_str(), kFolderFlags));
    if (!fd)
        return false;
    FileIdentity identity;
    if (IdentityOf(fd.get(), identity) != 0 || identity.device != folder.device)
        return false;
    for (;;) {
        if (stop())
            return false;
        switch (listed.entries.ReadMore(fd.get())) {
            case ListingRead::More:
                break;
            case ListingRead::End:
                listed.fd = std::move(fd);
                listed.identity = identity;
                return true;
            case ListingRead::Failed:
                // The walk reads it again and reports what fails.
                return false;
        }
    }
}

}  // namespace

FolderLookahead::FolderLookahead(std::size_t maxListers, std::size_t maxDescriptors,
                                 std::function<bool()> stopRequested, const WalkSeams& seams,
                                 bool expectWaits)
    : m_maxListers(maxListers),
      m_maxDescriptors(maxDescriptors),
      m_stopRequested(std::move(stopRequested)),
      m_seams(seams),
      m_expectWaits(expectWaits) {}

FolderLookahead::~FolderLookahead() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        m_stop.store(true, std::memory_order_relaxed);
    }
    m_work.notify_all();
    // No lister is added from here on (AddLister checks that it runs under
    // m_mutex, and adds none once m_ending is set): m_threads stays as it is
    // while they are joined without the lock.
    for (std::thread& thread : m_threads)
        thread.join();
}

FolderRef FolderLookahead::Begin(int fd, const FileIdentity& identity,
                                 const FolderEntries& entries) {
    auto root = std::make_shared<Folder>(std::string_view(), nullptr, identity.device);
    root->state = State::Walk;
    Note(entries);
    Publish(root, fd, identity, entries);
    return root;
}

FolderRef FolderLookahead::Entered(const FolderRef& /*parent*/, FolderRef child,
                                   std::string_view name, int fd, const FileIdentity& identity,
                                   const FolderEntries& entries) {
    Note(entries);
    if (!PaysAhead())
        return nullptr;  // this folder's subtree is left to the walk
    if (!child) {
        // Reached through a link, or read again by the walk: its subfolders
        // are opened in the walk's own descriptor of it, the link resolved
        // once, as the walk resolved it.
        child = std::make_shared<Folder>(name, nullptr, identity.device);
        child->state = State::Walk;
    }
    Publish(child, fd, identity, entries);
    return child;
}

void FolderLookahead::Note(const FolderEntries& entries) {
    m_seenFolders.fetch_add(1, std::memory_order_relaxed);
    m_seenBytes.fetch_add(entries.Bytes(), std::memory_order_relaxed);
}

bool FolderLookahead::PaysAhead() const {
    const std::size_t folders = m_seenFolders.load(std::memory_order_relaxed);
    return folders < kJudgeAfterFolders || SawWaits() ||
           m_seenBytes.load(std::memory_order_relaxed) / folders >= kMinMeanBytes;
}

FolderLookahead::DescriptorRef FolderLookahead::Duplicate(int fd) {
    // One descriptor stays for a listing: subfolders that no lister could
    // open would only hold it.
    if (m_descriptors.load(std::memory_order_relaxed) + 2 > m_maxDescriptors)
        return nullptr;
    UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy)
        return nullptr;
    m_descriptors.fetch_add(1, std::memory_order_relaxed);
    return std::make_shared<Descriptor>(std::move(copy), m_descriptors);
}

std::vector<FolderRef> FolderLookahead::SubfoldersOf(const DescriptorRef& descriptor, dev_t device,
                                                     const FolderEntries& entries) {
    std::vector<FolderRef> subfolders;
    for (std::string_view name : entries.FolderNames())
        if (!m_skip || !m_skip(name))
            subfolders.push_back(std::make_shared<Folder>(name, descriptor, device));
    return subfolders;
}

void FolderLookahead::Publish(const FolderRef& folder, int fd, const FileIdentity& identity,
                              const FolderEntries& entries) {
    if (entries.FolderNames().empty())
        return;
    const DescriptorRef descriptor = Duplicate(fd);
    if (!descriptor)
        return;  // no descriptor to spare: the walk reads these subfolders itself
    std::vector<FolderRef> subfolders = SubfoldersOf(descriptor, identity.device, entries);
    const std::size_t offered = subfolders.size();
    {
        const std::unique_lock lock(m_mutex);
        if (folder->state == State::GivenUp)
            return;
        Offer(*folder, std::move(subfolders));
        if (m_threads.empty() && !m_paused)
            AddLister(lock);
    }
    WakeListers(offered);
}

void FolderLookahead::WakeListers(std::size_t folders) {
    // One lister for each folder to list: waking them all for every listing
    // costs a tree of many small folders more processor time than the
    // listings themselves once tens of listers wait.
    if (folders >= m_maxListers) {
        m_work.notify_all();
        return;
    }
    for (std::size_t i = 0; i < folders; ++i)
        m_work.notify_one();
}

void FolderLookahead::Offer(Folder& folder, std::vector<FolderRef> subfolders) {
    // The subfolders take the place of the folder listed; those of a folder
    // the walk has just entered come first of all.
    const ToList::iterator at = folder.queued ? folder.place : m_toList.begin();
    for (const FolderRef& subfolder : subfolders) {
        subfolder->place = m_toList.insert(at, subfolder);
        subfolder->queued = true;
    }
    Unqueue(folder);
    folder.subfolders = std::move(subfolders);
    folder.nextSubfolder = 0;
}

void FolderLookahead::Unqueue(Folder& folder) {
    if (folder.queued) {
        m_toList.erase(folder.place);
        folder.queued = false;
    }
}

bool FolderLookahead::RoomAhead() const {
    // Far ahead pays only while listings wait: from the page cache, a few
    // dozen folders ahead keep the walk fed, and more would only hold
    // memory. Listers leave an eighth to the folders the walk enters itself:
    // were they all held by listings far ahead, the walk would read its
    // whole subtree alone, as nothing below it could be offered.
    const std::size_t most =
        SawWaits() ? m_maxDescriptors : std::min(m_maxDescriptors, kMaxDescriptorsWarm);
    return m_descriptors.load(std::memory_order_relaxed) + most / 8 < most &&
           m_heldBytes < kMaxAheadBytes;
}

bool FolderLookahead::Take(const FolderRef& parent, std::string_view name, ListedFolder& folder,
                           FolderRef& child) {
    assert(m_walkThread.IsCurrent());
    child = nullptr;
    if (!parent)
        return false;
    std::unique_lock lock(m_mutex);
    std::vector<FolderRef>& subfolders = parent->subfolders;
    std::size_t index = parent->nextSubfolder;
    while (index < subfolders.size() && !(subfolders[index] && subfolders[index]->name == name))
        ++index;
    if (index == subfolders.size())
        return false;  // a link to a folder, or a name the listing did not give as a folder
    // Subfolders passed over are not entered: what was listed of them is given up.
    for (std::size_t i = parent->nextSubfolder; i < index; ++i) {
        if (subfolders[i])
            Abandon(*subfolders[i]);
        subfolders[i] = nullptr;
    }
    parent->nextSubfolder = index + 1;
    child = std::move(subfolders[index]);  // the walk's from now on

    for (;;) {
        switch (child->state) {
            case State::Listed: {
                m_heldBytes -= child->entries.Bytes();
                folder.entries = std::move(child->entries);
                folder.identity = child->identity;
                folder.attached = std::move(child->attached);
                child->entries = FolderEntries{};
                child->state = State::Walk;
                // The descriptor is the walk's now; while subfolders still to
                // list open theirs in it, the walk gets a copy.
                DescriptorRef descriptor = std::move(child->descriptor);
                folder.fd = descriptor.use_count() == 1
                                ? descriptor->Release()
                                : UniqueFd(::fcntl(descriptor->Get(), F_DUPFD_CLOEXEC, 0));
                if (!folder.fd) {
                    Abandon(*child);
                    child = nullptr;
                    folder = ListedFolder{};
                }
                descriptor.reset();
                lock.unlock();
                m_work.notify_one();
                return static_cast<bool>(folder.fd);
            }
            case State::Listing:
                // Rather than wait, list the next folder to come; not where
                // listings wait for a server: the one the walk needs may
                // come first, and enough listers are under way.
                if (!SawWaits() && RoomAhead()) {
                    if (FolderRef next = NextToList()) {
                        ListUnlocked(next, lock, true);
                        continue;
                    }
                }
                // A huge folder can take long: a stop is not kept waiting.
                if (m_stopRequested()) {
                    child->state = State::GivenUp;
                    return false;
                }
                m_walkWaitsFor = child.get();
                m_listed.wait_for(lock, std::chrono::milliseconds(10));
                m_walkWaitsFor = nullptr;
                continue;
            default:
                Unqueue(*child);
                child->parent.reset();
                child->state = State::Walk;
                lock.unlock();
                m_work.notify_one();
                return false;
        }
    }
}

void FolderLookahead::Leave(const FolderRef& folder) {
    if (!folder)
        return;
    {
        const std::lock_guard lock(m_mutex);
        Abandon(*folder);
    }
    m_work.notify_one();
}

void FolderLookahead::Abandon(Folder& folder) {
    if (folder.state == State::Listed) {
        m_heldBytes -= folder.entries.Bytes();
        folder.entries = FolderEntries{};
        folder.attached.reset();
    }
    folder.descriptor.reset();
    folder.parent.reset();
    Unqueue(folder);
    // One being listed is closed by its lister.
    folder.state = State::GivenUp;
    for (FolderRef& subfolder : folder.subfolders)
        if (subfolder)
            Abandon(*subfolder);
    folder.subfolders.clear();
}

void FolderLookahead::CountListing(bool waited) {
    m_timed.fetch_add(1, std::memory_order_relaxed);
    if (waited)
        m_waits.fetch_add(1, std::memory_order_relaxed);
}

void FolderLookahead::NoteListing(bool waited) {
    const bool before = SawWaits();
    CountListing(waited);
    if (before || !SawWaits())
        return;
    {
        const std::unique_lock lock(m_mutex);
        if (m_threads.empty() && !m_paused && !m_toList.empty())
            AddLister(lock);
    }
    m_work.notify_all();
}

void FolderLookahead::Pause(bool paused) {
    assert(m_walkThread.IsCurrent());
    if (m_paused.load(std::memory_order_relaxed) == paused)
        return;  // only the walk's thread changes it
    {
        const std::unique_lock lock(m_mutex);
        m_paused.store(paused, std::memory_order_relaxed);
        if (!paused && m_threads.empty() && !m_toList.empty())
            AddLister(lock);
    }
    if (!paused)
        m_work.notify_all();
}

void FolderLookahead::AddLister([[maybe_unused]] const std::unique_lock<std::mutex>& lock) {
    assert(lock.owns_lock() && lock.mutex() == &m_mutex);
    if (m_noThreads || m_ending)
        return;
    // No thread to be had: the walk lists every folder itself, as it would alone.
    if (std::optional<std::thread> thread = StartHelperThread(m_seams, [this] { Work(); }))
        m_threads.push_back(std::move(*thread));
    else
        m_noThreads = true;
}

FolderRef FolderLookahead::NextToList() {
    // The first folder in the walk's order that no one lists yet; those being
    // listed keep their places, a few at the front.
    for (auto it = m_toList.begin(); it != m_toList.end();) {
        FolderRef folder = it->lock();
        if (!folder) {
            it = m_toList.erase(it);
            continue;
        }
        if (folder->state == State::Waiting) {
            folder->state = State::Listing;
            m_descriptors.fetch_add(1, std::memory_order_relaxed);  // the one it opens
            return folder;
        }
        ++it;
    }
    return nullptr;
}

bool FolderLookahead::ListUnlocked(const FolderRef& folder, std::unique_lock<std::mutex>& lock,
                                   bool byWalk) {
    assert(lock.owns_lock() && lock.mutex() == &m_mutex);
    DescriptorRef parent = std::move(folder->parent);
    lock.unlock();
    bool waited = false;
    ListedFolder listed;
    DescriptorRef descriptor;
    bool reserved = true;  // the descriptor counted since NextToList, until one holds it
    std::vector<FolderRef> subfolders;
    std::shared_ptr<void> attached;
    try {
        WaitMeter wait = WaitMeter::ForListings();
        wait.Resume();
        m_seams.BeforeOpen(OpenPurpose::ListAhead, folder->name);
        const bool done = ListFolder(parent->Get(), *folder, listed, [&] {
            return m_stop.load(std::memory_order_relaxed) || (byWalk && m_stopRequested());
        });
        parent.reset();
        waited = wait.EndWaited();
        if (done) {
            descriptor = std::make_shared<Descriptor>(std::move(listed.fd), m_descriptors);
            reserved = false;
            Note(listed.entries);
            if (m_onListed)
                attached = m_onListed(descriptor->Get(), listed.entries);
            if (PaysAhead())
                subfolders = SubfoldersOf(descriptor, listed.identity.device, listed.entries);
        }
    } catch (...) {
        // Out of memory: the folder is left to the walk, nothing held.
        listed.fd.reset();
        subfolders.clear();
        descriptor.reset();
        attached.reset();
    }
    CountListing(waited);
    if (reserved)
        m_descriptors.fetch_sub(1, std::memory_order_relaxed);
    lock.lock();
    // The lister that listed it goes on with the next folder itself; others
    // are woken for the rest of the subfolders, and for the descriptor that
    // a listing declined gives back.
    std::size_t toWake = 0;
    if (folder->state == State::Listing && descriptor) {
        toWake = subfolders.empty() ? 0 : subfolders.size() - (byWalk ? 0 : 1);
        m_heldBytes += listed.entries.Bytes();
        folder->descriptor = std::move(descriptor);
        folder->identity = listed.identity;
        folder->entries = std::move(listed.entries);
        folder->attached = std::move(attached);
        folder->state = State::Listed;
        Offer(*folder, std::move(subfolders));
    } else {
        Unqueue(*folder);
        if (folder->state == State::Listing)
            folder->state = State::Declined;  // left to the walk
        toWake = byWalk ? 1 : 0;
    }
    // Given up meanwhile: its descriptor and subfolders go with these.
    subfolders.clear();
    descriptor.reset();
    attached.reset();
    if (folder.get() == m_walkWaitsFor)
        m_listed.notify_one();
    WakeListers(toWake);
    return waited;
}

void FolderLookahead::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        FolderRef next;
        m_work.wait(lock, [&] {
            return m_ending || (!m_paused && RoomAhead() && (next = NextToList()) != nullptr);
        });
        if (m_ending)
            return;
        // A listing that waited for a disk or a server: one more lister keeps
        // another request in flight. Warm, one lister beside the walk does best.
        if (ListUnlocked(next, lock, false) && m_threads.size() < m_maxListers)
            AddLister(lock);
    }
}

}  // namespace sorvane
