#pragma once

#include <sys/types.h>

namespace sorvane {

// Whether the open folder `fd`, on the device `device`, lies on a pseudo file
// system of the kernel (proc, sysfs, devtmpfs, devpts, cgroup, cgroup2,
// tracefs, debugfs, securityfs, pstore, bpf, configfs, fusectl, mqueue,
// hugetlbfs, autofs): they hold no user files, and their links multiply
// paths without end.
bool IsPseudoFileSystem(int fd, dev_t device);

}  // namespace sorvane
