#include "extract/sandbox.h"

#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <memory>

namespace sorvane::extract {

namespace {

// The address space of a helper. Sanitizers reserve terabytes of shadow
// memory, so their builds run without it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr rlim_t kAddressSpace = RLIM_INFINITY;
#else
constexpr rlim_t kAddressSpace = 1024ull << 20;
#endif

struct FilterFree {
    void operator()(scmp_filter_ctx* context) const { seccomp_release(*context); }
};

}  // namespace

void ApplyLimits() {
    const auto limit = [](int resource, rlim_t value) {
        const rlimit r{value, value};
        ::setrlimit(resource, &r);
    };
    if (kAddressSpace != RLIM_INFINITY)
        limit(RLIMIT_AS, kAddressSpace);
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_NPROC, 0);
}

void LimitProcessorTime(unsigned seconds) {
    // The soft limit moves with each document; the hard one stays as it was
    // given, as a process cannot raise its own once lowered.
    rlimit r{};
    if (::getrlimit(RLIMIT_CPU, &r) != 0)
        return;
    rlim_t soft = RLIM_INFINITY;
    if (seconds != 0) {
        timespec used{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
        // The limit counts whole seconds used: the part of a second begun counts.
        soft = static_cast<rlim_t>(used.tv_sec) + 1 + seconds;
    }
    r.rlim_cur = r.rlim_max == RLIM_INFINITY ? soft : std::min(soft, r.rlim_max);
    ::setrlimit(RLIMIT_CPU, &r);
}

bool InstallSandbox() {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    scmp_filter_ctx context = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (context == nullptr)
        return false;
    const std::unique_ptr<scmp_filter_ctx, FilterFree> owner(&context);
    // What reading from descriptors, sending text back and the C and C++
    // runtimes need (memory, time, signals for abort, futexes for the
    // runtime's locks, the memory size glibc's qsort asks for before it
    // sorts a large array, as poppler does with the words of a full page);
    // nothing that names a path but the status call glibc makes for fstat.
    static constexpr std::array kAllowed = {
        SCMP_SYS(read),          SCMP_SYS(pread64),      SCMP_SYS(readv),
        SCMP_SYS(write),         SCMP_SYS(writev),       SCMP_SYS(lseek),
        SCMP_SYS(close),         SCMP_SYS(fstat),        SCMP_SYS(newfstatat),
        SCMP_SYS(recvmsg),       SCMP_SYS(recvfrom),     SCMP_SYS(sendmsg),
        SCMP_SYS(sendto),        SCMP_SYS(mmap),         SCMP_SYS(munmap),
        SCMP_SYS(mremap),        SCMP_SYS(mprotect),     SCMP_SYS(madvise),
        SCMP_SYS(brk),           SCMP_SYS(futex),        SCMP_SYS(getrandom),
        SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(getpid),
        SCMP_SYS(gettid),        SCMP_SYS(tgkill),       SCMP_SYS(rt_sigprocmask),
        SCMP_SYS(rt_sigaction),  SCMP_SYS(rt_sigreturn), SCMP_SYS(sigaltstack),
        SCMP_SYS(exit),          SCMP_SYS(exit_group),   SCMP_SYS(sched_yield),
        SCMP_SYS(getrusage),     SCMP_SYS(fcntl),        SCMP_SYS(sysinfo),
    };
    for (const int call : kAllowed)
        if (seccomp_rule_add(context, SCMP_ACT_ALLOW, call, 0) != 0)
            return false;
    // The limit of processor time, of this process only, read and set per
    // document (glibc's getrlimit and setrlimit are this call).
    const std::array<scmp_arg_cmp, 2> ownProcessorTime = {
        scmp_arg_cmp{0, SCMP_CMP_EQ, 0, 0}, scmp_arg_cmp{1, SCMP_CMP_EQ, RLIMIT_CPU, 0}};
    if (seccomp_rule_add_array(context, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64),
                               static_cast<unsigned>(ownProcessorTime.size()),
                               ownProcessorTime.data()) != 0)
        return false;
    return seccomp_load(context) == 0;
}

}  // namespace sorvane::extract
