#include "platform/fs/usable_processors.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string_view>
#include <thread>

namespace sorvane {

namespace {

// The path of the process's cgroup in the unified (v2) hierarchy: the line
// "0::/path" of /proc/self/cgroup; empty when there is none.
std::string UnifiedCgroupPath(const std::string& root) {
    std::ifstream file(root + "proc/self/cgroup");
    std::string line;
    while (std::getline(file, line))
        if (line.starts_with("0::/"))
            return line.substr(3);
    return {};
}

// The processors' worth of time one cpu.max allows ("QUOTA PERIOD", or
// "max PERIOD" for none), rounded up; 0 for none or an unreadable file.
std::size_t QuotaOf(const std::string& cpuMax) {
    std::ifstream file(cpuMax);
    std::string quotaText;
    std::string periodText;
    if (!(file >> quotaText >> periodText) || quotaText == "max")
        return 0;
    unsigned long long quota = 0;
    unsigned long long period = 0;
    const auto parse = [](std::string_view text, unsigned long long& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    };
    if (!parse(quotaText, quota) || !parse(periodText, period) || quota == 0 || period == 0)
        return 0;
    return static_cast<std::size_t>((quota + period - 1) / period);
}

}  // namespace

std::size_t CgroupQuotaProcessors(const std::string& root) {
    std::string path = UnifiedCgroupPath(root);
    if (path.empty())
        return 0;
    // Each cgroup's quota bounds those below it: the smallest one set counts.
    const std::string hierarchy = root + "sys/fs/cgroup";
    std::size_t least = 0;
    for (;;) {
        const std::size_t quota = QuotaOf(hierarchy + path + (path == "/" ? "" : "/") + "cpu.max");
        if (quota != 0)
            least = least == 0 ? quota : std::min(least, quota);
        if (path == "/")
            break;
        const std::size_t slash = path.find_last_of('/');
        path.resize(slash == 0 ? 1 : slash);
    }
    return least;
}

std::size_t UsableProcessors() {
    std::size_t processors = std::thread::hardware_concurrency();
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        processors = static_cast<std::size_t>(CPU_COUNT(&set));
    if (const std::size_t quota = CgroupQuotaProcessors(); quota != 0)
        processors = std::min(processors, quota);
    return std::max<std::size_t>(processors, 1);
}

}  // namespace sorvane
