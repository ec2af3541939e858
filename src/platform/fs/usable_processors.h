#pragma once

#include <cstddef>
#include <string>

namespace sorvane {

// The processors this process may run on: a CPU set can leave it fewer than
// the machine has, and a cgroup's processor quota (a container, a systemd
// slice) fewer still. With one nothing is listed ahead.
std::size_t UsableProcessors();

// The processors' worth of time the cgroup v2 quotas (`cpu.max`) of the
// process's cgroup and of every cgroup above it allow, rounded up; 0 when
// none is set. `root` is the folder in which `proc/self/cgroup` and
// `sys/fs/cgroup` are read: "/" but in tests.
std::size_t CgroupQuotaProcessors(const std::string& root = "/");

}  // namespace sorvane
