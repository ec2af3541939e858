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
#include "platform/fs/usable_processors.h"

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
    Folder(std::string_view folderName, DescriptorRef above, dev_t aboveDevice,
           std::string folderPath = {})
        : name(folderName),
          path(std::move(folderPath)),
          device(aboveDevice),
          parent(std::move(above)) {}
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Set before the folder is shared, never changed after.
    const std::string name;
    const std::string path;  // as the walk names it, where entries are prepared
    const dev_t device;      // the folder above's: a folder on another device is left to the walk

    // Guarded by the lookahead's mutex.
    DescriptorRef parent;  // while Waiting: the folder above, open, to open this one in
    State state = State::Waiting;
    DescriptorRef descriptor;                   // while Listed: this folder, open
    FileIdentity identity;                      // while Listed
    FolderEntries entries;                      // while Listed
    std::shared_ptr<void> attached;             // while Listed: what the listed hook made
    std::unique_ptr<PreparedEntries> prepared;  // while Listed, where entries are prepared
    std::vector<FolderRef> subfolders;          // in listing order; null once taken or given up
    std::size_t nextSubfolder = 0;              // the first one the walk has not come to
    bool queued = false;                        // in the list to list, at `place`
    std::list<std::weak_ptr<Folder>>::iterator place;
};

