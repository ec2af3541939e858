#pragma once

#include <sys/types.h>

#include <string>

namespace sorvane {

// Whether the open folder `fd`, on the device `device`, lies on a pseudo file
// system of the kernel (proc, sysfs, devtmpfs, devpts, cgroup, cgroup2,
// tracefs, debugfs, securityfs, pstore, bpf, configfs, fusectl, mqueue,
// hugetlbfs, autofs): they hold no user files, and their links multiply
// paths without end.
bool IsPseudoFileSystem(int fd, dev_t device);

// Whether `path` lies on a file system whose every request may wait for a
// server or a process of its own: a network file system (NFS, SMB, 9P, AFS,
// Ceph, Lustre and the like) or FUSE. False when it cannot be told.
bool IsOnRemoteFileSystem(const std::string& path);

}  // namespace sorvane
