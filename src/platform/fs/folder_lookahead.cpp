#include "platform/fs/folder_lookahead.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sorvane {

namespace {

void ReadFolder(int parentFd, const std::string& name, ListedFolder& folder,
                const std::atomic<bool>& stop) {
    folder.fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (folder.fd < 0 || ::fstat(folder.fd, &st) != 0) {
        folder.error = errno;
        if (folder.fd >= 0)
            ::close(folder.fd);
        folder.fd = -1;
        return;
    }
    folder.identity = {st.st_dev, st.st_ino};
    while (!stop.load(std::memory_order_relaxed)) {
        const ListingRead read = folder.entries.ReadMore(folder.fd);
        if (read == ListingRead::End)
            return;
        if (read == ListingRead::Failed) {
            folder.listError = folder.entries.Error();
            return;
        }
    }
}

std::size_t DescriptorShare() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < 160)
        return 0;
    return std::min<rlim_t>(32, (limit.rlim_cur - 128) / 4);
}

}  // namespace

FolderLookahead::FolderLookahead() : m_maxHeld(DescriptorShare()) {}

FolderLookahead::~FolderLookahead() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        m_stop.store(true);
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    for (Batch& batch : m_batches)
        CloseBatch(batch);
}

std::uint64_t FolderLookahead::Request(int parentFd, std::vector<std::string> names) {
    std::unique_lock lock(m_mutex);
    if (names.empty() || m_held >= m_maxHeld)
        return 0;
    const int copy = ::fcntl(parentFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return 0;
    ++m_held;
    Batch& batch = m_batches.emplace_back();
    batch.number = ++m_lastNumber;
    batch.parentFd = copy;
    for (std::string& name : names)
        batch.items.push_back({std::move(name), State::Waiting, {}});
    if (!m_thread.joinable())
        m_thread = std::thread(&FolderLookahead::Work, this);
    lock.unlock();
    m_changed.notify_all();
    return batch.number;
}

FolderLookahead::Batch* FolderLookahead::Find(std::uint64_t number) {
    for (Batch& batch : m_batches)
        if (batch.number == number)
            return &batch;
    return nullptr;
}

bool FolderLookahead::Take(std::uint64_t request, std::string_view name, ListedFolder& folder) {
    std::unique_lock lock(m_mutex);
    Batch* batch = Find(request);
    if (!batch)
        return false;
    const auto found =
        std::find_if(batch->items.begin() + static_cast<std::ptrdiff_t>(batch->next),
                     batch->items.end(), [&](const Item& item) { return item.name == name; });
    if (found == batch->items.end())
        return false;  // not asked for: a link, or the first subfolder
    // Folders passed over (gone before the walk reached them) are given up.
    for (auto it = batch->items.begin() + static_cast<std::ptrdiff_t>(batch->next); it != found;
         ++it) {
        if (it->state == State::Ready && it->folder.fd >= 0) {
            ::close(it->folder.fd);
            --m_held;
        }
        it->state = State::Taken;
    }
    batch->next = static_cast<std::size_t>(found - batch->items.begin()) + 1;
    Item& item = *found;
    if (item.state != State::Ready) {
        item.state = State::Taken;  // not read yet: quicker read here than waited for
        return false;
    }
    item.state = State::Taken;
    folder = std::move(item.folder);
    if (folder.fd >= 0)
        --m_held;
    lock.unlock();
    m_changed.notify_all();  // a descriptor came free
    return true;
}

void FolderLookahead::Drop(std::uint64_t request) {
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_batches.begin(); it != m_batches.end(); ++it) {
            if (it->number != request)
                continue;
            // A batch being read from stays with the thread, which ends it when done.
            if (it->busy) {
                it->dropped = true;
            } else {
                CloseBatch(*it);
                m_batches.erase(it);
            }
            break;
        }
    }
    m_changed.notify_all();
}

void FolderLookahead::CloseBatch(Batch& batch) {
    for (Item& item : batch.items) {
        if (item.state == State::Ready && item.folder.fd >= 0) {
            ::close(item.folder.fd);
            --m_held;
        }
        item.state = State::Taken;
    }
    if (batch.parentFd >= 0) {
        ::close(batch.parentFd);
        --m_held;
        batch.parentFd = -1;
    }
}

bool FolderLookahead::NextWork(Batch*& batch, std::size_t& index) {
    for (auto it = m_batches.rbegin(); it != m_batches.rend(); ++it) {
        if (it->dropped)
            continue;
        for (std::size_t i = it->next; i < it->items.size(); ++i) {
            if (it->items[i].state == State::Waiting) {
                batch = &*it;
                index = i;
                return true;
            }
        }
    }
    return false;
}

void FolderLookahead::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        Batch* batch = nullptr;
        std::size_t index = 0;
        m_changed.wait(lock,
                       [&] { return m_ending || (m_held < m_maxHeld && NextWork(batch, index)); });
        if (m_ending)
            return;
        batch->items[index].state = State::Reading;
        batch->busy = true;
        const int parentFd = batch->parentFd;
        const std::string name = batch->items[index].name;
        ++m_held;  // counted before the open, so the limit holds meanwhile
        lock.unlock();
        ListedFolder folder;
        ReadFolder(parentFd, name, folder, m_stop);
        lock.lock();
        // The batch stays in place while busy.
        batch->busy = false;
        Item& item = batch->items[index];
        if (item.state == State::Reading && !batch->dropped) {
            item.folder = std::move(folder);
            item.state = State::Ready;
            if (item.folder.fd < 0)
                --m_held;
        } else {
            // The walk read it itself meanwhile, or left its parent.
            if (folder.fd >= 0)
                ::close(folder.fd);
            --m_held;
        }
        if (batch->dropped) {
            CloseBatch(*batch);
            m_batches.remove_if([&](const Batch& other) { return &other == batch; });
        }
        m_changed.notify_all();
    }
}

}  // namespace sorvane
