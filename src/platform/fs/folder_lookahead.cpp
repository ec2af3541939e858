#include "platform/fs/folder_lookahead.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>

namespace sorvane {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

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

// The location's folder, kept open for as long as a folder below it may be
// listed: folders are opened through their path below it.
struct FolderLookahead::Location {
    explicit Location(int descriptor) : fd(descriptor) {}
    ~Location() { ::close(fd); }
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;
    const int fd;
};

class FolderLookahead::Folder {
public:
    Folder(std::shared_ptr<const Location> in, std::string below, std::size_t nameAt,
           dev_t parentDevice)
        : location(std::move(in)),
          path(std::move(below)),
          nameStart(nameAt),
          device(parentDevice) {}
    ~Folder() {
        if (listed.fd >= 0)
            ::close(listed.fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string_view Name() const {
        return std::string_view(path).substr(nameStart, path.size() - 1 - nameStart);
    }

    // Set before the folder is shared, never changed after.
    const std::shared_ptr<const Location> location;
    const std::string path;  // below the location, each name followed by "/"
    const std::size_t nameStart;
    const dev_t device;  // the folder above's: a folder on another device is left to the walk

    // Guarded by the lookahead's mutex.
    State state = State::Waiting;
    ListedFolder listed;                // while Listed
    std::vector<FolderRef> subfolders;  // in listing order; null once taken or given up
    std::size_t nextSubfolder = 0;      // the first one the walk has not come to
};

namespace {

using Folder = FolderLookahead::Folder;
using FolderRef = FolderLookahead::FolderRef;

// The subfolders of `parent` (on `device`) as its listing names them. None
// when their paths could reach PATH_MAX: the walk reads such deep folders itself.
std::vector<FolderRef> SubfoldersOf(const FolderRef& parent, dev_t device,
                                    const FolderEntries& entries) {
    std::vector<FolderRef> subfolders;
    if (parent->path.size() + NAME_MAX + 2 >= PATH_MAX)
        return subfolders;
    for (std::string_view name : entries.FolderNames()) {
        std::string path;
        path.reserve(parent->path.size() + name.size() + 1);
        path.append(parent->path).append(name).push_back('/');
        subfolders.push_back(std::make_shared<Folder>(parent->location, std::move(path),
                                                      parent->path.size(), device));
    }
    return subfolders;
}

// The blocks this thread has read from disk so far.
long BlocksRead() {
    struct rusage usage {};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_inblock;
}

// Opens and lists `folder` into `listed`. False, with nothing held, when it
// cannot, lies on another device than the folder above, or `stop` comes first.
template <typename Stop>
bool ListFolder(const Folder& folder, ListedFolder& listed, const Stop& stop) {
    const int fd = ::openat(folder.location->fd, folder.path.c_str(), kFolderFlags);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != folder.device) {
        ::close(fd);
        return false;
    }
    for (;;) {
        if (stop()) {
            ::close(fd);
            return false;
        }
        switch (listed.entries.ReadMore(fd)) {
            case ListingRead::More:
                break;
            case ListingRead::End:
                listed.fd = fd;
                listed.identity = {st.st_dev, st.st_ino};
                return true;
            case ListingRead::Failed:
                // The walk reads it again and reports what fails.
                ::close(fd);
                return false;
        }
    }
}

}  // namespace

FolderLookahead::FolderLookahead(std::size_t maxListers, std::size_t maxAhead,
                                 std::function<bool()> stopRequested)
    : m_maxListers(maxListers), m_maxAhead(maxAhead), m_stopRequested(std::move(stopRequested)) {}

FolderLookahead::~FolderLookahead() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        m_stop.store(true, std::memory_order_relaxed);
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

FolderRef FolderLookahead::Begin(int fd, const FileIdentity& identity,
                                 const FolderEntries& entries) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return nullptr;
    auto root = std::make_shared<Folder>(std::make_shared<const Location>(copy), std::string(), 0,
                                         identity.device);
    root->state = State::Walk;
    Note(entries);
    Publish(root, identity, entries);
    return root;
}

FolderRef FolderLookahead::Entered(const FolderRef& parent, FolderRef child, std::string_view name,
                                   const FileIdentity& identity, const FolderEntries& entries) {
    Note(entries);
    if (!PaysAhead())
        return nullptr;  // this folder's subtree is left to the walk
    if (!child) {
        // Reached through a link: not known from the listing.
        if (!parent || parent->path.size() + name.size() + 1 >= PATH_MAX)
            return nullptr;
        std::string path(parent->path);
        path.append(name).push_back('/');
        // Read by the walk, never by a lister: the device it checks is its own.
        child = std::make_shared<Folder>(parent->location, std::move(path), parent->path.size(),
                                         identity.device);
        child->state = State::Walk;
    }
    Publish(child, identity, entries);
    return child;
}

void FolderLookahead::Note(const FolderEntries& entries) {
    m_seenFolders.fetch_add(1, std::memory_order_relaxed);
    m_seenBytes.fetch_add(entries.Bytes(), std::memory_order_relaxed);
}

bool FolderLookahead::PaysAhead() const {
    const std::size_t folders = m_seenFolders.load(std::memory_order_relaxed);
    return folders < kJudgeAfterFolders || m_sawDisk.load(std::memory_order_relaxed) ||
           m_seenBytes.load(std::memory_order_relaxed) / folders >= kMinMeanBytes;
}

void FolderLookahead::Publish(const FolderRef& folder, const FileIdentity& identity,
                              const FolderEntries& entries) {
    std::vector<FolderRef> subfolders = SubfoldersOf(folder, identity.device, entries);
    if (subfolders.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (folder->state == State::GivenUp)
            return;
        Offer(*folder, std::move(subfolders));
        if (m_threads.empty() && !m_paused)
            m_threads.emplace_back(&FolderLookahead::Work, this);
    }
    m_work.notify_all();
}

void FolderLookahead::Offer(Folder& folder, std::vector<FolderRef> subfolders) {
    // The first subfolder on top: the walk enters it first.
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
        m_toList.push_back(*it);
    folder.subfolders = std::move(subfolders);
    folder.nextSubfolder = 0;
}

bool FolderLookahead::Take(const FolderRef& parent, std::string_view name, ListedFolder& folder,
                           FolderRef& child) {
    child = nullptr;
    if (!parent)
        return false;
    std::unique_lock lock(m_mutex);
    std::vector<FolderRef>& subfolders = parent->subfolders;
    std::size_t index = parent->nextSubfolder;
    while (index < subfolders.size() && !(subfolders[index] && subfolders[index]->Name() == name))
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
                m_heldBytes -= child->listed.entries.Bytes();
                folder = std::move(child->listed);
                child->listed = ListedFolder{};
                child->state = State::Walk;
                --m_held;
                lock.unlock();
                m_work.notify_one();
                // A folder removed after it was listed is read again, as the
                // walk alone would have read it: gone, or another folder in its place.
                struct stat st {};
                if (::fstat(folder.fd, &st) == 0 && st.st_nlink > 0)
                    return true;
                ::close(folder.fd);
                folder = ListedFolder{};
                lock.lock();
                for (FolderRef& subfolder : child->subfolders)
                    if (subfolder)
                        Abandon(*subfolder);
                child->subfolders.clear();
                return false;
            }
            case State::Listing:
                // Rather than wait, list the next folder to come.
                if (RoomAhead()) {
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
                m_listed.wait_for(lock, std::chrono::milliseconds(10));
                continue;
            default:
                child->state = State::Walk;
                return false;
        }
    }
}

