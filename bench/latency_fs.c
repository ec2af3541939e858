/*
 * latency_fs: mirrors a folder read-only through FUSE and answers every
 * request only after a fixed delay, so that local data behaves like a share
 * on a network with that round-trip time.
 *
 *   latency_fs SOURCE MOUNTPOINT MS [THREADS]
 *
 * MS is the delay in milliseconds (a decimal number, e.g. 1 or 0.3). THREADS
 * (default 256) is how many requests are served at once. It runs in the
 * foreground until the mount is removed (fusermount3 -u MOUNTPOINT) or it gets
 * SIGINT/SIGTERM, then prints how many requests of each kind it answered.
 *
 * Nothing is kept between searches: entry, attribute and negative timeouts
 * are 0, so the kernel asks again for every name and every attribute; files
 * are opened without keep_cache, so the kernel drops a file's cached pages at
 * every open and reads it again through here; folder listings are not cached
 * (no cache_readdir). Reads go through the page cache (no direct_io), so the
 * kernel's readahead and mmap work as on a network file system.
 */
#define FUSE_USE_VERSION 312
#define _GNU_SOURCE

#include <fuse_lowlevel.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

/* One file or folder the kernel knows, held by an O_PATH descriptor. The
 * kernel's node id is the address of this record. Records are found again by
 * device and inode number, so a name looked up twice gets the same node id
 * (a different one would make the kernel drop its entry and look it up anew). */
struct node {
    struct node* next; /* in the hash chain */
    int fd;
    dev_t dev;
    ino_t ino;
    uint64_t nlookup; /* lookups the kernel has not forgotten yet */
};

/* An open folder: the listing and the position the kernel last read to. */
struct dir {
    DIR* dp;
    off_t offset;
    struct dirent* entry; /* read but not yet sent: it did not fit */
};

enum {
    OP_LOOKUP,
    OP_GETATTR,
    OP_READLINK,
    OP_OPENDIR,
    OP_READDIR,
    OP_RELEASEDIR,
    OP_OPEN,
    OP_READ,
    OP_RELEASE,
    OP_STATFS,
    OP_COUNT
};
static const char* const op_names[OP_COUNT] = {"lookup",  "getattr",    "readlink", "opendir",
                                               "readdir", "releasedir", "open",     "read",
                                               "release", "statfs"};
static atomic_ulong op_counts[OP_COUNT];

static struct node root_node;
static struct node** table;
static size_t table_size; /* a power of two */
static size_t table_count;
static pthread_mutex_t table_lock = PTHREAD_MUTEX_INITIALIZER;
static long delay_ns;

static struct node* node_of(fuse_ino_t ino) {
    return ino == FUSE_ROOT_ID ? &root_node : (struct node*)(uintptr_t)ino;
}

static size_t slot_of(dev_t dev, ino_t ino, size_t size) {
    uint64_t h = ((uint64_t)ino * 0x9E3779B97F4A7C15ull) ^ (uint64_t)dev;
    return (size_t)(h ^ (h >> 29)) & (size - 1);
}

/* Doubles the hash table when it holds as many records as slots. Called with
 * table_lock held. */
static void grow_table(void) {
    size_t size = table_size * 2;
    struct node** grown = calloc(size, sizeof *grown);
    if (!grown)
        return; /* longer chains, still correct */
    for (size_t i = 0; i < table_size; i++) {
        struct node* n = table[i];
        while (n) {
            struct node* next = n->next;
            size_t s = slot_of(n->dev, n->ino, size);
            n->next = grown[s];
            grown[s] = n;
            n = next;
        }
    }
    free(table);
    table = grown;
    table_size = size;
}

/* Waits the fixed delay of every request (a sleep: the thread gives up the
 * processor). The timer slack is set to 1 ns per thread so that the sleep is
 * not stretched by the default 50 us. */
static void wait_delay(int op) {
    static __thread int slack_set;
    atomic_fetch_add_explicit(&op_counts[op], 1, memory_order_relaxed);
    if (delay_ns <= 0)
        return;
    if (!slack_set) {
        prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
        slack_set = 1;
    }
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += delay_ns;
    until.tv_sec += until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == EINTR) {
    }
}

static void ll_init(void* userdata, struct fuse_conn_info* conn) {
    (void)userdata;
    /* Plain listings (names and types, as a share's listing): with timeouts
     * of 0, attributes sent along with a listing would be stale at once. */
    conn->want &= ~(unsigned)(FUSE_CAP_READDIRPLUS | FUSE_CAP_READDIRPLUS_AUTO);
    /* The data never changes; without this the kernel would ask for the
     * attributes again before every read() of a file. */
    conn->want &= ~(unsigned)FUSE_CAP_AUTO_INVAL_DATA;
    /* Readahead requests are sent in the background; the kernel's default of
     * 12 at once would make this file system the bottleneck of many readers. */
    conn->max_background = 512;
    conn->congestion_threshold = 384;
}

