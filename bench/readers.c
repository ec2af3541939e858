/*
 * readers: three ways for N threads to open and read every file of a list
 * (one path a line, from the file given or from stdin) to its end into a
 * 256 KiB buffer per thread, each thread taking the next file not yet taken;
 * nothing is searched or printed. It measures what the process's one
 * descriptor table costs when many threads open and close files at once.
 *
 *   readers MODE THREADS [LIST]
 *
 * MODE:
 *   syscalls  openat(), read() until the end, close(): every thread shares
 *             the process's descriptor table and its lock.
 *   uring     one io_uring per thread; per file an OPENAT into one of the
 *             ring's own descriptor slots, a READ of that slot and a CLOSE
 *             of it, hard-linked, 8 files per submit; a file longer than the
 *             buffer is opened again and read on at the next offset.
 *   uring1    as uring, one file per submit.
 *   unshare   as syscalls, but each thread first calls unshare(CLONE_FILES)
 *             and so opens and closes in a descriptor table of its own.
 */
#define _GNU_SOURCE

#include <errno.h>
#include <fcntl.h>
#include <liburing.h>
#include <pthread.h>
#include <sched.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { BUFFER = 256 * 1024, BATCH = 8, MAX_THREADS = 256 };

static char** paths;
static size_t path_count;
static atomic_size_t next_path;
static atomic_int failed;
static int batch = BATCH;  // files per submit in the uring modes

static void fail(const char* what, int err) {
    fprintf(stderr, "readers: %s: %s\n", what, strerror(err));
    atomic_store(&failed, 1);
}

