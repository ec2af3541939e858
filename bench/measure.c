// measure CMD [ARG]...: runs CMD (no shell) and prints on standard error, in
// one line, what wait4() tells of it: its wall time in seconds (from just
// before the fork to the end of the wait), user and system time in seconds,
// peak resident memory in KiB and voluntary and involuntary context switches
// (of all its threads), then its exit status. The command's standard error
// goes to /dev/null. bench/pair.py runs every timed
// command through it: a small program's child, unlike a child of the Python
// interpreter, starts with a small peak memory of its own, so that the peak
// is the command's (as with /usr/bin/time -f %M).
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double seconds(const struct timeval *tv) {
    return (double)tv->tv_sec + (double)tv->tv_usec / 1e6;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fputs("usage: measure CMD [ARG]...\n", stderr);
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid < 0) {
        perror("measure: fork");
        return 2;
    }
    if (pid == 0) {
        // The command's own messages are thrown away, as its output is.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 2);
        execvp(argv[1], argv + 1);
        perror("measure: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) < 0) {
        perror("measure: wait4");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    double wall = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
    fprintf(stderr, "%.6f %.6f %.6f %ld %ld %ld %d\n", wall, seconds(&usage.ru_utime),
            seconds(&usage.ru_stime), usage.ru_maxrss, usage.ru_nvcsw, usage.ru_nivcsw,
            WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
