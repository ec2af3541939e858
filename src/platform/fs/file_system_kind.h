#pragma once

#include <sys/types.h>

namespace sorvane {

// Whether the open folder `fd`, on the device `device`, lies on a pseudo file
// system of the kernel (proc, sysfs, devtmpfs, devpts, cgroup, cgroup2,
// tracefs, debugfs, securityfs, pstore, bpf, configfs, fusectl, mqueue,
// hugetlbfs, autofs): they hold no user files, and their links multiply
// paths without end.
bool IsPseudoFileSystem(int fd, dev_t device);

// Whether the file system at `path` answers over a network or through a
// process of its own (NFS, SMB/CIFS, FUSE, 9p, Ceph, AFS, Coda, Lustre,
// GlusterFS, OCFS2, GFS2 and the like): each request waits for a server, so a
// search keeps many requests in flight from the start.
bool IsRemoteFileSystem(const char* path);

}  // namespace sorvane