static void ll_lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
    wait_delay(OP_LOOKUP);
    struct fuse_entry_param e;
    memset(&e, 0, sizeof e);
    int fd = openat(node_of(parent)->fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    if (fstatat(fd, "", &e.attr, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) < 0) {
        int err = errno;
        close(fd);
        fuse_reply_err(req, err);
        return;
    }
    pthread_mutex_lock(&table_lock);
    size_t s = slot_of(e.attr.st_dev, e.attr.st_ino, table_size);
    struct node* n = table[s];
    while (n && (n->dev != e.attr.st_dev || n->ino != e.attr.st_ino))
        n = n->next;
    if (n) {
        n->nlookup++;
        close(fd);
    } else {
        n = calloc(1, sizeof *n);
        if (!n) {
            pthread_mutex_unlock(&table_lock);
            close(fd);
            fuse_reply_err(req, ENOMEM);
            return;
        }
        n->fd = fd;
        n->dev = e.attr.st_dev;
        n->ino = e.attr.st_ino;
        n->nlookup = 1;
        n->next = table[s];
        table[s] = n;
        if (++table_count > table_size)
            grow_table();
    }
    pthread_mutex_unlock(&table_lock);
    e.ino = (uintptr_t)n;
    e.attr_timeout = 0;
    e.entry_timeout = 0;
    fuse_reply_entry(req, &e);
}

/* Drops lookups the kernel no longer holds; frees the record at none. Called
 * with table_lock held. */
static void forget_one(fuse_ino_t ino, uint64_t nlookup) {
    struct node* n = node_of(ino);
    if (n == &root_node)
        return;
    n->nlookup -= nlookup < n->nlookup ? nlookup : n->nlookup;
    if (n->nlookup)
        return;
    struct node** p = &table[slot_of(n->dev, n->ino, table_size)];
    while (*p != n)
        p = &(*p)->next;
    *p = n->next;
    table_count--;
    close(n->fd);
    free(n);
}

/* A forget has no answer, so it is not delayed. */
static void ll_forget(fuse_req_t req, fuse_ino_t ino, uint64_t nlookup) {
    pthread_mutex_lock(&table_lock);
    forget_one(ino, nlookup);
    pthread_mutex_unlock(&table_lock);
    fuse_reply_none(req);
}

static void ll_forget_multi(fuse_req_t req, size_t count, struct fuse_forget_data* forgets) {
    pthread_mutex_lock(&table_lock);
    for (size_t i = 0; i < count; i++)
        forget_one(forgets[i].ino, forgets[i].nlookup);
    pthread_mutex_unlock(&table_lock);
    fuse_reply_none(req);
}

static void ll_getattr(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi) {
    (void)fi;
    wait_delay(OP_GETATTR);
    struct stat st;
    if (fstatat(node_of(ino)->fd, "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) < 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_attr(req, &st, 0);
}

static void ll_readlink(fuse_req_t req, fuse_ino_t ino) {
    wait_delay(OP_READLINK);
    char target[PATH_MAX + 1];
    ssize_t len = readlinkat(node_of(ino)->fd, "", target, PATH_MAX);
    if (len < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    target[len] = '\0';
    fuse_reply_readlink(req, target);
}

static void ll_opendir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi) {
    wait_delay(OP_OPENDIR);
    struct dir* d = calloc(1, sizeof *d);
    if (!d) {
        fuse_reply_err(req, ENOMEM);
        return;
    }
    int fd = openat(node_of(ino)->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || !(d->dp = fdopendir(fd))) {
        int err = errno;
        if (fd >= 0)
            close(fd);
        free(d);
        fuse_reply_err(req, err);
        return;
    }
    fi->fh = (uintptr_t)d;
    fi->cache_readdir = 0;
    fi->keep_cache = 0;
    fuse_reply_open(req, fi);
}

static void ll_readdir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset,
                       struct fuse_file_info* fi) {
    (void)ino;
    wait_delay(OP_READDIR);
    struct dir* d = (struct dir*)(uintptr_t)fi->fh;
    char* buf = malloc(size);
    if (!buf) {
        fuse_reply_err(req, ENOMEM);
        return;
    }
    if (offset != d->offset) {
        seekdir(d->dp, offset);
        d->entry = NULL;
        d->offset = offset;
    }
    size_t used = 0;
    int err = 0;
    for (;;) {
        if (!d->entry) {
            errno = 0;
            d->entry = readdir(d->dp);
            if (!d->entry) {
                err = errno;
                break;
            }
        }
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = d->entry->d_ino;
        st.st_mode = (mode_t)d->entry->d_type << 12;
        off_t next = d->entry->d_off;
        size_t len = fuse_add_direntry(req, buf + used, size - used, d->entry->d_name, &st, next);
        if (len > size - used)
            break; /* sent with the next request */
        used += len;
        d->entry = NULL;
        d->offset = next;
    }
    if (err && !used)
        fuse_reply_err(req, err);
    else
        fuse_reply_buf(req, buf, used);
    free(buf);
}

static void ll_releasedir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi) {
    (void)ino;
    wait_delay(OP_RELEASEDIR);
    struct dir* d = (struct dir*)(uintptr_t)fi->fh;
    closedir(d->dp);
    free(d);
    fuse_reply_err(req, 0);
}