// What a listing outside the lookahead's mutex gave, settled under it.
struct FolderLookahead::Listing {
    ListedFolder listed;
    std::unique_ptr<PreparedEntries> prepared;
    DescriptorRef descriptor;  // the folder, open, where it was listed
    std::vector<FolderRef> subfolders;
    std::shared_ptr<void> attached;
    bool waited = false;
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

FolderLookahead::FolderLookahead(HelperPool& helpers, std::size_t maxListers,
                                 std::size_t maxDescriptors, std::function<bool()> stopRequested,
                                 const WalkSeams& seams, bool expectWaits)
    : m_helpers(helpers),
      m_maxListers(maxListers),
      m_maxDescriptors(maxDescriptors),
      m_stopRequested(std::move(stopRequested)),
      m_seams(seams),
      m_warmListers(std::max<std::size_t>(UsableProcessors(), 2) - 1),
      m_expectWaits(expectWaits) {}

FolderLookahead::~FolderLookahead() {
    {
        const MutexLock lock(m_mutex);
        m_ending.store(true, std::memory_order_seq_cst);
        m_stop.store(true, std::memory_order_relaxed);
    }
    // Once detached, no helper lists any more: a listing under way ends at
    // its next read.
    if (m_attached)
        m_helpers.Detach(*this);
}

FolderRef FolderLookahead::Begin(int fd, const FileIdentity& identity, const FolderEntries& entries,
                                 const std::string& path) {
    auto root = std::make_shared<Folder>(std::string_view(), nullptr, identity.device,
                                         m_prepare ? path : std::string());
    root->state = State::Walk;
    Note(entries);
    Publish(root, fd, identity, entries);
    return root;
}

FolderRef FolderLookahead::Entered(const FolderRef& /*parent*/, FolderRef child,
                                   std::string_view name, int fd, const FileIdentity& identity,
                                   const FolderEntries& entries, const std::string& path) {
    Note(entries);
    if (m_outrun.load(std::memory_order_relaxed) && ++m_readAlone >= m_retryAfter) {
        m_readAlone = 0;
        m_outrun.store(false, std::memory_order_relaxed);
    }
    if (!PaysAhead())
        return nullptr;  // this folder's subtree is left to the walk
    if (!child) {
        // Reached through a link, or read again by the walk: its subfolders
        // are opened in the walk's own descriptor of it, the link resolved
        // once, as the walk resolved it.
        child = std::make_shared<Folder>(name, nullptr, identity.device,
                                         m_prepare ? path : std::string());
        child->state = State::Walk;
    }
    Publish(child, fd, identity, entries);
    return child;
}

void FolderLookahead::NoteReadAlone(std::chrono::nanoseconds took) {
    // A mean over the recent folders: the older ones count half at every
    // thousand.
    if (++m_aloneCount > 1024) {
        m_aloneCount /= 2;
        m_aloneNs /= 2;
    }
    m_aloneNs += took;
}

void FolderLookahead::JudgeTake(bool listed, std::chrono::nanoseconds took) {
    if (!m_prepare)
        return;
    ++m_judgedTakes;
    if (listed) {
        ++m_listedTakes;
        m_takenNs += took;
    }
    if (m_judgedTakes < kTakesJudged)
        return;
    // Most folders the walk came to were not listed yet: the listers, short
    // of processors, do not keep ahead. Or taking a folder listed ahead cost
    // the walk more than reading one itself: the listers, put aside by other
    // work while they hold the lookahead's lock, hold the walk up. Either
    // way the walk reads on alone for a while before listing ahead is tried
    // again, and for twice as long each time it does not pay.
    const bool outrun = m_listedTakes * 2 < m_judgedTakes;
    const bool slower = m_aloneCount >= kAloneToJudge && m_listedTakes > 0 &&
                        m_takenNs / m_listedTakes > m_aloneNs / m_aloneCount;
    if (outrun || slower) {
        m_outrun.store(true, std::memory_order_relaxed);
        m_retryAfter = std::min(m_retryAfter * 2, kMostReadAlone);
    }
    m_judgedTakes = 0;
    m_listedTakes = 0;
    m_takenNs = {};
}

void FolderLookahead::Note(const FolderEntries& entries) {
    m_seenFolders.fetch_add(1, std::memory_order_relaxed);
    m_seenBytes.fetch_add(entries.Bytes(), std::memory_order_relaxed);
}

bool FolderLookahead::PaysAhead() const {
    // Where the entries are prepared on the helper too, the hand-over buys
    // their examining as well: it pays for small folders too, as long as the
    // listers keep ahead of the walk.
    if (m_prepare)
        return !m_outrun.load(std::memory_order_relaxed) || SawWaits();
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
                                                     const std::string& path,
                                                     const FolderEntries& entries) {
    std::vector<FolderRef> subfolders;
    for (std::string_view name : entries.FolderNames()) {
        if (m_skip && m_skip(name))
            continue;
        std::string subfolderPath;
        if (m_prepare)
            subfolderPath.append(path).append(name).push_back('/');
        subfolders.push_back(
            std::make_shared<Folder>(name, descriptor, device, std::move(subfolderPath)));
    }
    return subfolders;
}

void FolderLookahead::Publish(const FolderRef& folder, int fd, const FileIdentity& identity,
                              const FolderEntries& entries) {
    if (entries.FolderNames().empty())
        return;
    const DescriptorRef descriptor = Duplicate(fd);
    if (!descriptor)
        return;  // no descriptor to spare: the walk reads these subfolders itself
    std::vector<FolderRef> subfolders =
        SubfoldersOf(descriptor, identity.device, folder->path, entries);
    {
        const MutexLock lock(m_mutex);
        if (folder->state == State::GivenUp)
            return;
        Offer(*folder, std::move(subfolders));
    }
    CallHelpers();
}

void FolderLookahead::CallHelpers() {
    assert(m_walkThread.IsCurrent());
    if (m_paused.load(std::memory_order_relaxed))
        return;
    if (!m_attached) {
        m_helpers.Attach(*this);
        m_attached = true;
    }
    StartListers();
    CallHelper();
}

void FolderLookahead::StartListers() {
    // As many helpers as listers may work at once, started all at once:
    // the listers allowed grow only while listings wait or the walk does.
    if (const std::size_t limit = m_listerLimit.load(std::memory_order_relaxed);
        m_helpers.Threads() < limit)
        m_helpers.Reserve(limit);
}

void FolderLookahead::CallHelper() {
    if (WorthWaking())
        m_helpers.Offer();
}

bool FolderLookahead::AddLister(std::size_t most) {
    // Warm, more listers than processors beside the walk's would only take
    // turns with it.
    if (SawWaits())
        most = m_maxListers;
    std::size_t limit = m_listerLimit.load(std::memory_order_relaxed);
    while (limit < std::min(most, m_maxListers))
        if (m_listerLimit.compare_exchange_weak(limit, limit + 1, std::memory_order_relaxed))
            return true;
    return false;
}

void FolderLookahead::Offer(Folder& folder, std::vector<FolderRef> subfolders) {
    // The subfolders take the place of the folder listed; those of a folder
    // the walk has just entered come first of all.
    const ToList::iterator at = folder.queued ? folder.place : m_toList.begin();
    for (const FolderRef& subfolder : subfolders) {
        subfolder->place = m_toList.insert(at, subfolder);
        subfolder->queued = true;
    }
    m_waitingFolders.store(m_waitingFolders.load(std::memory_order_relaxed) + subfolders.size(),
                           std::memory_order_seq_cst);
    Unqueue(folder);
    folder.subfolders = std::move(subfolders);
    folder.nextSubfolder = 0;
}

void FolderLookahead::Unqueue(Folder& folder) {
    if (!folder.queued)
        return;
    m_toList.erase(folder.place);
    folder.queued = false;
    if (const std::size_t waiting = m_waitingFolders.load(std::memory_order_relaxed);
        folder.state == State::Waiting && waiting > 0)
        m_waitingFolders.store(waiting - 1, std::memory_order_seq_cst);
}

bool FolderLookahead::RoomAhead(std::size_t folders) const {
    // Far ahead pays only while listings wait: from the page cache, a few
    // dozen folders ahead keep the walk fed, and more would only hold
    // memory. Listers leave an eighth to the folders the walk enters itself:
    // were they all held by listings far ahead, the walk would read its
    // whole subtree alone, as nothing below it could be offered.
    const std::size_t most =
        SawWaits() ? m_maxDescriptors : std::min(m_maxDescriptors, kMaxDescriptorsWarm);
    // Under a tight budget, a batch is at most half of what may be ahead.
    folders = std::min(folders, std::max<std::size_t>(1, (most - most / 8) / 2));
    return m_descriptors.load(std::memory_order_relaxed) + most / 8 + folders <= most &&
           m_heldBytes.load(std::memory_order_relaxed) < kMaxAheadBytes;
}

bool FolderLookahead::Take(const FolderRef& parent, std::string_view name, ListedFolder& folder,
                           FolderRef& child) {
    assert(m_walkThread.IsCurrent());
    child = nullptr;
    if (!parent)
        return false;
    const auto start = std::chrono::steady_clock::now();
    // Listers added while listings waited get their helpers here: only the
    // walk's thread starts them.
    if (m_attached)
        StartListers();
    MutexLock lock(m_mutex);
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
    bool raised = false;
    bool listedOther = false;
    bool waitedBriefly = false;

    for (;;) {
        switch (child->state) {
            case State::Listed: {
                m_heldBytes.fetch_sub(
                    child->entries.Bytes() + (child->prepared ? child->prepared->Bytes() : 0),
                    std::memory_order_relaxed);
                folder.entries = std::move(child->entries);
                folder.prepared = std::move(child->prepared);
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
                lock.Unlock();
                JudgeTake(true, std::chrono::steady_clock::now() - start);
                // Room came free: a lister at work sees it; one is woken only
                // when none is.
                if (m_busyListers.load(std::memory_order_relaxed) == 0)
                    CallHelper();
                return static_cast<bool>(folder.fd);
            }
            case State::Listing:
                // The listers do not keep up with the walk: where the walk's
                // work was prepared for it, one more pays.
                if (!raised && m_prepare && AddLister(m_warmListers)) {
                    raised = true;
                    lock.Unlock();
                    CallHelpers();
                    lock.Lock();
                    continue;
                }
                if (!SawWaits()) {
                    // Rather than wait, list the next folder to come, once.
                    if (!listedOther && RoomAhead()) {
                        if (FolderRef next = NextToList()) {
                            listedOther = true;
                            DescriptorRef above = std::move(next->parent);
                            lock.Unlock();
                            Listing listing = ListOutside(*next, std::move(above), true);
                            lock.Lock();
                            Settle(next, listing);
                            lock.Unlock();
                            CallHelper();  // for the subfolders it gave
                            lock.Lock();
                            continue;
                        }
                    }
                    // A listing from the page cache ends within a moment;
                    // one that does not has a lister held off by the
                    // processors' other work, and the walk reads the folder
                    // itself: what the lister lists of it is dropped. Not
                    // where listings wait for a server: the request under
                    // way answers first.
                    if (!waitedBriefly) {
                        waitedBriefly = true;
                        m_walkWaitsFor = child.get();
                        lock.WaitFor(m_listed, kListingHeldOff);
                        m_walkWaitsFor = nullptr;
                        continue;
                    }
                    Unqueue(*child);
                    child->state = State::Walk;
                    lock.Unlock();
                    JudgeTake(false);
                    CallHelpers();
                    return false;
                }
                // A huge folder can take long: a stop is not kept waiting.
                if (m_stopRequested()) {
                    child->state = State::GivenUp;
                    return false;
                }
                if (m_attached)
                    StartListers();
                m_walkWaitsFor = child.get();
                lock.WaitFor(m_listed, std::chrono::milliseconds(10));
                m_walkWaitsFor = nullptr;
                continue;
            default: {
                const bool behind = child->state == State::Waiting;
                Unqueue(*child);
                child->parent.reset();
                child->state = State::Walk;
                lock.Unlock();
                if (behind) {
                    JudgeTake(false);
                    if (m_prepare)
                        AddLister(m_warmListers);
                }
                CallHelpers();
                return false;
            }
        }
    }
}

void FolderLookahead::Leave(const FolderRef& folder) {
    if (!folder)
        return;
    // A folder the walk took or read, all of whose subfolders it has come
    // to, holds nothing of the lookahead's: only the walk changes such a
    // folder, so it is seen without the lock that the listers contend for.
    if (folder->state == State::Walk && !folder->queued &&
        folder->nextSubfolder >= folder->subfolders.size())
        return;
    {
        const MutexLock lock(m_mutex);
        Abandon(*folder);
    }
    CallHelper();  // descriptors may have come free
}

void FolderLookahead::Abandon(Folder& folder) {
    if (folder.state == State::Listed) {
        m_heldBytes.fetch_sub(
            folder.entries.Bytes() + (folder.prepared ? folder.prepared->Bytes() : 0),
            std::memory_order_relaxed);
        folder.entries = FolderEntries{};
        folder.attached.reset();
        folder.prepared.reset();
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
    if (!before && SawWaits())
        CallHelpers();
}

void FolderLookahead::Pause(bool paused) {
    assert(m_walkThread.IsCurrent());
    if (m_paused.load(std::memory_order_relaxed) == paused)
        return;  // only the walk's thread changes it
    {
        const MutexLock lock(m_mutex);
        m_paused.store(paused, std::memory_order_seq_cst);
    }
    if (!paused)
        CallHelpers();
}

bool FolderLookahead::WorthWaking() const {
    return m_waitingFolders.load(std::memory_order_seq_cst) > 0 &&
           !m_ending.load(std::memory_order_relaxed) && !m_paused.load(std::memory_order_relaxed) &&
           m_busyListers.load(std::memory_order_relaxed) <
               m_listerLimit.load(std::memory_order_relaxed) &&
           RoomAhead(kFoldersToWakeFor * (m_busyListers.load(std::memory_order_relaxed) + 1));
}

bool FolderLookahead::Run(std::size_t /*helper*/) {
    MutexLock lock(m_mutex);
    if (m_listers >= m_listerLimit.load(std::memory_order_relaxed))
        return false;
    m_busyListers.store(++m_listers, std::memory_order_relaxed);
    bool ran = false;
    while (!m_ending.load(std::memory_order_relaxed) && !m_paused.load(std::memory_order_relaxed) &&
           RoomAhead()) {
        FolderRef next = NextToList();
        if (!next)
            break;
        ran = true;
        // A listing that waited for a disk or a server: one more lister
        // keeps another request in flight. Warm, one lister does best
        // unless the walk's work is prepared on the helpers.
        DescriptorRef above = std::move(next->parent);
        lock.Unlock();
        Listing listing = ListOutside(*next, std::move(above), false);
        lock.Lock();
        if (Settle(next, listing) && AddLister(m_maxListers)) {
            lock.Unlock();
            CallHelper();
            lock.Lock();
        }
    }
    m_busyListers.store(--m_listers, std::memory_order_relaxed);
    return ran;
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
            if (const std::size_t waiting = m_waitingFolders.load(std::memory_order_relaxed);
                waiting > 0)
                m_waitingFolders.store(waiting - 1, std::memory_order_seq_cst);
            return folder;
        }
        ++it;
    }
    // None waits: a folder dropped while queued is counted no more.
    m_waitingFolders.store(0, std::memory_order_seq_cst);
    return nullptr;
}

