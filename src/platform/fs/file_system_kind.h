#pragma once

#include <sys/types.h>

namespace sorvane {

// The type of a file system (statfs's f_type), asked once and told apart
// below; 0 where it could not be asked.
struct FileSystemType {
    unsigned long magic = 0;
};

// The type of the file system of the open `fd`.
FileSystemType FileSystemTypeOf(int fd);

// Whether a file system of type `type`, on the device `device`, is a pseudo
// file system of the kernel (proc, sysfs, devtmpfs, devpts, cgroup, cgroup2,
// tracefs, debugfs, securityfs, pstore, bpf, configfs, fusectl, mqueue,
// hugetlbfs, autofs): they hold no user files, and their links multiply
// paths without end.
bool IsPseudoFileSystem(FileSystemType type, dev_t device);

// What the listings of a file system tell beyond the entries.
struct ListingTraits {
    // Folders are told apart by the device of their mount and the inode
    // that their own listing gives for "." (ext2/3/4, XFS, tmpfs): on one
    // mount of these, a folder's identity needs no stat. Not so where one
    // mount holds several devices (Btrfs subvolumes) or a listing's inodes
    // may differ from the files' (overlays, network file systems).
    bool identifiesFolders = false;
    // A read that reaches the end of an indexed folder gives its last entry
    // the end position, which no entry has, and a read from there gives
    // nothing (ext4): the read that would return nothing can be left out.
    bool marksEnd = false;
    // Its regular files hold what their status says (ext2/3/4, XFS, Btrfs,
    // tmpfs): a read of one ends short only at the file's end, and one whose
    // status says it is empty reads nothing. Not so where files are made as
    // they are read (/proc says they are empty) or come from a server.
    bool plainFiles = false;
};

// The traits of the file system of the open folder `fd`, or of a type
// already asked.
ListingTraits ListingTraitsOf(int fd);
ListingTraits ListingTraitsOf(FileSystemType type);

// Whether the file system at `path` answers over a network or through a
// process of its own (NFS, SMB/CIFS, FUSE, 9p, Ceph, AFS, Coda, Lustre,
// GlusterFS, OCFS2, GFS2 and the like): each request waits for a server, so a
// search keeps many requests in flight from the start.
bool IsRemoteFileSystem(const char* path);

}  // namespace sorvane