static void ll_open(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi) {
    wait_delay(OP_OPEN);
    if ((fi->flags & O_ACCMODE) != O_RDONLY) {
        fuse_reply_err(req, EROFS);
        return;
    }
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", node_of(ino)->fd);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    fi->fh = (uint64_t)fd;
    fi->keep_cache = 0; /* the kernel drops the file's cached pages now */
    fi->direct_io = 0;
    fuse_reply_open(req, fi);
}

static void ll_read(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset,
                    struct fuse_file_info* fi) {
    (void)ino;
    wait_delay(OP_READ);
    struct fuse_bufvec buf = FUSE_BUFVEC_INIT(size);
    buf.buf[0].flags = FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK;
    buf.buf[0].fd = (int)fi->fh;
    buf.buf[0].pos = offset;
    fuse_reply_data(req, &buf, FUSE_BUF_SPLICE_MOVE);
}

static void ll_release(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi) {
    (void)ino;
    wait_delay(OP_RELEASE);
    close((int)fi->fh);
    fuse_reply_err(req, 0);
}

static void ll_statfs(fuse_req_t req, fuse_ino_t ino) {
    wait_delay(OP_STATFS);
    struct statvfs s;
    if (fstatvfs(node_of(ino)->fd, &s) < 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_statfs(req, &s);
}

static const struct fuse_lowlevel_ops ops = {
    .init = ll_init,
    .lookup = ll_lookup,
    .forget = ll_forget,
    .forget_multi = ll_forget_multi,
    .getattr = ll_getattr,
    .readlink = ll_readlink,
    .opendir = ll_opendir,
    .readdir = ll_readdir,
    .releasedir = ll_releasedir,
    .open = ll_open,
    .read = ll_read,
    .release = ll_release,
    .statfs = ll_statfs,
};

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        fprintf(stderr, "usage: latency_fs SOURCE MOUNTPOINT MS [THREADS]\n");
        return 2;
    }
    char* end;
    double ms = strtod(argv[3], &end);
    if (*end || ms < 0 || ms > 10000) {
        fprintf(stderr, "latency_fs: MS must be a number of milliseconds, not '%s'\n", argv[3]);
        return 2;
    }
    delay_ns = (long)(ms * 1e6 + 0.5);
    unsigned threads = argc == 5 ? (unsigned)strtoul(argv[4], NULL, 10) : 256;
    if (threads < 1)
        threads = 1;

    /* One descriptor per file or folder the kernel holds: take every
     * descriptor the hard limit allows. */
    struct rlimit lim;
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }

    root_node.fd = open(argv[1], O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root_node.fd < 0) {
        fprintf(stderr, "latency_fs: cannot open %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    root_node.nlookup = 1;
    table_size = 1 << 16;
    table = calloc(table_size, sizeof *table);
    if (!table)
        return 1;

    /* Read-only; no access times. Permissions are not checked by the kernel
     * (no default_permissions): with an attribute timeout of 0 it would ask
     * for the attributes of every folder on a path at every step of every
     * lookup, requests a share's client answers from its own cache. Only the
     * user who mounts may enter the mount (no allow_other). */
    char* fuse_argv[] = {argv[0], "-o", "ro,noatime,fsname=latency_fs,subtype=latency_fs", NULL};
    struct fuse_args args = FUSE_ARGS_INIT(3, fuse_argv);
    struct fuse_session* se = fuse_session_new(&args, &ops, sizeof ops, NULL);
    if (!se)
        return 1;
    if (fuse_set_signal_handlers(se) != 0)
        return 1;
    if (fuse_session_mount(se, argv[2]) != 0)
        return 1;

    /* Up to THREADS requests at once; idle threads are kept, not ended and
     * started again at every burst. */
    struct fuse_loop_config* config = fuse_loop_cfg_create();
    fuse_loop_cfg_set_max_threads(config, threads);
    fuse_loop_cfg_set_idle_threads(config, threads);
    fuse_loop_cfg_set_clone_fd(config, 0);
    int ret = fuse_session_loop_mt(se, config);
    fuse_loop_cfg_destroy(config);

    fuse_session_unmount(se);
    fuse_remove_signal_handlers(se);
    fuse_session_destroy(se);
    fuse_opt_free_args(&args);

    fprintf(stderr, "latency_fs: answered");
    for (int op = 0; op < OP_COUNT; op++)
        fprintf(stderr, " %s %lu", op_names[op], atomic_load(&op_counts[op]));
    fprintf(stderr, "\n");
    return ret ? 1 : 0;
}
