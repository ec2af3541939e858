// held_share: a small read-only FUSE file system that stands in for a share
// whose server stops answering, for the tests of what the command does then.
//
//   held_share MOUNTPOINT listing|read
//
// It holds a fixed tree: the files a.txt, held.txt and b.txt, which hold
// "needle", and the empty folder hang, listed in that order. With "listing"
// every request to open hang is held; with "read" every read of held.txt.
// A held request is answered only when the process that waits for it is
// killed, as a request to a share ends then but for no other signal, or
// when the test lets go; each one held writes "held" to standard output. "ready" is written once
// the file system is mounted, or "cannot mount" and the exit status is 1. At the end of standard
// input the held requests fail with EIO and the file system is unmounted.
#define FUSE_USE_VERSION 312

#include <fuse_lowlevel.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr fuse_ino_t kRoot = FUSE_ROOT_ID;
constexpr std::string_view kContent = "needle\n";

struct Node {
    fuse_ino_t inode;
    const char* name;
    bool folder;
};

// The root's entries in listing order.
constexpr std::array<Node, 4> kEntries = {{
    {2, "a.txt", false},
    {3, "hang", true},
    {4, "held.txt", false},
    {5, "b.txt", false},
}};
constexpr fuse_ino_t kHang = 3;
constexpr fuse_ino_t kHeldFile = 4;

struct Share {
    bool holdListing = false;
    std::vector<fuse_req_t> held;
};

Share& ShareOf(fuse_req_t req) {
    return *static_cast<Share*>(fuse_req_userdata(req));
}

struct stat StatusOf(fuse_ino_t inode, bool folder) {
    struct stat st {};
    st.st_ino = inode;
    st.st_mode = folder ? (S_IFDIR | 0555) : (S_IFREG | 0444);
    st.st_nlink = folder ? 2 : 1;
    st.st_size = folder ? 0 : static_cast<off_t>(kContent.size());
    st.st_uid = ::getuid();
    st.st_gid = ::getgid();
    return st;
}

const Node* Find(fuse_ino_t inode) {
    const auto found = std::find_if(kEntries.begin(), kEntries.end(),
                                    [inode](const Node& node) { return node.inode == inode; });
    return found == kEntries.end() ? nullptr : &*found;
}

// Whether the thread `tid` has SIGKILL pending: its process is being ended.
bool BeingKilled(pid_t tid) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(tid) + "/status").c_str(), "r");
    if (status == nullptr)
        return true;  // gone already
    bool killed = false;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "SigPnd:", 7) == 0 || std::strncmp(line, "ShdPnd:", 7) == 0)
            killed = killed || ((std::strtoull(line + 7, nullptr, 16) >> (SIGKILL - 1)) & 1) != 0;
    }
    std::fclose(status);
    return killed;
}

// The kernel asks to end a held request when the thread waiting for it got
// a signal: it is answered only where that signal ends the process.
void OnInterrupt(fuse_req_t req, void* data) {
    auto& share = *static_cast<Share*>(data);
    if (!BeingKilled(fuse_req_ctx(req)->pid))
        return;
    std::erase(share.held, req);
    fuse_reply_err(req, EINTR);
}

void Hold(fuse_req_t req) {
    Share& share = ShareOf(req);
    share.held.push_back(req);
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    fuse_req_interrupt_func(req, OnInterrupt, &share);
}

void Lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
    const auto found = std::find_if(kEntries.begin(), kEntries.end(), [name](const Node& node) {
        return std::strcmp(node.name, name) == 0;
    });
    if (parent != kRoot || found == kEntries.end()) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    fuse_entry_param entry{};
    entry.ino = found->inode;
    entry.attr = StatusOf(found->inode, found->folder);
    fuse_reply_entry(req, &entry);
}

void GetAttr(fuse_req_t req, fuse_ino_t inode, fuse_file_info*) {
    const Node* node = Find(inode);
    if (inode != kRoot && node == nullptr) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    const struct stat st = StatusOf(inode, inode == kRoot || node->folder);
    fuse_reply_attr(req, &st, 0);
}

