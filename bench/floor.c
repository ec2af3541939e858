/*
 * floor: the least work a content search of a known set of files can do.
 * Two threads take the files of a list (one path a line, from the file given
 * or from stdin) in turn, each the next one not yet taken, and open and read()
 * every one to its end into a 256 KiB buffer; nothing is searched or printed.
 *
 *   floor [LIST]
 */
#define _GNU_SOURCE

#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { THREADS = 2, BUFFER = 256 * 1024 };

static char** paths;
static size_t path_count;
static atomic_size_t next_path;
static atomic_int failed;

static void* read_files(void* arg) {
    (void)arg;
    char* buf = malloc(BUFFER);
    if (!buf) {
        atomic_store(&failed, 1);
        return NULL;
    }
    for (;;) {
        size_t i = atomic_fetch_add_explicit(&next_path, 1, memory_order_relaxed);
        if (i >= path_count)
            break;
        int fd = open(paths[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            perror(paths[i]);
            atomic_store(&failed, 1);
            continue;
        }
        ssize_t got;
        while ((got = read(fd, buf, BUFFER)) > 0) {
        }
        if (got < 0) {
            perror(paths[i]);
            atomic_store(&failed, 1);
        }
        close(fd);
    }
    free(buf);
    return NULL;
}

int main(int argc, char** argv) {
    FILE* list = stdin;
    if (argc > 2) {
        fprintf(stderr, "usage: floor [LIST]\n");
        return 2;
    }
    if (argc == 2 && !(list = fopen(argv[1], "r"))) {
        perror(argv[1]);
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

    pthread_t threads[THREADS];
    for (int t = 0; t < THREADS; t++)
        if (pthread_create(&threads[t], NULL, read_files, NULL) != 0)
            return 1;
    for (int t = 0; t < THREADS; t++)
        pthread_join(threads[t], NULL);
    return atomic_load(&failed) ? 1 : 0;
}