void FolderLookahead::Leave(const FolderRef& folder) {
    if (!folder)
        return;
    const std::lock_guard lock(m_mutex);
    Abandon(*folder);
}

void FolderLookahead::Abandon(Folder& folder) {
    if (folder.state == State::Listed) {
        m_heldBytes -= folder.listed.entries.Bytes();
        ::close(folder.listed.fd);
        folder.listed = ListedFolder{};
        --m_held;
    }
    // One being listed is closed by its lister.
    folder.state = State::GivenUp;
    for (FolderRef& subfolder : folder.subfolders)
        if (subfolder)
            Abandon(*subfolder);
    folder.subfolders.clear();
}

void FolderLookahead::Pause(bool paused) {
    if (m_paused.load(std::memory_order_relaxed) == paused)
        return;  // only the walk's thread changes it
    {
        const std::lock_guard lock(m_mutex);
        m_paused.store(paused, std::memory_order_relaxed);
        if (!paused && m_threads.empty() && !m_toList.empty())
            m_threads.emplace_back(&FolderLookahead::Work, this);
    }
    if (!paused)
        m_work.notify_all();
}

FolderRef FolderLookahead::NextToList() {
    while (!m_toList.empty()) {
        FolderRef folder = m_toList.back().lock();
        m_toList.pop_back();
        if (folder && folder->state == State::Waiting) {
            folder->state = State::Listing;
            ++m_held;
            return folder;
        }
    }
    return nullptr;
}

bool FolderLookahead::ListUnlocked(const FolderRef& folder, std::unique_lock<std::mutex>& lock,
                                   bool byWalk) {
    // Whether the listing waits for the disk matters while listers may be added.
    const bool watchDisk = !byWalk && m_threads.size() < m_maxListers;
    lock.unlock();
    const long blocksBefore = watchDisk ? BlocksRead() : 0;
    ListedFolder listed;
    const bool done = ListFolder(*folder, listed, [&] {
        return m_stop.load(std::memory_order_relaxed) || (byWalk && m_stopRequested());
    });
    const bool fromDisk = watchDisk && BlocksRead() > blocksBefore;
    if (fromDisk)
        m_sawDisk.store(true, std::memory_order_relaxed);
    std::vector<FolderRef> subfolders;
    if (done) {
        Note(listed.entries);
        if (PaysAhead())
            subfolders = SubfoldersOf(folder, listed.identity.device, listed.entries);
    }
    lock.lock();
    if (folder->state != State::Listing || !done) {
        // Given up meanwhile, or left to the walk.
        if (folder->state == State::Listing)
            folder->state = State::Declined;
        if (listed.fd >= 0)
            ::close(listed.fd);
        --m_held;
    } else {
        m_heldBytes += listed.entries.Bytes();
        folder->listed = std::move(listed);
        folder->state = State::Listed;
        Offer(*folder, std::move(subfolders));
    }
    m_listed.notify_all();
    m_work.notify_all();
    return fromDisk;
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
        // A listing that waited for the disk: one more lister keeps another
        // read in flight. Warm, one lister beside the walk does best.
        if (ListUnlocked(next, lock, false) && m_threads.size() < m_maxListers && !m_ending)
            m_threads.emplace_back(&FolderLookahead::Work, this);
    }
}

}  // namespace sorvane