FolderLookahead::Listing FolderLookahead::ListOutside(const Folder& folder, DescriptorRef parent,
                                                      bool byWalk) {
    // More folders to list: another helper takes the next meanwhile.
    if (!byWalk)
        CallHelper();
    Listing listing;
    bool reserved = true;  // the descriptor counted since NextToList, until one holds it
    try {
        WaitMeter wait = WaitMeter::ForListings();
        wait.Resume();
        m_seams.BeforeOpen(OpenPurpose::ListAhead, folder.name);
        const auto stop = [&] {
            return m_stop.load(std::memory_order_relaxed) || (byWalk && m_stopRequested());
        };
        ListedFolder& listed = listing.listed;
        const bool done = ListFolder(parent->Get(), folder, listed, stop);
        parent.reset();
        listing.waited = wait.EndWaited();
        if (done) {
            listing.descriptor = std::make_shared<Descriptor>(std::move(listed.fd), m_descriptors);
            reserved = false;
            const int fd = listing.descriptor->Get();
            Note(listed.entries);
            if (m_onListed)
                listing.attached = m_onListed(fd, listed.entries);
            if (m_prepare)
                listing.prepared = m_prepare(fd, folder.path, listed.entries, stop);
            if (PaysAhead() && !listed.entries.FolderNames().empty()) {
                // The subfolders are opened in a copy of their own, made here
                // rather than by the walk as it takes the folder.
                DescriptorRef above = Duplicate(fd);
                listing.subfolders =
                    SubfoldersOf(above ? above : listing.descriptor, listed.identity.device,
                                 folder.path, listed.entries);
            }
        }
    } catch (...) {
        // Out of memory: the folder is left to the walk, nothing held.
        listing.listed.fd.reset();
        listing.prepared.reset();
        listing.subfolders.clear();
        listing.descriptor.reset();
        listing.attached.reset();
    }
    CountListing(listing.waited);
    if (reserved)
        m_descriptors.fetch_sub(1, std::memory_order_relaxed);
    return listing;
}

bool FolderLookahead::Settle(const FolderRef& folder, Listing& listing) {
    if (folder->state == State::Listing && listing.descriptor) {
        m_heldBytes.fetch_add(
            listing.listed.entries.Bytes() + (listing.prepared ? listing.prepared->Bytes() : 0),
            std::memory_order_relaxed);
        folder->descriptor = std::move(listing.descriptor);
        folder->identity = listing.listed.identity;
        folder->entries = std::move(listing.listed.entries);
        folder->attached = std::move(listing.attached);
        folder->prepared = std::move(listing.prepared);
        folder->state = State::Listed;
        Offer(*folder, std::move(listing.subfolders));
    } else {
        Unqueue(*folder);
        if (folder->state == State::Listing)
            folder->state = State::Declined;  // left to the walk
    }
    // Given up meanwhile: its descriptor and subfolders go with these.
    listing.subfolders.clear();
    listing.descriptor.reset();
    listing.attached.reset();
    listing.prepared.reset();
    if (folder.get() == m_walkWaitsFor)
        m_listed.notify_one();
    return listing.waited;
}

}  // namespace sorvane
