#include "platform/fs/file_system_kind.h"

#include <linux/magic.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

namespace sorvane {

namespace {

// Magic numbers as statfs reports them; the last three are missing from
// older kernel headers.
constexpr unsigned long kConfigfsMagic = 0x62656570;
constexpr unsigned long kFusectlMagic = 0x65735543;
constexpr unsigned long kMqueueMagic = 0x19800202;

constexpr std::array<unsigned long, 15> kPseudoMagics = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,   DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
    TRACEFS_MAGIC,    DEBUGFS_MAGIC, SECURITYFS_MAGIC,   PSTOREFS_MAGIC,     BPF_FS_MAGIC,
    kConfigfsMagic,   kFusectlMagic, kMqueueMagic,       HUGETLBFS_MAGIC,    AUTOFS_SUPER_MAGIC,
};

// File systems whose requests go to a server or a process of their own.
constexpr std::array<unsigned long, 16> kRemoteMagics = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFE534D42,  // SMB2
    0xFF534D42,  // CIFS
    0x65735546,  // FUSE (sshfs, GlusterFS, rclone, ...)
    0x01021997,  // 9p
    0x00C36400,  // Ceph
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x73757245,  // Coda
    0x564C,      // NCP
    0x0BD00BD0,  // Lustre
    0x7461636F,  // OCFS2
    0x01161970,  // GFS2
    0x47504653,  // GPFS
    0x013111A8,  // IBRIX
};

// devtmpfs reports the number of tmpfs: only the mount table tells them
// apart. Lines read "ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS... - TYPE ...".
bool IsDevtmpfs(dev_t device) {
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string line;
    while (std::getline(mounts, line)) {
        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first + 1);
        const std::size_t third = line.find(' ', second + 1);
        if (third == std::string::npos || line.compare(second + 1, third - second - 1, wanted) != 0)
            continue;
        const std::size_t dash = line.find(" - ", third);
        if (dash != std::string::npos && line.compare(dash + 3, 9, "devtmpfs ") == 0)
            return true;
    }
    return false;
}

}  // namespace

bool IsRemoteFileSystem(const char* path) {
    struct statfs info {};
    if (::statfs(path, &info) != 0)
        return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(kRemoteMagics.begin(), kRemoteMagics.end(), type) != kRemoteMagics.end();
}

FileSystemType FileSystemTypeOf(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0)
        return {};
    return {static_cast<unsigned long>(info.f_type)};
}

ListingTraits ListingTraitsOf(int fd) {
    return ListingTraitsOf(FileSystemTypeOf(fd));
}

ListingTraits ListingTraitsOf(FileSystemType type) {
    const unsigned long magic = type.magic;
    ListingTraits traits;
    traits.identifiesFolders =
        magic == EXT4_SUPER_MAGIC || magic == XFS_SUPER_MAGIC || magic == TMPFS_MAGIC;
    traits.marksEnd = magic == EXT4_SUPER_MAGIC;
    traits.plainFiles = traits.identifiesFolders || magic == BTRFS_SUPER_MAGIC;
    return traits;
}

bool IsPseudoFileSystem(FileSystemType type, dev_t device) {
    const unsigned long magic = type.magic;
    if (magic == 0)
        return false;
    if (magic == TMPFS_MAGIC)
        return IsDevtmpfs(device);
    return std::find(kPseudoMagics.begin(), kPseudoMagics.end(), magic) != kPseudoMagics.end();
}

}  // namespace sorvane