void OpenDir(fuse_req_t req, fuse_ino_t inode, fuse_file_info* info) {
    if (inode == kHang && ShareOf(req).holdListing) {
        Hold(req);
        return;
    }
    fuse_reply_open(req, info);
}

void ReadDir(fuse_req_t req, fuse_ino_t inode, std::size_t size, off_t offset, fuse_file_info*) {
    std::vector<char> buffer(size);
    std::size_t used = 0;
    std::vector<std::pair<const char*, struct stat>> entries = {{".", StatusOf(inode, true)},
                                                                {"..", StatusOf(kRoot, true)}};
    if (inode == kRoot) {
        for (const Node& node : kEntries)
            entries.emplace_back(node.name, StatusOf(node.inode, node.folder));
    }
    for (std::size_t index = static_cast<std::size_t>(offset); index < entries.size(); ++index) {
        const std::size_t needed =
            fuse_add_direntry(req, buffer.data() + used, size - used, entries[index].first,
                              &entries[index].second, static_cast<off_t>(index + 1));
        if (needed > size - used)
            break;
        used += needed;
    }
    fuse_reply_buf(req, buffer.data(), used);
}

void Open(fuse_req_t req, fuse_ino_t, fuse_file_info* info) {
    info->direct_io = 1;  // every read comes here
    fuse_reply_open(req, info);
}

void Read(fuse_req_t req, fuse_ino_t inode, std::size_t size, off_t offset, fuse_file_info*) {
    if (inode == kHeldFile && !ShareOf(req).holdListing) {
        Hold(req);
        return;
    }
    const std::size_t from = std::min(static_cast<std::size_t>(offset), kContent.size());
    fuse_reply_buf(req, kContent.data() + from, std::min(size, kContent.size() - from));
}

void Release(fuse_req_t req, fuse_ino_t, fuse_file_info*) {
    fuse_reply_err(req, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "listing") != 0 && std::strcmp(argv[2], "read") != 0)) {
        std::fputs("usage: held_share MOUNTPOINT listing|read\n", stderr);
        return 2;
    }
    Share share;
    share.holdListing = std::strcmp(argv[2], "listing") == 0;

    fuse_lowlevel_ops ops{};
    ops.lookup = Lookup;
    ops.getattr = GetAttr;
    ops.opendir = OpenDir;
    ops.readdir = ReadDir;
    ops.releasedir = Release;
    ops.open = Open;
    ops.read = Read;
    ops.release = Release;

    std::string options = "-oro,fsname=held_share,subtype=held_share";
    std::array<char*, 2> fuseArgv = {argv[0], options.data()};
    fuse_args args = FUSE_ARGS_INIT(static_cast<int>(fuseArgv.size()), fuseArgv.data());
    fuse_session* session = fuse_session_new(&args, &ops, sizeof ops, &share);
    if (session == nullptr || fuse_session_mount(session, argv[1]) != 0) {
        std::fputs("cannot mount\n", stdout);
        return 1;
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);

    // One thread answers the kernel and watches standard input: a request
    // held stays unanswered while the others are served.
    fuse_buf buffer{};
    std::array<pollfd, 2> watched = {
        {{fuse_session_fd(session), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
    while (!fuse_session_exited(session)) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[1].revents != 0) {
            char byte = 0;
            if (::read(STDIN_FILENO, &byte, 1) <= 0)
                break;
        }
        if (watched[0].revents != 0) {
            const int got = fuse_session_receive_buf(session, &buffer);
            if (got == -EINTR)
                continue;
            if (got <= 0)
                break;
            fuse_session_process_buf(session, &buffer);
        }
    }
    for (fuse_req_t req : std::vector<fuse_req_t>(share.held)) {
        fuse_req_interrupt_func(req, nullptr, nullptr);
        fuse_reply_err(req, EIO);
    }
    std::free(buffer.mem);
    fuse_session_unmount(session);
    fuse_session_destroy(session);
    fuse_opt_free_args(&args);
    return 0;
}