static void read_with_syscalls(char* buf) {
    for (;;) {
        size_t i = atomic_fetch_add_explicit(&next_path, 1, memory_order_relaxed);
        if (i >= path_count)
            return;
        int fd = open(paths[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            fail(paths[i], errno);
            continue;
        }
        ssize_t got;
        while ((got = read(fd, buf, BUFFER)) > 0) {
        }
        if (got < 0)
            fail(paths[i], errno);
        close(fd);
    }
}

// One file of a batch: its path, its descriptor slot and buffer, and how far
// it has been read.
struct slot {
    size_t path;
    off_t offset;
    int open_result;
    int read_result;
};

// Encodes which slot and which request a completion belongs to.
enum { OP_OPEN = 0, OP_READ = 1, OP_CLOSE = 2 };
static unsigned long long tag(int s, int op) { return (unsigned long long)s << 2 | (unsigned)op; }

// Queues READ of slot s at its offset, then CLOSE of the slot, hard-linked so
// that a short read (the end of the file) does not cancel the close.
static void queue_read_close(struct io_uring* ring, int s, struct slot* slots, char* bufs) {
    struct io_uring_sqe* sqe = io_uring_get_sqe(ring);
    io_uring_prep_read(sqe, s, bufs + (size_t)s * BUFFER, BUFFER, (unsigned long long)slots[s].offset);
    sqe->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
    sqe->user_data = tag(s, OP_READ);
    sqe = io_uring_get_sqe(ring);
    io_uring_prep_close_direct(sqe, (unsigned)s);
    sqe->user_data = tag(s, OP_CLOSE);
}

static void read_with_uring(void) {
    struct io_uring ring;
    struct io_uring_params params;
    memset(&params, 0, sizeof params);
    params.flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN;
    int err = io_uring_queue_init_params(BATCH * 4, &ring, &params);
    if (err < 0) {
        fail("io_uring_queue_init", -err);
        return;
    }
    if ((err = io_uring_register_files_sparse(&ring, BATCH)) < 0) {
        fail("io_uring_register_files_sparse", -err);
        io_uring_queue_exit(&ring);
        return;
    }
    char* bufs = malloc((size_t)BATCH * BUFFER);
    struct slot slots[BATCH];
    for (;;) {
        int n = 0;
        for (; n < batch; n++) {
            size_t i = atomic_fetch_add_explicit(&next_path, 1, memory_order_relaxed);
            if (i >= path_count)
                break;
            slots[n] = (struct slot){.path = i};
            struct io_uring_sqe* sqe = io_uring_get_sqe(&ring);
            io_uring_prep_openat_direct(sqe, AT_FDCWD, paths[i], O_RDONLY, 0, (unsigned)n);
            sqe->flags |= IOSQE_IO_HARDLINK;
            sqe->user_data = tag(n, OP_OPEN);
            queue_read_close(&ring, n, slots, bufs);
        }
        if (n == 0)
            break;
        int pending = 3 * n;
        while (pending > 0) {
            io_uring_submit_and_wait(&ring, 1);
            struct io_uring_cqe* cqe;
            unsigned head;
            unsigned seen = 0;
            io_uring_for_each_cqe(&ring, head, cqe) {
                seen++;
                pending--;
                int s = (int)(cqe->user_data >> 2);
                switch (cqe->user_data & 3) {
                case OP_OPEN:
                    slots[s].open_result = cqe->res;
                    if (cqe->res < 0)
                        fail(paths[slots[s].path], -cqe->res);
                    break;
                case OP_READ:
                    slots[s].read_result = cqe->res;
                    break;
                case OP_CLOSE:
                    // A full buffer may leave more to read: open again at
                    // the next offset (the slot was closed meanwhile).
                    if (slots[s].open_result >= 0 && slots[s].read_result == BUFFER) {
                        slots[s].offset += BUFFER;
                        struct io_uring_sqe* sqe = io_uring_get_sqe(&ring);
                        io_uring_prep_openat_direct(sqe, AT_FDCWD, paths[slots[s].path], O_RDONLY,
                                                    0, (unsigned)s);
                        sqe->flags |= IOSQE_IO_HARDLINK;
                        sqe->user_data = tag(s, OP_OPEN);
                        queue_read_close(&ring, s, slots, bufs);
                        pending += 3;
                    } else if (slots[s].open_result >= 0 && slots[s].read_result < 0) {
                        fail(paths[slots[s].path], -slots[s].read_result);
                    }
                    break;
                }
            }
            io_uring_cq_advance(&ring, seen);
        }
    }
    free(bufs);
    io_uring_queue_exit(&ring);
}

static const char* mode;

static void* reader(void* arg) {
    (void)arg;
    if (strncmp(mode, "uring", 5) == 0) {
        read_with_uring();
        return NULL;
    }
    if (strcmp(mode, "unshare") == 0 && unshare(CLONE_FILES) != 0) {
        fail("unshare(CLONE_FILES)", errno);
        return NULL;
    }
    char* buf = malloc(BUFFER);
    if (!buf) {
        fail("malloc", ENOMEM);
        return NULL;
    }
    read_with_syscalls(buf);
    free(buf);
    return NULL;
}

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 ||
        (strcmp(argv[1], "syscalls") && strcmp(argv[1], "uring") && strcmp(argv[1], "uring1") &&
         strcmp(argv[1], "unshare"))) {
        fprintf(stderr, "usage: readers syscalls|uring|uring1|unshare THREADS [LIST]\n");
        return 2;
    }
    mode = argv[1];
    if (strcmp(mode, "uring1") == 0)
        batch = 1;
    int threads = atoi(argv[2]);
    if (threads < 1 || threads > MAX_THREADS) {
        fprintf(stderr, "readers: THREADS must be 1 to %d\n", MAX_THREADS);
        return 2;
    }
    FILE* list = stdin;
    if (argc == 4 && !(list = fopen(argv[3], "r"))) {
        perror(argv[3]);
        return 1;
    }
    size_t capacity = 0;
    char* line = NULL;
    size_t line_size = 0;
    ssize_t len;
    while ((len = getline(&line, &line_size, list)) > 0) {
        if (line[len - 1] == '\n')
            line[--len] = '\0';
        if (!len)
            continue;
        if (path_count == capacity) {
            capacity = capacity ? capacity * 2 : 4096;
            char** grown = realloc(paths, capacity * sizeof *paths);
            if (!grown)
                return 1;
            paths = grown;
        }
        if (!(paths[path_count++] = strdup(line)))
            return 1;
    }
    free(line);

    pthread_t ids[MAX_THREADS];
    for (int t = 0; t < threads; t++)
        if (pthread_create(&ids[t], NULL, reader, NULL) != 0)
            return 1;
    for (int t = 0; t < threads; t++)
        pthread_join(ids[t], NULL);
    return atomic_load(&failed) ? 1 : 0;
}
